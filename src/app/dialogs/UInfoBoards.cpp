/*
 * Builds the boards that stand over the main window (welcome, picture, daily-training info, about)
 * and the import instructions dialog. TBoard::ShowBoard disables the main window and shows the
 * board without a modal loop. TBoard::done first saves the board's check box through StoreChoice,
 * then closes and brings the main window forward, which enables it again. Each check box maps to a
 * stored flag in Reklama or EditorSettings, 1 when checked and 0 when not. The boards shown here
 * delete themselves on close, and FreeOpenBoards deletes each top-level dialog marked so.
 */
#include "app/dialogs/UInfoBoards.h"

#include "app/editor/UEditor.h"
#include "app/imports/ImportPictures.h"
#include "common/Paths.h"
#include "store/UReklama.h"
#include "store/uloc.h"
#include "widgets/ALabel.h"
#include "widgets/GDIPicture.h"
#include "widgets/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// Each box gets white text and the same object name, so names do not tell boxes apart.
QCheckBox* MakeCheckBox(const QString& text, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QStringLiteral("CheckBox1"));
    QPalette white = box->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    box->setPalette(white);
    return box;
}

TALabel* MakeLinkLabel(QWidget* parent)
{
    auto* label = new TALabel(parent);
    label->setObjectName(QStringLiteral("ALabel1"));
    label->setColor(mq::clWhite);
    return label;
}

// Kind 0 maps to PictureBoard1 and any other kind to PictureBoard2; the reference lets callers
// both read and set the flag.
std::uint8_t& PictureBoardFlag(int kind) { return kind == 0 ? Reklama->PictureBoard1 : Reklama->PictureBoard2; }

} // namespace

void TBoard::ShowBoard()
{
    // Disabled before showing, so the main window takes no input while the board is up;
    // TBoard::done undoes it.
    EnableMainWindow(false);
    CentreOnMainWindow(this);
    show();
    raise();
    activateWindow();
}

void TBoard::done(int code)
{
    // Saved before closing, so the choice is kept whichever of the board's ways to finish calls
    // done.
    StoreChoice();
    TDialogForm::done(code);
    // The board had the keyboard: the main window takes it back.
    BringMainWindowForward();
}

TStartTabule::TStartTabule() : TBoard({503, 383, 243, true, false, false})
{
    setObjectName(QStringLiteral("StartTabule"));
    setWindowTitle(UiTexts::WelcomeCaption);
    Label1 = MakeDialogLabel(UiTexts::WelcomeText, this, "Label1");
    Label1->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    Label1->setGeometry(20, 16, 463, 290);
    CheckBox1 = MakeCheckBox(QString(), this);
    CheckBox1->setGeometry(20, 318, 20, 20);
    // WelcomeBoard 1 means the board shows at start, so the box starts checked.
    CheckBox1->setChecked(Reklama->WelcomeBoard == 1);
    Label7 = MakeDialogLabel(UiTexts::ShowAtStartup, this, "Label7");
    Label7->setGeometry(42, 318, 300, 20);
    Label7->installEventFilter(this);
    BOk = MakeDialogButton(UiTexts::BtnOk, this, "BOk");
    BOk->setGeometry(201, 346, 100, 28);
    BOk->setDefault(true);
    connect(BOk, &QPushButton::clicked, this, [this] { done(1); });
}

bool TStartTabule::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label7 && event->type() == QEvent::MouseButtonRelease)
        CheckBox1->toggle();
    // Reached only after ShowWelcomeBoardOverMainWindow installed this filter on a hidden main
    // window. It removes itself at the first Show and defers ShowBoard to the next event loop
    // pass, so the main window is up before the board covers it.
    if (watched == mq::MainWindow() && event->type() == QEvent::Show) {
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] { ShowBoard(); });
    }
    return TBoard::eventFilter(watched, event);
}

// Unchecked stores 0, and ShowWelcomeBoardIfDue then shows nothing at the next start.
void TStartTabule::StoreChoice() { Reklama->WelcomeBoard = CheckBox1->isChecked() ? 1 : 0; }

TTabuleSObrazkem::TTabuleSObrazkem() : TBoard({520, 200, 255, false, false, false})
{
    setObjectName(QStringLiteral("TabuleSObrazkem"));
    ALabel1 = MakeLinkLabel(this);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    CheckBox1 = MakeCheckBox(QString(), this);
    BOk = MakeDialogButton(QString(), this, "BOk");
    BOk->setDefault(true);
    connect(BOk, &QPushButton::clicked, this, [this] { done(1); });
}

