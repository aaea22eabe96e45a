// The open database's start panel: the four start buttons, the small links of
// the work form, and the poll panel that the test screens show between cards.
#include "app/dialogs/UInfoBoards.h"
#include "app/dialogs/UNastaveni.h"
#include "app/dialogs/USettings.h"
#include "app/dialogs/WebLinks.h"
#include "app/editor/EditorSeams.h"
#include "app/editor/UEditor.h"

#include "app/editor/UNastaveniZkouseni_NEW.h"
#include "app/layout/UBoxVocabulary.h"
#include "app/layout/Upaint.h"
#include "app/session/DatabaseSession.h"
#include "common/EventPump.h"
#include "common/Messages.h"
#include "online/Communicate.h"
#include "store/UDman.h"
#include "store/UReklama.h"
#include "store/UZkouseni.h"
#include "store/uloc.h"
#include "widgets/HelpBar.h"
#include "widgets/UCernaBublina.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

// Button states of the layout engine's start-button painter.
constexpr int kNormal = 1;
constexpr int kPressed = 2;
constexpr int kHot = 3;
constexpr int kDisabled = 4;

// Mouse events of the panel's labels, which are not buttons of their own.
class PanelMouse : public QObject {
public:
    explicit PanelMouse(TFEditor* editor) : QObject(editor), editor_(editor) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* label = qobject_cast<QLabel*>(watched);
        if (!label)
            return false;
        const TTestStartScreen& start = editor_->TestStart;
        const bool startButton = label == start.StartDT() || label == start.StartUceni() || label == start.StartUprava()
            || label == start.StartInternet();
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (startButton)
                editor_->StartButtonState(label, kPressed);
            if (label == editor_->TestStart.StahujDatabZWebu())
                editor_->setFocus();
            return false;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
                && label->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
                Click(label);
            return false;
        case QEvent::Enter:
            Enter(label, startButton);
            return false;
        case QEvent::Leave:
            if (label == start.StartUceni() && NastaveniZkouseni_NEW)
                NastaveniZkouseni_NEW->SetStartHovered(false); // the pop-up fades unless hovered itself
            // The hover hints go with the pointer, not to stay over the next screen.
            if (label == start.StartDT() && BalloonDailyTraining)
                BalloonDailyTraining->Release();
            if (label == start.StartUceni() && BalloonStudy)
                BalloonStudy->Release();
            if (startButton)
                editor_->StartButtonState(label, kNormal);
            else if (Loc)
                mq::HelpBar(Loc->HelpText);
            return false;
        default:
            return false;
        }
    }

private:
    void Click(QLabel* label)
    {
        const TTestStartScreen& start = editor_->TestStart;
        if (label == start.StartDT())
            editor_->StartDTClick();
        else if (label == start.StartUceni())
            editor_->StartUceniClick();
        else if (label == start.StartUprava())
            editor_->StartUpravaClick();
        else if (label == start.StartInternet())
            editor_->StartInternetClick();
        else if (label == editor_->Label4)
            editor_->Label4Click();
        else if (label == editor_->DatabaseList.pisteRediteli())
            editor_->pisteRediteliClick();
        else if (label == editor_->TestStart.StahujDatabZWebu())
            editor_->StahujDatabZWebuClick();
    }

    void Enter(QLabel* label, bool startButton)
    {
        if (startButton)
            editor_->StartButtonState(label, kHot);
        const TTestStartScreen& start = editor_->TestStart;
        const bool balloons = EditorSettings.HintBalloons == 1;
        if (label == start.StartDT() && balloons && BalloonDailyTraining) {
            // The count the panel shows, worked out as the balloon appears.
            const int due = Session->DueCount();
            const QString text =
                due > 0 ? UiTexts::ThereAre + QStringLiteral(" ") + DueCountText(due) : UiTexts::NoCardsDueToday;
            const QPoint at = label->mapToGlobal(QPoint(label->width(), label->height() / 2));
            BalloonDailyTraining->Place(at.x(), at.y(), 260, text, 180, true);
            BalloonDailyTraining->Appear();
        } else if (label == start.StartUceni()) {
            EditorSeams.ShowTestOptions();
            if (balloons && BalloonStudy) {
                const bool building = EditorSeams.TestBuilding();
                const int queued = EditorSeams.TestQueueCount();
                if (!building && queued == 0) {
                    // Cards in the picked folders, none of them in the states the
                    // test type asks for: the link leads to the test options.
                    const QString text =
                        Session->TestCardsFound() ? UiTexts::NoNewCardsInFolders : UiTexts::ChooseCardsToStudy;
                    const QPoint at = label->mapToGlobal(QPoint(label->width(), label->height() / 2));
                    BalloonStudy->Place(at.x(), at.y(), 260, text, 180, true);
                    BalloonStudy->Appear();
                }
            }
        }
        if (label == editor_->Label4)
            mq::HelpBar(UiTexts::DownloadMoreHint);
        else if (label == editor_->DatabaseList.pisteRediteli())
            mq::HelpBar(UiTexts::FeedbackHint);
        else if (label == editor_->TestStart.StahujDatabZWebu())
            mq::HelpBar(UiTexts::SearchLinkHint);
    }

    TFEditor* editor_;
};

} // namespace

