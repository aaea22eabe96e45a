#pragma once

#include "widgets/Forms.h"

class TSmoothButton;

// The editing bar under the card list and the card editor. Like the learning
// bar it borrows the work form's buttons.
class TFSmoothButton_editace : public TForm {
public:
    using TForm::TForm;
    ~TFSmoothButton_editace() override;

    void FormCreate() override;
    // Mode 1 new card, 2 edited card, 3 card list, 4 sync review.
    void Actualize(int mode);
    void AutomaticFocusColor();

    int Mode = -1;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Buttons(TSmoothButton* (&out)[9]) const;
    static void FitCaption(TSmoothButton* button);
};

extern TFSmoothButton_editace* FSmoothButton_editace;