void TTabuleSObrazkem::Show(const QString& text, const QString& pictureFile, int kind)
{
    kind_ = kind;
    const QPixmap picture = QPixmap::fromImage(mq::ReadPictureFile(pictureFile));
    Image1->setPixmap(picture);
    Image1->resize(picture.size());
    ALabel1->setCaption(text);
    BOk->setText(UiTexts::BtnOk);
    setWindowTitle(UiTexts::CaptionInfo);
    CheckBox1->setText(UiTexts::DontShowAgain);
    CheckBox1->setChecked(PictureBoardFlag(kind) == 1);
    // The client is at least 520 wide: a 600-pixel picture gives 620, and a 300-pixel one gives
    // 520.
    const int clientWidth = std::max(520, picture.width() + 20);
    const int textTop = 10;
    ALabel1->setGeometry(10, textTop, clientWidth - 20, ALabel1->TextHeight(clientWidth - 20) + 4);
    // The picture is centred across the client, 5 pixels below the text.
    Image1->move((clientWidth - picture.width()) / 2, ALabel1->geometry().bottom() + 1 + 5);
    // The panel under the picture holds the check box and the button.
    const int panelHeight = 44;
    const int panelTop = Image1->y() + picture.height() + 5;
    CheckBox1->setGeometry(10, panelTop + 10, 260, 24);
    BOk->setGeometry(clientWidth - 110, panelTop + 8, 100, 28);
    // Height is 10 + text + 44 + picture + 10: text 40 and picture 100 give 204.
    setFixedSize(clientWidth, textTop + ALabel1->height() + panelHeight + picture.height() + 10);
    ShowBoard();
}

void TTabuleSObrazkem::StoreChoice() { PictureBoardFlag(kind_) = CheckBox1->isChecked() ? 1 : 0; }

bool PictureBoardDue(int kind, int importedCards)
{
    // A non-zero flag (the box was ticked) stops the board.
    if (PictureBoardFlag(kind) != 0)
        return false;
    // Kind 0 is always due; other kinds only once at least kImportBoardMinimumCards cards were
    // imported.
    return kind == 0 || importedCards >= kImportBoardMinimumCards;
}

void ShowPictureBoard(const QString& text, const QString& pictureFile, int kind)
{
    auto* board = new TTabuleSObrazkem();
    board->setAttribute(Qt::WA_DeleteOnClose);
    board->Show(text, pictureFile, kind);
}

void ShowCongratulationBoard(int kind)
{
    ShowPictureBoard(UiTexts::CongratulationText,
                     mq::ResolvePath(QStringLiteral("images/pozadi/") + UiTexts::SharingPicture), kind);
}

namespace {

// tries counts the zero-timer passes left to wait for a main window; after 100 from
// ShowWelcomeBoardIfDue the board shows without one.
void ShowWelcomeBoardOverMainWindow(TStartTabule* board, int tries)
{
    // At start the main window is neither registered nor on screen yet: the
    // board comes once it is, so that it stands in front of it.
    QTimer::singleShot(0, board, [board, tries] {
        QWidget* main = mq::MainWindow();
        // No main window yet: try again on the next pass. With none after the last try, or one
        // already visible, show now; a hidden one gets the filter that waits for its Show event.
        if (!main && tries > 0)
            ShowWelcomeBoardOverMainWindow(board, tries - 1);
        else if (!main || main->isVisible())
            board->ShowBoard();
        else
            main->installEventFilter(board);
    });
}

} // namespace

void ShowWelcomeBoardIfDue()
{
    // Without the store, or with WelcomeBoard not 1, no board is made.
    if (!Reklama || Reklama->WelcomeBoard != 1)
        return;
    auto* board = new TStartTabule();
    board->setAttribute(Qt::WA_DeleteOnClose);
    ShowWelcomeBoardOverMainWindow(board, 100);
}

void FreeOpenBoards()
{
    // A board closed a moment ago may still wait for its deferred delete:
    // deleting it now takes that pending delete with it.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->testAttribute(Qt::WA_DeleteOnClose) && qobject_cast<QDialog*>(window))
            delete window;
}

TFDTInfo::TFDTInfo() : TBoard({480, 200, 244, true, false, false})
{
    setObjectName(QStringLiteral("FDTInfo"));
    ALabel1 = MakeLinkLabel(this);
    // The link handler acts on one address only, compared without case: it closes the board, then
    // calls StudyNew when it is set. Every other address is ignored.
    ALabel1->OnAddress = [this](const QString& adr) {
        if (adr.compare(QStringLiteral("3xseno"), Qt::CaseInsensitive) != 0)
            return;
        // Closing first saves the choice and hands the main window back before study starts.
        done(1);
        if (StudyNew)
            StudyNew();
    };
    CheckBox1 = MakeCheckBox(UiTexts::DontShowDTInfo, this);
    // The filter makes Escape on the check box work as OK.
    CheckBox1->installEventFilter(this);
    BOk = MakeDialogButton(UiTexts::BtnOk, this, "BOk");
    BOk->setDefault(true);
    connect(BOk, &QPushButton::clicked, this, [this] { done(1); });
}

