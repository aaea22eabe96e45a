#pragma once

#include "widgets/Forms.h"

class QLabel;

// The picture hint that points at the folder tree's right-click menu; a click
// on it hides it, and so does any press or key the user gives elsewhere.
class TFRightClick_Sipka : public TForm {
public:
    using TForm::TForm;

    void FormCreate() override;
    // Loads the picture of the interface language and shows the hint.
    void ShowHint();

    QLabel* Image1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

extern TFRightClick_Sipka* FRightClick_Sipka;
