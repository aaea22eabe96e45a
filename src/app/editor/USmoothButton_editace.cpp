/*
 * Lays out a bar of nine buttons borrowed from the editor's card edit, card list and sync review
 * screens, showing only those of the current mode. FormCreate adopts the buttons and registers the
 * bar with the paint engine, and the destructor gives them back. Actualize records the mode,
 * places the mode's buttons side by side and hides the rest; resizeEvent repeats it once a mode is
 * set. Each step does nothing without FEditor.
 */
#include "app/editor/USmoothButton_editace.h"

#include "app/editor/BarButtons.h"
#include "app/editor/UEditor.h"
#include "app/layout/Upaint.h"
#include "widgets/SmoothButton.h"

#include <QFontMetrics>
#include <QVariant>

TFSmoothButton_editace* FSmoothButton_editace = nullptr;

using namespace BarButtons;

TFSmoothButton_editace::~TFSmoothButton_editace()
{
    if (!FEditor)
        return;
    TSmoothButton* buttons[9];
    Buttons(buttons);
    GiveBack(this, buttons, FEditor);
}

// This order is the one Adopt and GiveBack receive; all nine are placed, hidden or recoloured
// together.
void TFSmoothButton_editace::Buttons(TSmoothButton* (&out)[9]) const
{
    const TCardEditScreen& e = FEditor->CardEdit;
    const TCardListScreen& l = FEditor->CardList;
    TSmoothButton* const all[9] = {e.Vlozit(),       e.Bstorno(),      e.UlozeniSl(),
                                   e.BSmaz(),        l.SeznamImport(), l.SeznamSmaz(),
                                   l.SeznamEdituj(), l.SeznamInfo(),   FEditor->SyncReview.PotvrdSynch()};
    std::copy(std::begin(all), std::end(all), std::begin(out));
}

void TFSmoothButton_editace::FormCreate()
{
    setObjectName(QStringLiteral("FSmoothButton_editace"));
    Paint(this);
    if (!FEditor)
        return;
    TSmoothButton* buttons[9];
    Buttons(buttons);
    Adopt(this, buttons);
    if (TPaint* paint = FEditor->PaintEngine)
        paint->Controls().EditBar = this;
}

void TFSmoothButton_editace::Actualize(int mode)
{
    if (!FEditor)
        return;
    TSmoothButton* b[9];
    Buttons(b);
    Mode = mode;
    const int W = width();
    std::vector<TSmoothButton*> shown;
    const TCardEditScreen& e = FEditor->CardEdit;
    const TCardListScreen& l = FEditor->CardList;
    switch (mode) {
    case 1:
        shown = {e.Vlozit(), e.Bstorno()};
        break;
    case 2:
        shown = {e.UlozeniSl(), e.BSmaz()};
        break;
    case 3:
        shown = {l.SeznamEdituj(), l.SeznamSmaz(), l.SeznamInfo(), l.SeznamImport()};
        break;
    case 4:
        shown = {FEditor->SyncReview.PotvrdSynch()};
        break;
    default:
        break;
    }
    const int count = static_cast<int>(shown.size());
    // A narrow bar draws its buttons closer, and a caption that still does not
    // fit is set smaller, never cut.
    const int gap = count > 1 && Width(W, count, 20) < 90 ? 6 : 20;
    const int w = count > 0 ? Width(W, count, gap) : 0;
    for (TSmoothButton* button : b) {
        const auto at = std::find(shown.begin(), shown.end(), button);
        if (at == shown.end()) {
            // A button outside the mode keeps its x but still takes the bar's current height
            // before hiding.
            button->setGeometry(button->x(), 0, button->width(), height());
            button->hide();
            continue;
        }
        const int i = static_cast<int>(at - shown.begin());
        const int left = i * (w + gap);
        // The last button is cut to what is left of the bar, so it never reaches past the right
        // edge; with W 300, left 240 and w 80 it gets 60.
        button->setGeometry(left, 0, i == count - 1 ? std::min(w, W - left) : w, height());
        FitCaption(button);
        button->show();
    }
    // The card list mode leaves the colours as they are.
    if (mode != 3)
        AutomaticFocusColor();
}

void TFSmoothButton_editace::FitCaption(TSmoothButton* button)
{
    // The first size is kept on the button, so every fit starts from it and a caption shrunk on a
    // narrow bar grows back on a wide one. It shrinks one point at a time, never below 6.
    QVariant base = button->property("baseCaptionSize");
    if (!base.isValid()) {
        base = button->Appearance().Font().Size;
        button->setProperty("baseCaptionSize", base);
    }
    mq::TFont font = button->Appearance().Font();
    font.Size = base.toInt();
    while (font.Size > 6 && QFontMetrics(font.toQFont()).horizontalAdvance(button->Caption()) > button->width() - 8)
        --font.Size;
    if (!(font == button->Appearance().Font()))
        button->Appearance().SetFont(font);
}

void TFSmoothButton_editace::AutomaticFocusColor()
{
    if (!FEditor)
        return;
    TSmoothButton* b[9];
    Buttons(b);
    for (TSmoothButton* button : b)
        button->SetColor(button->hasFocus() ? kGreen : kNormal);
}

void TFSmoothButton_editace::resizeEvent(QResizeEvent* event)
{
    // Mode stays -1 until the first Actualize, so an earlier resize lays out nothing.
    TForm::resizeEvent(event);
    if (Mode != -1)
        Actualize(Mode);
}