QString TFEditor::SiteAddress() { return LoadServerAddress().Site; }

void TFEditor::SetUpStartPanel()
{
    if (PaintEngine)
        PaintEngine->Controls().SearchLink = TestStart.StahujDatabZWebu(); // the start board shows it
    auto* mouse = new PanelMouse(this);
    for (QLabel* label :
         {TestStart.StartDT(), TestStart.StartUceni(), TestStart.StartUprava(), TestStart.StartInternet(), Label4,
          DatabaseList.pisteRediteli(), TestStart.StahujDatabZWebu()}) {
        label->setAttribute(Qt::WA_Hover);
        label->installEventFilter(mouse);
    }
    PollPanel->Connect();
    // The board says what the open database plans today, whatever changed it.
    connect(Session, &TDatabaseSession::Changed, this, [this] {
        if (PaintEngine)
            PaintEngine->ShowDueCount();
    });
}

void TFEditor::StartButtonState(QLabel* button, int state)
{
    if (!PaintEngine)
        return;
    // With nothing due the Daily training's Start stays grey, hovered or pressed.
    if (button == TestStart.StartDT() && Session->DueCount() <= 0)
        state = kDisabled;
    QLabel* const order[] = {TestStart.StartDT(), TestStart.StartUceni(), TestStart.StartInternet(),
                             TestStart.StartUprava()};
    for (int i = 0; i < 4; ++i)
        if (order[i] == button)
            PaintEngine->PaintStartButton(i + 1, state);
}

void TFEditor::RefreshDueCount()
{
    if (!DMan || !Session->IsOpen())
        return;
    DMan->ComputeForecast();
    Session->NoteCardsChanged();
}

void TFEditor::StartDTClick()
{
    RefreshDueCount();
    const int due = Session->DueCount();
    if (due <= 0)
        return;
    EditorSeams.StopTestBuilder();
    mq::ProcessMessages();
    TestStart.StopWaiting();
    TestStart.NoteStartPressed();
    if (PaintEngine)
        PaintEngine->LayoutLearning(false, false);
    // The practice starts from the due count just worked out, whatever screen
    // last counted it.
    DueTodayCount = due;
    EditorSeams.StartDailyPractice();
}

