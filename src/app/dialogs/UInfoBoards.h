#pragma once

#include "common/Hooks.h"

// The information boards: welcome, board with a picture, Daily training
// information, the two import instructions and the about box. Boards disable
// the main window while they are up; their OK gives it back.

#include "app/dialogs/DialogLook.h"

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class TALabel;

// A board shown without a modal loop; closing it gives the main window back.
class TBoard : public TDialogForm {
public:
    using TDialogForm::TDialogForm;
    // Disables the main window and shows the board centred on it.
    void ShowBoard();

protected:
    void done(int code) override;
    // Stores the board's check box where it belongs; every close runs it.
    virtual void StoreChoice() {}
};

class TStartTabule : public TBoard {
public:
    TStartTabule();
    QLabel* Label1;
    QCheckBox* CheckBox1;
    QLabel* Label7; // beside the check box; a click toggles it
    QPushButton* BOk;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void StoreChoice() override;
};

// Kind 0: new cards made in the editor or the clipboard import; kind 1: a
// bulk import. Each kind has its "do not show again" flag in the state store.
class TTabuleSObrazkem : public TBoard {
public:
    TTabuleSObrazkem();
    void Show(const QString& text, const QString& pictureFile, int kind);
    TALabel* ALabel1;
    QLabel* Image1;
    QCheckBox* CheckBox1;
    QPushButton* BOk;

protected:
    void StoreChoice() override;

private:
    int kind_ = 0;
};

// The one rule for the picture board after an import: shown when more than
// four cards came in and the kind's flag still allows it.
constexpr int kImportBoardMinimumCards = 5;
bool PictureBoardDue(int kind, int importedCards);
// A picture board of a kind with a text and a picture file; it deletes itself
// once closed.
void ShowPictureBoard(const QString& text, const QString& pictureFile, int kind);
// The board with the congratulation text and its picture, for a kind.
void ShowCongratulationBoard(int kind);

// The welcome board at start, while the state store's welcome flag is 1.
void ShowWelcomeBoardIfDue();
// Boards and other self-deleting forms still open when the program ends go
// with it.
void FreeOpenBoards();

class TFDTInfo : public TBoard {
public:
    TFDTInfo();
    // Fills and shows the board; hasStudied picks the text.
    void NaplnText(int hasStudied);
    // The board's link to study new cards: the main window's command, set by
    // the window that shows the board.
    mq::Hook<void()> StudyNew{"TFDTInfo.StudyNew"};
    TALabel* ALabel1;
    QCheckBox* CheckBox1;
    QPushButton* BOk;

protected:
    void StoreChoice() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Instructions for the clipboard import: three numbered lines, a picture of
// what to mark, and OK, which repaints the import form that opened it and gives
// result 1.
class TImportWord : public TDialogForm {
public:
    explicit TImportWord(QWidget* importForm, bool fromSpreadsheet = false);
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Image1; // what to mark, drawn for the board
    QPushButton* BOk;

private:
    void LayOut();
};

class TImportZExcelu : public TImportWord {
public:
    explicit TImportZExcelu(QWidget* importForm) : TImportWord(importForm, true) {}
};

// Shows an instruction board over the import form, keeping the input to
// itself without a modal loop; it deletes itself once closed.
void ShowImportInstructions(QWidget* importForm, bool fromSpreadsheet);

// Borderless, grey; its button, Enter, Escape or Space close it.
class TAboutBox_New : public TBoard {
public:
    TAboutBox_New();
    QLabel* Label1;
    QPushButton* BOk;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
