#pragma once

#include "widgets/Forms.h"

class TSmoothButton;

// The learning bar under the drill: the grade buttons, the show-answer and
// check-answer buttons and the two method switches. The buttons belong to the
// work form; the bar borrows them at creation and gives them back when it goes.
class TSmoothButtonForm : public TForm {
public:
    using TForm::TForm;
    ~TSmoothButtonForm() override;

    void FormCreate() override;
    // Mode 1 question shown, 2 grading, 3 written answer; focus 0 colours by the
    // keyboard focus, 1-3 highlights that button, anything else leaves all normal.
    void Actualize(int mode, quint8 focus);
    void AutomaticFocusColor();
    void HighlightButton(TSmoothButton* button, int colour);
    void AllNormal();

    int Mode = -1;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Buttons(TSmoothButton* (&out)[7]) const;
    int GradeColour(int grade) const;
};

extern TSmoothButtonForm* SmoothButtonForm;
