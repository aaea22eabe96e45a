// The operations on a whole database: open, close, save, revert, and the
// hooks the sync merge calls. The start board's list and the review of a
// merge are screens of their own (DatabaseListScreen, SyncReviewScreen); the
// work form's handlers of their commands hand over to them.
#include "app/editor/UEditor.h"

#include "app/dialogs/FOpen.h"
#include "app/dialogs/UNew.h"
#include "app/editor/MainWindowParts.h"
#include "app/layout/Upaint.h"
#include "app/session/DatabaseSession.h"
#include "app/tree/FormStrom.h"
#include "common/EventPump.h"
#include "common/Exceptions.h"
#include "common/Messages.h"
#include "common/Paths.h"
#include "store/DatabasePair.h"
#include "store/UDman.h"
#include "store/UHardDiskSync.h"
#include "store/UReklama.h"
#include "store/uloc.h"
#include "widgets/HelpBar.h"
#include "widgets/UCernaBublina.h"

#include <QAction>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Shows an information box with only an OK button; what the user clicks is not looked at.
void Info(const QString& text) { mq::MessageBox(text, UiTexts::CaptionInfo, mq::Buttons::Ok, mq::Icon::Information); }

// True only when the user answers Yes; any other way of closing the box counts as No.
bool Ask(const QString& text, const QString& caption)
{
    return mq::MessageBox(text, caption, mq::Buttons::YesNo, mq::Icon::Question) == mq::IdYes;
}

} // namespace

// Wires the database list screen and the first-time balloon timer, then builds the database menu.
// Each action gets an object name so that it can be found by that name. SyncReview is connected
// last, once the menu exists.
void TFEditor::ConnectDatabaseList()
{
    DatabaseList.Connect();
    connect(Timer_HintaPoOtevreniDatabaze, &QTimer::timeout, this, [this] { Timer_HintaPoOtevreniDatabazeTimer(); });

    MDatabaze = new QMenu(this);
    MDatabaze->setObjectName(QStringLiteral("MDatabaze"));
    // Adds one action with its caption and name, and calls the given member handler through its
    // member pointer whenever the action is triggered.
    const auto item = [this](const char* name, const QString& caption, void (TFEditor::*handler)()) {
        QAction* action = MDatabaze->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return action;
    };
    SaveNow = item("SaveNow", UiTexts::MenuSaveChanges, &TFEditor::SaveNowClick);
    Zahodneulozenezmeny1 = item("Zahodneulozenezmeny1", QString(), &TFEditor::Zahodneulozenezmeny1Click);
    CloseDatabaze1 = item("CloseDatabaze1", UiTexts::MenuCloseDatabase, &TFEditor::CloseDatabaze1Click);
    QuitDatabase = item("QuitDatabase", UiTexts::MenuCloseDatabase, &TFEditor::QuitDatabaseClick);
    MenuSynchrBluetooth =
        item("MenuSynchrBluetooth", UiTexts::MenuBluetoothSynchronize, &TFEditor::MenuSynchrBluetoothClick);
    New = item("New", UiTexts::BtnCreateNew, &TFEditor::NewClick);
    Open = item("Open", UiTexts::BtnOpen, &TFEditor::OpenClick);
    // These three stay in the menu, so they can still be found by name, but they are never shown.
    for (QAction* hidden : {Zahodneulozenezmeny1, New, Open})
        hidden->setVisible(false);
    SyncReview.Connect();
}

void TFEditor::prohledaniDatabazi(const QString& folder) { DatabaseList.prohledaniDatabazi(folder); }

void TFEditor::ButOpenClick() { DatabaseList.ButOpenClick(); }

void TFEditor::ButNewClick() { DatabaseList.ButNewClick(); }

void TFEditor::ButReNamClick() { DatabaseList.ButReNamClick(); }

void TFEditor::ButDelClick() { DatabaseList.ButDelClick(); }

void TFEditor::backUpDatabazeClick() { DatabaseList.backUpDatabazeClick(); }

bool TFEditor::OtevriDatabazi(const QString& base, const QString& name) { return Session->Open(base, name); }

