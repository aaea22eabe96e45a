#include "app/editor/UPomocneKomponenty.h"

#include "app/editor/BarButtons.h"
#include "app/layout/UBoxVocabulary.h"
#include "app/editor/UEditor.h"
#include "app/editor/UNavigacni_New.h"
#include "app/layout/Upaint.h"

#include <QSplitter>

#include <algorithm>
#include <QVBoxLayout>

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
    left->setMinimumWidth(0);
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
}

void TFPomocneKomponenty::Attach(TPaint& paint)
{
    TPaintControls& c = paint.Controls();
    c.SidePanel = ZalozkaUceni_hlavniKomponenty;
    c.Splitter1 = Splitter1;
    c.SidePanel1 = Panel1;
    c.SidePanel2 = Panel2;
    // The tree's panel opens as wide as the user left it (the settings are read by now).
    Splitter1->setSizes({std::max(EditorSettings.SplitterPos, 120), kPanel2MaxWidth});
}

void TFPomocneKomponenty::Splitter1Moved(int position)
{
    const bool changed = EditorSettings.SplitterPos != position;
    EditorSettings.SplitterPos = position;
    if (!changed || !Navigacni_New || !FEditor || !FEditor->PaintEngine)
        return;
    TPaint* paint = FEditor->PaintEngine;
    if (FEditor->Screen == 1 || FEditor->Screen == 2 || FEditor->Screen == 3 || FEditor->Screen == 7)
        paint->Relayout();
    if (BoxVocabulary) {
        BoxVocabulary->LayOutPlainBoxes();
        BoxVocabulary->LayOutMemoBoxes();
    }
}
