// The work form's one screen switch: every screen and every step of the drill
// goes through NastavVzhled, which sets the main window, the folder tree, the
// navigation bar and the layout for it.
#include "app/editor/UEditor.h"
#include "app/session/DatabaseSession.h"

#include "app/editor/CardListModel.h"
#include "app/editor/MainWindowParts.h"
#include "app/editor/UMenuZk.h"
#include "app/editor/UNavigacni.h"
#include "app/layout/Upaint.h"
#include "app/tree/FormStrom.h"
#include "common/Days.h"
#include "common/Paths.h"
#include "store/UDman.h"
#include "store/UReklama.h"
#include "store/UZkouseni.h"
#include "store/uloc.h"
#include "widgets/ALabel.h"
#include "widgets/HelpBar.h"
#include "widgets/UCernaBublina.h"

#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QStatusBar>
#include <QTreeWidget>

namespace {

// Whatever way a switch ends, nested or not, the screen counts as switched.
struct SwitchDone {
    quint8& done;
    ~SwitchDone() { done = 1; }
};

bool layingOutPick = false;

} // namespace

void TFEditor::NastavVzhled(TEditorScreen screen, TTestStep subMode)
{
    ScreenSwitchDone = 0;
    SwitchDone done{ScreenSwitchDone};
    if (screen == TEditorScreen::CardList && DMan && DMan->NewStamp != 0)
        screen = TEditorScreen::SyncReview;
    // A balloon points at a control of the screen it was shown on.
    if (screen != Screen)
        for (TCernaBublina* balloon :
             {BalloonDailyTraining, BalloonStudy, BalloonKey1, BalloonKey2, BalloonKey3, BalloonFirstTime})
            if (balloon && balloon->isVisible())
                balloon->Hard_Hide();
    ScreenOwner->Set(screen, subMode);
    LayoutPass(screen);
    const bool drill = screen == TEditorScreen::SelfGradedDrill || screen == TEditorScreen::WrittenDrill;
    // A run that shows an item shows the one waiting longest, poll first.
    const bool adShown = drill && Reklama && Reklama->ShowAdNow() && PollPanel->PickAdvertisement();
    AdvertisementRun = adShown;
    PollPanel->HidePollPanel();
    if (adShown) {
        MainWindowParts.ReklamniLink->setCaption(PollPanel->AdvertisementLine());
        MainWindowParts.ReklamniLinkUmisteni();
    }
    MainWindowParts.ReklamniLink->setVisible(adShown);
    MainWindowParts.HelpLabel->setVisible(!adShown);
    // The list's Daily-practice icon is on when a card is due.
    if ((screen == TEditorScreen::CardList || screen == TEditorScreen::SyncReview) && Session->IsOpen() && DMan)
        DueTodayCount = DMan->CountDueWords();
    SwitchSponsor(screen, adShown);
    if (Fstrom)
        Fstrom->FollowScreen(screen);
    if (FNavigacni)
        FNavigacni->FollowScreen(screen, DueTodayCount >= 1, DailyPracticeRunning != 0);
    StatusBar1->setVisible(screen == TEditorScreen::EditCard || drill);
    DatabaseList.SetShown(screen == TEditorScreen::DatabaseList);
    if (!drill)
        Drill.Hide();
    if (screen != TEditorScreen::TestPick)
        TestStart.FrMenuZk1()->hide();
    const bool cardScreen = screen == TEditorScreen::CardList || screen == TEditorScreen::NewCard
        || screen == TEditorScreen::EditCard || screen == TEditorScreen::SyncReview;
    if (!cardScreen) {
        CardList.SetShown(false);
        CardEdit.SetShown(false);
    }

    switch (screen) {
    case TEditorScreen::DatabaseList: {
        DailyPracticeRunning = 0;
        prohledaniDatabazi(TDatabaseSession::Folder());
        DatabaseList.ShowHelp();
        if (SkinInUse())
            PaintEngine->LayoutStartBoard();
        else
            DatabaseList.PlaceOnBoard(size());
        break;
    }
    case TEditorScreen::CardList:
    case TEditorScreen::SyncReview:
        TestMethod = 0;
        EditFromTest = 0;
        ReturnMode = 1;
        Loc->HelpText = screen == TEditorScreen::SyncReview ? UiTexts::HelpRearrangeSynced : QString();
        mq::HelpBar(Loc->HelpText);
        if (screen == TEditorScreen::SyncReview)
            MainWindowParts.ReklamniLink->hide();
        // The card list lays itself out and fills itself for the folder.
        CardScreens(screen);
        break;
    case TEditorScreen::NewCard:
    case TEditorScreen::EditCard:
        if (screen == TEditorScreen::EditCard && EditFromTest != 0) {
            Loc->HelpText = UiTexts::HelpEditAndContinue;
            mq::HelpBar(Loc->HelpText);
        }
        CardScreens(screen);
        if (screen == TEditorScreen::EditCard)
            EditStatus();
        break;
    case TEditorScreen::SelfGradedDrill:
        TestMethod = 1;
        DrillSelfGraded(subMode);
        break;
    case TEditorScreen::WrittenDrill:
        TestMethod = 2;
        DrillWritten(subMode);
        break;
    case TEditorScreen::TestPick:
        EditFromTest = 0;
        if (TestStart.FrMenuZk())
            TestStart.FrMenuZk()->SetPickCaptions();
        PickLayoutPending = 0;
        // Opening the study slide switches to this screen again itself.
        if (SkinInUse() && !layingOutPick) {
            layingOutPick = true;
            PaintEngine->LayoutOpenDatabase(2);
            layingOutPick = false;
        }
        if (!SkinInUse()) {
            TestStart.FrMenuZk1()->show();
            TestStart.FrMenuZk1()->raise();
        }
        break;
    default:
        break;
    }
}

