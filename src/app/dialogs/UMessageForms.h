#pragma once

// The small message forms: the server message box and the save-the-card
// question (the wait notice is UWaiting's).

#include "app/dialogs/DialogLook.h"

class Exception;
class QLabel;
class QPushButton;

// The server's message, laid out around its texts by ZpravaStart.
class TLogzprava : public TDialogForm {
public:
    TLogzprava();
    // Callers set the texts of zprava and Chybove_Hlaseni first.
    void ZpravaStart();
    // The server's error line, message and link (a web address under the
    // message that opens in the browser); then ZpravaStart.
    void SetTexts(const QString& error, const QString& message, const QString& link);
    QString Link() const { return link_; }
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
    QString link_;
};

// The server's message in its own window, without a modal loop: the main
// window waits until its OK. It deletes itself once closed.
void ShowServerNotice(const QString& error, const QString& message, const QString& link);
// A notice of the program's own in the same window, under its caption.
void ShowNotice(const QString& caption, const QString& message);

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

// Tells the user that a file the program reads (its settings, its state) is
// there and could not be read, and why; the program then goes on without it.
void TellFileNotRead(const Exception& error);
