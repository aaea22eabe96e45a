#include "app/editor/UPomocneKomponenty.h"

#include "app/editor/BarButtons.h"
#include "app/editor/EditorSettings.h"
#include "app/editor/UEditor.h"
#include "app/editor/UNavigacni_New.h"
#include "app/layout/UBoxVocabulary.h"
#include "app/layout/Upaint.h"

#include <QEvent>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

TFPomocneKomponenty* FPomocneKomponenty = nullptr;

void TFPomocneKomponenty::FormCreate()
{
    setObjectName(QStringLiteral("FPomocneKomponenty"));
    BarButtons::Paint(this);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("ZalozkaUceni_hlavniKomponenty"));
    auto* splitter = new QSplitter(Qt::Horizontal, panel);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->setChildrenCollapsible(false);
    BarButtons::Paint(splitter);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    auto* left = new QWidget;
    left->setObjectName(QStringLiteral("Panel1"));
    auto* right = new QWidget;
    right->setObjectName(QStringLiteral("Panel2"));
    // The work form's panel is never narrower than its buttons need; the
    // splitter gives what it refuses to the tree's panel.
    right->setMinimumWidth(kPanel2MinWidth);
    right->setMaximumWidth(kPanel2MaxWidth);
    left->setMinimumWidth(kPanel1MinWidth);
    left->setMaximumWidth(kPanel1MaxWidth);
    splitter->addWidget(left);
    splitter->addWidget(right);
    // The tree keeps its width when the window grows; the work form takes the rest.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    ZalozkaUceni_hlavniKomponenty = panel;
    Splitter1 = splitter;
    Panel1 = left;
    Panel2 = right;
    connect(splitter, &QSplitter::splitterMoved, this, [this](int position, int) { Splitter1Moved(position); });
    panel->installEventFilter(this);
    right->installEventFilter(this);
}

bool TFPomocneKomponenty::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == ZalozkaUceni_hlavniKomponenty)
            ApplySplitterPosition();
        else if (watched == Panel2)
            Panel2Resize(Panel2->width());
    }
    return TForm::eventFilter(watched, event);
}

void TFPomocneKomponenty::ApplySplitterPosition()
{
    // The layout engine sizes the panel after the splitter was placed: the
    // stored place is given again each time, not squeezed into the first size.
    const int total = Splitter1->width() - Splitter1->handleWidth();
    if (total <= 0)
        return;
    const int most = std::max(kPanel1MinWidth, total - kPanel2MinWidth);
    const int tree = std::clamp(EditorSettings.SplitterPos, kPanel1MinWidth, std::min(most, kPanel1MaxWidth));
    QSignalBlocker quiet(Splitter1);
    Splitter1->setSizes({tree, total - tree});
}

void TFPomocneKomponenty::Panel2Resize(int width)
{
    if (!FEditor)
        return;
    QTreeWidget* list = FEditor->TestStart.ListView3();
    const int half = (width - 2 * list->frameWidth() - 20 - 18) / 2;
    list->header()->setMinimumSectionSize(0); // the state column is narrower than the style's least
    list->setColumnWidth(0, 20);
    list->setColumnWidth(1, std::max(0, half));
    list->setColumnWidth(2, std::max(0, half));
}

void TFPomocneKomponenty::Attach(TPaint& paint)
{
    TPaintControls& c = paint.Controls();
    c.SidePanel = ZalozkaUceni_hlavniKomponenty;
    c.Splitter1 = Splitter1;
    c.SidePanel1 = Panel1;
    c.SidePanel2 = Panel2;
    // The tree's panel opens as wide as the user left it (the settings are read by now).
    ApplySplitterPosition();
}

void TFPomocneKomponenty::Splitter1Moved(int position)
{
    const bool changed = EditorSettings.SplitterPos != position;
    EditorSettings.SplitterPos = position;
    if (!changed || !Navigacni_New || !FEditor || !FEditor->PaintEngine)
        return;
    TPaint* paint = FEditor->PaintEngine;
    if (FEditor->Screen == TEditorScreen::CardList || FEditor->Screen == TEditorScreen::NewCard
        || FEditor->Screen == TEditorScreen::EditCard || FEditor->Screen == TEditorScreen::SyncReview)
        paint->Relayout();
    if (BoxVocabulary) {
        BoxVocabulary->LayOutPlainBoxes();
        BoxVocabulary->LayOutMemoBoxes();
    }
}
