/*
 * Lays out the seven drill buttons that the work form's drill screen owns. Creation adopts them
 * into this bar and registers the bar with the paint engine, and the destructor hands them back.
 * Actualize shows two buttons for a question or a written answer and the three grade buttons for
 * grading, hides the rest, and then colours them. The buttons are coloured by an explicit
 * highlight or, through AutomaticFocusColor, by the keyboard focus. resizeEvent runs Actualize
 * again with the last mode once one has been set. Each method that touches the buttons returns
 * early without FEditor.
 */
#include "app/editor/USmoothButtonForm.h"

#include "app/editor/BarButtons.h"
#include "app/editor/UEditor.h"
#include "app/layout/Upaint.h"

TSmoothButtonForm* SmoothButtonForm = nullptr;

using namespace BarButtons;

TSmoothButtonForm::~TSmoothButtonForm()
{
    // The buttons are the work form's: they outlive the bar.
    if (!FEditor)
        return;
    // Buttons fills all seven slots in a fixed order: the three grades, show answer, confirm
    // answer, then the two method switches.
    TSmoothButton* buttons[7];
    Buttons(buttons);
    GiveBack(this, buttons, FEditor);
}

void TSmoothButtonForm::Buttons(TSmoothButton* (&out)[7]) const
{
    // FEditor is read without a check, so each caller tests it first.
    const TDrillScreen& d = FEditor->Drill;
    TSmoothButton* const all[7] = {d.BZnalost1(),           d.BZnalost2(),        d.BZnalost3(),
                                   d.BtnZobrazOdpoved(),    d.BtnPotvrdOdpoved(), d.PrepniTypZkouseni(),
                                   d.VypniPisemneZkouseni()};
    std::copy(std::begin(all), std::end(all), std::begin(out));
}

void TSmoothButtonForm::FormCreate()
{
    setObjectName(QStringLiteral("SmoothButtonForm"));
    Paint(this);
    if (!FEditor)
        return;
    TSmoothButton* buttons[7];
    Buttons(buttons);
    Adopt(this, buttons);
    if (TPaint* paint = FEditor->PaintEngine)
        paint->Controls().LearningBar = this;
}

int TSmoothButtonForm::GradeColour(int grade) const
{
    // In the self-graded drill the grades keep the normal colour; otherwise grade 3 is red and
    // grades 1 and 2 are green.
    if (FEditor && FEditor->Screen == TEditorScreen::SelfGradedDrill)
        return kNormal;
    return grade == 3 ? kRed : kGreen;
}

void TSmoothButtonForm::Actualize(int mode, quint8 focus)
{
    if (!FEditor)
        return;
    TSmoothButton* b[7];
    Buttons(b);
    const int W = width();
    for (TSmoothButton* button : b) {
        // Every button, hidden ones included, is first pinned to the top at the bar's height.
        button->move(button->x(), 0);
        button->resize(button->width(), height());
    }
    Mode = mode;
    auto place = [&](TSmoothButton* button, int left, int w) {
        button->setGeometry(left, 0, w, height());
        button->show();
    };
    auto hideAllBut = [&](std::initializer_list<TSmoothButton*> shown) {
        for (TSmoothButton* button : b)
            if (std::find(shown.begin(), shown.end(), button) == shown.end())
                button->hide();
    };
    const TDrillScreen& d = FEditor->Drill;
    if (mode == 1 || mode == 3) {
        TSmoothButton* first = mode == 1 ? d.BtnZobrazOdpoved() : d.BtnPotvrdOdpoved();
        TSmoothButton* second = mode == 1 ? d.PrepniTypZkouseni() : d.VypniPisemneZkouseni();
        const int w = Width(W, 2, 30);
        place(first, 0, w);
        // The second button starts one 30-pixel gap to the right of the first.
        place(second, w + 30, w);
        hideAllBut({first, second});
        // Focus 1 highlights the first button in green, 2 or more leaves all normal, and 0 colours
        // by focus.
        if (focus == 1)
            HighlightButton(first, kGreen);
        else if (focus != 0)
            AllNormal();
        else
            AutomaticFocusColor();
        return;
    }
    if (mode != 2)
        return;
    const int w = Width(W, 3, 30);
    TSmoothButton* const grades[3] = {d.BZnalost1(), d.BZnalost2(), d.BZnalost3()};
    // The rounded width may not carry the last button past the bar's end.
    for (int i = 0; i < 3; ++i)
        place(grades[i], i * (w + 30), i == 2 ? std::min(w, W - 2 * (w + 30)) : w);
    hideAllBut({d.BZnalost1(), d.BZnalost2(), d.BZnalost3()});
    // Focus 1 to 3 highlights the matching grade in its grade colour.
    if (focus >= 1 && focus <= 3)
        HighlightButton(grades[focus - 1], GradeColour(focus));
    else if (focus != 0)
        AllNormal();
    else
        AutomaticFocusColor();
}

void TSmoothButtonForm::HighlightButton(TSmoothButton* button, int colour)
{
    // Everything is reset first, so only this button carries a colour, and then it takes the
    // focus.
    AllNormal();
    button->SetColor(colour);
    button->setFocus();
}

void TSmoothButtonForm::AllNormal()
{
    if (!FEditor)
        return;
    TSmoothButton* b[7];
    Buttons(b);
    for (TSmoothButton* button : b)
        button->SetColor(kNormal);
}

void TSmoothButtonForm::AutomaticFocusColor()
{
    if (!FEditor)
        return;
    AllNormal();
    const TDrillScreen& d = FEditor->Drill;
    TSmoothButton* const grades[3] = {d.BZnalost1(), d.BZnalost2(), d.BZnalost3()};
    for (int i = 0; i < 3; ++i)
        if (grades[i]->hasFocus())
            grades[i]->SetColor(GradeColour(i + 1));
    for (TSmoothButton* other :
         {d.BtnZobrazOdpoved(), d.BtnPotvrdOdpoved(), d.PrepniTypZkouseni(), d.VypniPisemneZkouseni()})
        if (other->hasFocus())
            other->SetColor(kGreen);
    // Typing in the written-answer field lights the confirm button green.
    if (d.MPisZKA()->hasFocus())
        d.BtnPotvrdOdpoved()->SetColor(kGreen);
}

void TSmoothButtonForm::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    // Mode starts at -1, so resizes before the first Actualize lay out nothing; after that, focus
    // 0 recolours by the focus.
    if (Mode != -1)
        Actualize(Mode, 0);
}