// With `created` true, a new database goes straight to the card list with tree node 0 selected.
// The language check, the fill and the balloons are all skipped.
void TFEditor::DatabaseOpened(bool created)
{
    NastavJazykyDatabaze();
    if (created) {
        UkazOtevrenouDatabazi();
        // A new database has no cards to study yet: the card list, where its
        // root folder waits for a name of the user's own.
        NastavVzhled(TEditorScreen::CardList);
        Fstrom->SelectNode(0);
        return;
    }
    // Any std::exception while an existing database is shown, checked or filled leads to the
    // damaged-database message. The session is then closed without saving, and no balloons start.
    try {
        UkazOtevrenouDatabazi();
        // A code beyond the language table is as good as none: the user sets it.
        if (DMan->LanguagesUnset == 1 || DMan->Header.Language1 >= kLanguageCount
            || DMan->Header.Language2 >= kLanguageCount)
            ShowNewDialog(0);
        // With at least one folder, the session's current branch is listed; a tree without folders
        // only gets a warning.
        if (Fstrom->Tree.Count() > 0) {
            NaplnBunky(Session->CurrentBranchPath());
        } else {
            mq::MessageBox(UiTexts::NoFolderInDatabase, UiTexts::CaptionWarning, mq::Buttons::Ok, mq::Icon::Warning);
        }
        mq::ProcessMessages();
        SelectFirstFilledFolder();
    } catch (const std::exception&) {
        mq::MessageBox(UiTexts::DatabaseDamaged, UiTexts::CaptionInfo, mq::Buttons::Ok, mq::Icon::Information);
        Session->Close(false);
        return;
    }
    Fstrom->ClearPickSelection();
    StartBalloons();
}

// The timer is stopped so that the first-time balloon's countdown does not go on after the
// database has closed.
void TFEditor::DatabaseClosed()
{
    Timer_HintaPoOtevreniDatabaze->stop();
    SyncReview.Hide();
    NastavVzhled(TEditorScreen::DatabaseList);
}

void TFEditor::UkazOtevrenouDatabazi()
{
    // The open database's board, its study slide open: there the first-time
    // balloon shows the user where to start. Without the skin, the card list.
    if (SkinInUse()) {
        PaintEngine->SetBoardCaption(Session->CurrentDatabaseName());
        DueTodayCount = Session->DueCount();
        PaintEngine->LayoutOpenDatabase(2);
    } else {
        NastavVzhled(TEditorScreen::CardList);
    }
}

// Walks the tree's paths in AllPaths order and uses each path's position as its node number. It
// selects and lists the first folder that has cards. For paths [root with no cards, A with 3
// cards], FirstFilledFolder becomes 1. If listing that folder throws, the error is swallowed and
// the folder stays selected.
void TFEditor::SelectFirstFilledFolder()
{
    const std::vector<TBranchPath> paths = Fstrom->Tree.AllPaths();
    for (std::size_t node = 0; node < paths.size(); ++node) {
        if (DMan->FolderCards(paths[node]).empty())
            continue;
        FirstFilledFolder = int(node);
        Fstrom->SelectNode(int(node));
        Session->SelectFolder(paths[node]);
        try {
            NaplnBunky(Session->CurrentBranchPath());
        } catch (const std::exception&) {
        }
        return;
    }
    FirstFilledFolder = -1;
}

// Resets the countdown to 30 ticks. The timer runs only when FirstTimeBalloon is 1. The
// daily-training balloon shows only when FirstTimeBalloon is 0, at least one card is due and
// HintBalloons is 1.
void TFEditor::StartBalloons()
{
    firstTimeBalloonTicks_ = 30;
    if (EditorSettings.FirstTimeBalloon == 1)
        Timer_HintaPoOtevreniDatabaze->start();
    else
        Timer_HintaPoOtevreniDatabaze->stop();
    const int due = Session->DueCount();
    if (EditorSettings.FirstTimeBalloon != 0 || due <= 0 || EditorSettings.HintBalloons != 1)
        return;
    // The balloon hangs under the daily-training image; a balloon that cannot
    // be drawn costs the hint, never the open database.
    const QWidget* image = TestStart.StartDT();
    // The tip sits at the image's horizontal middle, 5 pixels above its bottom. nearbyint in the
    // default rounding mode sends ties to even, so a width of 75 gives 37.5, which becomes 38.
    const QPoint tip = image->mapToGlobal(QPoint(int(std::nearbyint(image->width() / 2.0)), image->height() - 5));
    try {
        BalloonDailyTraining->Place(tip.x(), tip.y(), 175, UiTexts::ThereAre + QLatin1Char(' ') + DueCountPhrase(due),
                                    180, false);
        BalloonDailyTraining->Hard_Show();
    } catch (const std::exception&) {
    }
}