void TFEditor::LayoutPass(TEditorScreen screen)
{
    if (!PaintEngine)
        return;
    // Every registered control starts the screen as registered (hidden); the
    // screen's own items are added first, and its code shows what else it uses.
    PaintEngine->BeginLayout();
    if (screen == TEditorScreen::TestPick) {
        PaintEngine->AddItem(TestStart.panelTypuZkouseni(), 1, 1);
        // The study slide offers its options in the pop-up over its Start;
        // the options frame belongs to the pick screen without the skin.
        PaintEngine->AddItem(TestStart.FrMenuZk1(), SkinInUse() ? 0 : 1, 1);
    }
    PaintEngine->AddRemainingItems();
    PaintEngine->ApplyLayout();
}

void TFEditor::SwitchSponsor(TEditorScreen screen, bool adShown)
{
    const quint8 placement = Reklama ? Reklama->FlagB : 0;
    bool show = false;
    switch (screen) {
    case TEditorScreen::DatabaseList:
        show = placement == 1 || placement == 4;
        break;
    case TEditorScreen::CardList:
    case TEditorScreen::NewCard:
        show = placement == 2 || placement == 4;
        break;
    case TEditorScreen::WrittenDrill:
        show = !adShown && (placement == 3 || placement == 4);
        break;
    default:
        break;
    }
    if (show && Reklama && !Reklama->Text1.isEmpty())
        MainWindowParts.LabelFriend->setText(Reklama->Text1);
    MainWindowParts.LabelFriend->setVisible(show);
}

void TFEditor::EditStatus()
{
    const int index = EditedCardIndex;
    for (int i = 0; i < 4; ++i)
        Drill.SetStatusPanel(i, {});
    if (!DMan || index < 0 || std::size_t(index) >= DMan->CardTable.size())
        return;
    const TVocabulary& card = DMan->CardTable[std::size_t(index)];
    Drill.SetStatusPanel(0, UiTexts::StatusKnowledge + QString::number(card.KnowledgeLevel / 300) + QLatin1Char('%'));
    Drill.SetStatusPanel(
        1,
        UiTexts::StatusNextEdit
            + (card.DueDay > 0 ? QLocale().toString(mq::DateOfDay(card.DueDay), QLocale::ShortFormat) : QString()));
    Drill.SetStatusPanel(2, UiTexts::StatusTested + QString::number(card.TimesTested));
    Drill.FitStatusPanels();
}
