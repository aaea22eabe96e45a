#pragma once

#include <QDialog>

class QAbstractButton;
class QLabel;

// The one look of the program's dialogs and boards: background $643C3C, white
// text, partly transparent, fixed client size.
class TDialogForm : public QDialog {
public:
    struct Look {
        int width = 0;
        int height = 0;
        int alpha = 255; // 0..255
        bool stayOnTop = false;
        bool borderless = false;
        bool grey = false; // the about box
    };
    TDialogForm(const Look& look, QWidget* parent = nullptr);
    virtual void FormCreate() {}

    // Centres the form on the main window (or the desktop) and runs it
    // modally; the form's result code.
    int ShowModal();
    bool CentreOnDesktop = false;

    // The code a close by the window's close box gives; 0 when it has none.
    int CloseCode = 0;

protected:
    void reject() override;
};

// Every button of a dialog is made here: the program's shaped buttons in the
// look every form gives them.
QPushButton* MakeDialogButton(const QString& caption, QWidget* parent, const char* name);
QLabel* MakeDialogLabel(const QString& text, QWidget* parent, const char* name = nullptr);

// Places a form in the middle of the main window, or of the desktop when there
// is no main window.
void CentreOnMainWindow(QWidget* form);
void CentreOnDesktop(QWidget* form);

// What the window manager's frame adds to a window's size.
QSize FrameExtent(const QWidget* window);
// The room a window has on the main window's screen: the screen's free area
// less the frame the window manager puts round a window.
QSize RoomOnScreen(const QWidget* window);
// A window of a designed size takes that size where the screen has room for
// it, else as much as the screen gives (never less than its layout needs),
// and stands centred on the main window.
void FitOnScreen(QWidget* window, QSize designed);

// Boards disable the main window while they are up; dialogs bring it forward.
void EnableMainWindow(bool enabled);
void BringMainWindowForward();

// A '\r' of the program's texts is a line break on screen.
QString ShownText(const QString& text);

// The database dialogs: shown without a modal loop but keeping the input to
// themselves, deleted once closed; the main window comes forward afterwards.
void ShowDatabaseDialog(TDialogForm* form);