// Each timeout counts down first, even when the setting is off. At 0, that is 30 ticks after the
// start, the balloon appears 12 pixels below the top middle of the folder tree. Below -140, or as
// soon as the layout mode is no longer 2, the timer stops and the balloon is hidden. If the mode
// leaves 2 before the count reaches 0, the balloon never appears.
void TFEditor::Timer_HintaPoOtevreniDatabazeTimer()
{
    --firstTimeBalloonTicks_;
    if (EditorSettings.FirstTimeBalloon != 1)
        return;
    try {
        if (firstTimeBalloonTicks_ == 0) {
            const QWidget* tree = Fstrom->TreeView1;
            const QPoint tip = tree->mapToGlobal(QPoint(int(std::nearbyint(tree->width() / 2.0)), 12));
            BalloonFirstTime->Place(tip.x(), tip.y(), 216, UiTexts::FirstTimeHere, 0, true);
            BalloonFirstTime->Appear();
            return;
        }
        if (firstTimeBalloonTicks_ < -140 || PaintEngine->LayoutMode != 2) {
            Timer_HintaPoOtevreniDatabaze->stop();
            BalloonFirstTime->Hard_Hide();
        }
    } catch (const std::exception&) {
    }
}

void TFEditor::NastavJazykyDatabaze()
{
    // Codes read from a file index the language table only when they are in it;
    // the language menus take their captions from the store when they open.
    const auto checked = [](quint16 code) { return code < kLanguageCount ? int(code) : -1; };
    // Language2 goes in first and Language1 second. A code equal to or above kLanguageCount
    // reaches the language parts as -1.
    Languages.SetNewCardLanguages(checked(DMan->Header.Language2), checked(DMan->Header.Language1));
}

void TFEditor::NactiSlovniky() { Session->LoadDictionaries(); }

void TFEditor::NewClick() { ShowNewDialog(1); }

void TFEditor::OpenClick() { ShowOpenDialog(); }

// Only a Yes closes the database, and it saves while closing; the Quit item takes the same path.
void TFEditor::CloseDatabaze1Click()
{
    if (Ask(UiTexts::CloseDatabaseAsk, UiTexts::CaptionInfo))
        ZavriDatabazi(true);
}

void TFEditor::QuitDatabaseClick() { CloseDatabaze1Click(); }

void TFEditor::ZavriDatabazi(bool save) { Session->Close(save); }

// When a database is open, its folder tree is saved under the session's base path.
void TFEditor::SaveNowClick()
{
    if (Session->IsOpen())
        Fstrom->KliknutiNaUlozStrom2(Session->BasePath());
    Info(UiTexts::DatabaseWasSaved);
}

// Reverting is a reload of the session after a Yes; the reload's result is not used here.
void TFEditor::Zahodneulozenezmeny1Click()
{
    if (!Ask(UiTexts::RevertDatabaseAsk, UiTexts::CaptionInfo))
        return;
    ZnovuNactiDatabazi();
}

bool TFEditor::ZnovuNactiDatabazi() { return Session->Reload(); }

void TFEditor::PotvrzeniSynchroManualSouboru() { SyncReview.PotvrzeniSynchroManualSouboru(); }

void TFEditor::PotvrdSynchClick() { SyncReview.PotvrdSynchClick(); }

// The menu item and the link both trigger the main window's one Bluetooth action, so they share
// its handler.
void TFEditor::MenuSynchrBluetoothClick() { MainWindowParts.SynchronizaceBluetooth1->trigger(); }

void TFEditor::BluetoothSynchLinkClick() { MainWindowParts.SynchronizaceBluetooth1->trigger(); }

// Mode 0 comes from an open database whose languages are unset or out of range, mode 1 from the
// New item.
void TFEditor::ShowNewDialog(int mode) { ShowNewDatabaseDialog(mode); }

// The open dialog's form is built and its FormCreate runs before it is handed to
// ShowDatabaseDialog.
void TFEditor::ShowOpenDialog()
{
    auto* form = new TFOtevriD();
    form->FormCreate();
    ShowDatabaseDialog(form);
}
