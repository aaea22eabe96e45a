#pragma once

// The small message forms: the server message box and the save-the-card
// question (the wait notice is UWaiting's).

#include "app/dialogs/DialogLook.h"

class QLabel;
class QPushButton;

// The server's message, laid out around its texts by ZpravaStart.
class TLogzprava : public TDialogForm {
public:
    TLogzprava();
    // Callers set the texts of zprava and Chybove_Hlaseni first.
    void ZpravaStart();
    // Lowers the transparency value by one step at a time until it is below 60.
    void FadeOut();
    int Alpha() const { return alpha_; }

    QLabel* zprava;
    QLabel* Chybove_Hlaseni; // red
    QPushButton* BZnalost1;

protected:
    void done(int code) override;

private:
    int alpha_ = 245;
};

// "This flashcard is not saved. Do you want to save it?": 1 yes, 2 no,
// 3 cancel or closed.
class TDialog_UlozSlovicko : public TDialogForm {
public:
    explicit TDialog_UlozSlovicko(QWidget* parent = nullptr);
    QLabel* Label1;
    QPushButton* Ano;
    QPushButton* Ne;
    QPushButton* Storno;
};