void TFDTInfo::NaplnText(int hasStudied)
{
    CheckBox1->setChecked(EditorSettings.NoDTInfo == 1);
    setWindowTitle(UiTexts::DTInfoCaption);
    ALabel1->setCaption(hasStudied != 0 ? UiTexts::DTInfoStudied : UiTexts::DTInfoNotStudied);
    const int labelTop = 10;
    ALabel1->setGeometry(10, labelTop, width() - 20, ALabel1->TextHeight(width() - 20) + 4);
    const int panelHeight = 50;
    const int panelTop = labelTop + ALabel1->height();
    // The check box's words run up to the gap before OK.
    CheckBox1->setGeometry(10, panelTop + 12, width() - 130, 24);
    BOk->setGeometry(width() - 110, panelTop + 10, 100, 28);
    // The width stays 480 and the height follows the text: 10 + text + 50.
    setFixedSize(width(), panelTop + panelHeight);
    ShowBoard();
}

void TFDTInfo::StoreChoice() { EditorSettings.NoDTInfo = CheckBox1->isChecked() ? 1 : 0; }

bool TFDTInfo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == CheckBox1 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Clicking OK runs its handler, so done(1) saves the choice; returning true consumes the
        // key.
        BOk->click();
        return true;
    }
    return TBoard::eventFilter(watched, event);
}

TImportWord::TImportWord(QWidget* importForm, bool fromSpreadsheet)
    : TDialogForm({fromSpreadsheet ? 318 : 321, fromSpreadsheet ? 364 : 386, 243, false, false, false})
{
    setObjectName(fromSpreadsheet ? QStringLiteral("ImportZExcelu") : QStringLiteral("ImportWord"));
    setWindowTitle(fromSpreadsheet ? UiTexts::ImportFromExcel : UiTexts::ImportFromWord);
    Label1 = MakeDialogLabel(fromSpreadsheet ? UiTexts::ImportExcelStep1 : UiTexts::ImportWordStep1, this, "Label1");
    Label2 = MakeDialogLabel(UiTexts::ImportStep2, this, "Label2");
    Label3 = MakeDialogLabel(UiTexts::ImportStep3, this, "Label3");
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    const qreal ratio = devicePixelRatioF();
    Image1->setPixmap(fromSpreadsheet ? SpreadsheetPicture(ratio) : DocumentPicture(ratio));
    BOk = MakeDialogButton(UiTexts::BtnOk, this, "BOk");
    BOk->setDefault(true);
    LayOut();
    // The import form under the board may show what the board covered.
    QPointer<QWidget> form = importForm;
    connect(BOk, &QPushButton::clicked, this, [this, form] {
        if (form)
            form->update();
        done(1);
    });
}

void TImportWord::LayOut()
{
    // Each instruction as tall as its wrapped lines, the picture centred in the
    // room left above Ok; a large font makes the board taller rather than let
    // the picture cover a line.
    const int margin = 10;
    const int textWidth = width() - 2 * margin;
    int top = 8;
    for (QLabel* label : {Label1, Label2, Label3}) {
        // For a word-wrapped label this is the pixel height its lines take at that width.
        const int lines = label->heightForWidth(textWidth);
        label->setGeometry(margin, top, textWidth, lines);
        top += lines + 4;
    }
    // Measured in device-independent pixels, so a high-density pixmap is laid out at its logical
    // size.
    const QSize picture = Image1->pixmap().deviceIndependentSize().toSize();
    const int buttonHeight = 28;
    const int foot = buttonHeight + 2 * margin;
    // The room is at least the picture plus 12 and otherwise what the designed height leaves. With
    // height 386, top 200 and foot 48, room is max(112, 138) = 138 and the height stays 386; with
    // top 300 it is max(112, 38) = 112 and the height becomes 460.
    const int room = std::max(picture.height() + 2 * 6, height() - foot - top);
    // Sized before the picture and button are placed, because both are positioned from height().
    setFixedSize(width(), top + room + foot);
    Image1->setGeometry((width() - picture.width()) / 2, top + (room - picture.height()) / 2, picture.width(),
                        picture.height());
    BOk->setGeometry((width() - 100) / 2, height() - margin - buttonHeight, 100, buttonHeight);
}

void ShowImportInstructions(QWidget* importForm, bool fromSpreadsheet)
{
    TImportWord* board = fromSpreadsheet ? new TImportZExcelu(importForm) : new TImportWord(importForm);
    board->setAttribute(Qt::WA_DeleteOnClose);
    // Shown without a modal loop, yet it keeps the input to itself until it closes.
    board->setWindowModality(Qt::ApplicationModal);
    CentreOnMainWindow(board);
    board->show();
    board->raise();
}

// A borderless board on the grey background.
TAboutBox_New::TAboutBox_New() : TBoard({289, 165, 242, false, true, true})
{
    setObjectName(QStringLiteral("AboutBox_New"));
    Label1 = MakeDialogLabel(UiTexts::AboutMemoquill, this, "Label1");
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(10, 10, 269, 105);
    BOk = MakeDialogButton(UiTexts::BtnOk, this, "BOk");
    BOk->setGeometry(94, 125, 100, 28);
    connect(BOk, &QPushButton::clicked, this, [this] { done(1); });
}

void TAboutBox_New::keyPressEvent(QKeyEvent* event)
{
    // Return, Enter, Escape and Space each close with 1; every other key gets the default
    // handling.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Space:
        done(1);
        return;
    default:
        TBoard::keyPressEvent(event);
    }
}