void TFEditor::StartUceniClick()
{
    // While the picks are still being built into a test, the start waits for it.
    if (EditorSeams.TestBuilding()) {
        TestStart.WaitForBuild();
        return;
    }
    // A tree without folders is told so; with nothing picked the balloon over
    // the button says what to do.
    if (!TreeHasFolders() || EditorSeams.TestQueueCount() <= 0)
        return;
    if (PaintEngine && PaintEngine->LayoutMode != 2) {
        PaintEngine->LayoutOpenDatabase(2);
        return;
    }
    if (!Reklama || !AdStockReady() || !TestChoicesMade())
        return;
    EditorSeams.HideTestOptions();
    TestStart.NoteStartPressed();
    // The test of the picked folders, as built with the options of the pop-up
    // (the repeat-after choice of the old pick screen starts at "2").
    Reklama->ByteC = 1; // the first test was started: the first-use blink ends
    TitleBeforeTest = window()->windowTitle();
    // A test is never a Daily practice, however the last practice was left.
    DailyPracticeRunning = 0;
    StartDrill();
}

void TFEditor::TestBuilt()
{
    if (!TestStart.StopWaiting())
        return;
    if (Screen == TEditorScreen::TestPick)
        StartUceniClick();
}

void TFEditor::StartUpravaClick()
{
    TestStart.StopWaiting();
    EditorSeams.StopTestBuilder();
    mq::ProcessMessages();
    NastavVzhled(TEditorScreen::CardList);
    for (QWidget* legacy :
         {static_cast<QWidget*>(TestStart.ListView3()), static_cast<QWidget*>(TestStart.Zkousej()),
          static_cast<QWidget*>(TestStart.BtnDailyTraining()), static_cast<QWidget*>(TestStart.BtnEditDrill())})
        legacy->hide();
    EditorSeams.ClearPickSelection();
}

void TFEditor::StartInternetClick() { Label4Click(); }

void TFEditor::Label4Click()
{
    EditorSeams.ClearPickSelection();
    if ((Screen == TEditorScreen::NewCard || Screen == TEditorScreen::EditCard) && !EditorSeams.AskKeepUnsavedCard())
        return;
    EditorSeams.OpenCatalogue();
}

void TFEditor::pisteRediteliClick() { mq::OpenWebAddress(SiteAddress() + QStringLiteral("/feedback")); }

void TFEditor::StahujDatabZWebuClick() { mq::OpenWebAddress(SiteAddress() + QStringLiteral("/search")); }

void TFEditor::otevriReklamLink() { PollPanel->otevriReklamLink(); }

void TFEditor::ANKETNIClick(int k) { PollPanel->ANKETNIClick(k); }

void TFEditor::POKRACUJPOREKLAMEClick() { PollPanel->POKRACUJPOREKLAMEClick(); }

void TFEditor::ShowPollStep()
{
    Drill.Hide(true);
    if (PaintEngine && PaintEngine->Controls().LearningBar)
        PaintEngine->Controls().LearningBar->hide();
    if (BoxVocabulary) {
        BoxVocabulary->DeactivateAll();
        BoxVocabulary->ShowBoxes();
    }
    // The panel fills the work area above the status bar.
    const int bottom = height() - (StatusBar1->isVisible() ? StatusBar1->height() : 0) - 10;
    FocusIfVisible(PollPanel->Place(width(), bottom));
}

void TFEditor::OprogramuClick()
{
    auto* about = new TAboutBox_New();
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->ShowBoard();
}

void TFEditor::Generalsettings1Click() { OpenSettingsDialog(kGeneralSettingsTab); }

void TFEditor::BtnEditDrillClick()
{
    // The options are asked for on the drill, not on the way to the pick screen.
    PickLayoutPending = 0;
    TFSettings form;
    QCheckBox* boxes[2] = {form.CKontrolniObr, form.CKontrolniObrPis};
    for (std::size_t i = 0; i < 2; ++i) {
        // The settings' own switch already asks for the step after every grade.
        boxes[i]->setChecked(EditorSettings.ZTretiObr == 1 || ContinueAfterGrade[i] != 0);
        boxes[i]->setEnabled(EditorSettings.ZTretiObr != 1);
    }
    if (form.ShowModal() != 1 || EditorSettings.ZTretiObr == 1)
        return;
    for (std::size_t i = 0; i < 2; ++i)
        ContinueAfterGrade[i] = boxes[i]->isChecked() ? 1 : 0;
}
