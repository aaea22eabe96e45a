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
        const bool startButton = label == start.StartDT || label == start.StartUceni || label == start.StartUprava
            || label == start.StartInternet;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (startButton)
                editor_->StartButtonState(label, kPressed);
            if (label == editor_->StahujDatabZWebu)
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
            if (label == start.StartUceni && NastaveniZkouseni_NEW)
                NastaveniZkouseni_NEW->SetStartHovered(false); // the pop-up fades unless hovered itself
            // The hover hints go with the pointer, not to stay over the next screen.
            if (label == start.StartDT && BalloonDailyTraining)
                BalloonDailyTraining->Release();
            if (label == start.StartUceni && BalloonStudy)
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
        if (label == start.StartDT)
            editor_->StartDTClick();
        else if (label == start.StartUceni)
            editor_->StartUceniClick();
        else if (label == start.StartUprava)
            editor_->StartUpravaClick();
        else if (label == start.StartInternet)
            editor_->StartInternetClick();
        else if (label == editor_->Label4)
            editor_->Label4Click();
        else if (label == editor_->DatabaseList.pisteRediteli)
            editor_->pisteRediteliClick();
        else if (label == editor_->StahujDatabZWebu)
            editor_->StahujDatabZWebuClick();
    }

    void Enter(QLabel* label, bool startButton)
    {
        if (startButton)
            editor_->StartButtonState(label, kHot);
        const TTestStartScreen& start = editor_->TestStart;
        const bool balloons = EditorSettings.HintBalloons == 1;
        if (label == start.StartDT && balloons && BalloonDailyTraining) {
            // The count the panel shows, worked out as the balloon appears.
            const int due = Session->DueCount();
            const QString text =
                due > 0 ? UiTexts::ThereAre + QStringLiteral(" ") + DueCountText(due) : UiTexts::NoCardsDueToday;
            const QPoint at = label->mapToGlobal(QPoint(label->width(), label->height() / 2));
            BalloonDailyTraining->Place(at.x(), at.y(), 260, text, 180, true);
            BalloonDailyTraining->Appear();
        } else if (label == start.StartUceni) {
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
        else if (label == editor_->DatabaseList.pisteRediteli)
            mq::HelpBar(UiTexts::FeedbackHint);
        else if (label == editor_->StahujDatabZWebu)
            mq::HelpBar(UiTexts::SearchLinkHint);
    }

    TFEditor* editor_;
};

// A mouse press on the poll text opens the advertisement's link.
class PollMouse : public QObject {
public:
    explicit PollMouse(TFEditor* editor) : QObject(editor), editor_(editor) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            editor_->setFocus();
            editor_->otevriReklamLink();
        }
        return false;
    }

private:
    TFEditor* editor_;
};

} // namespace

QString TFEditor::SiteAddress() { return LoadServerAddress().Site; }

void TFEditor::SetUpStartPanel()
{
    StahujDatabZWebu = new QLabel(this);
    StahujDatabZWebu->setObjectName(QStringLiteral("StahujDatabZWebu"));
    StahujDatabZWebu->setText(UiTexts::SearchLinkCaption + UiTexts::WebSiteName);
    StahujDatabZWebu->hide();
    if (PaintEngine)
        PaintEngine->Controls().SearchLink = StahujDatabZWebu; // the start board shows it
    auto* mouse = new PanelMouse(this);
    for (QLabel* label : {TestStart.StartDT, TestStart.StartUceni, TestStart.StartUprava, TestStart.StartInternet,
                          Label4, DatabaseList.pisteRediteli, StahujDatabZWebu}) {
        label->setAttribute(Qt::WA_Hover);
        label->installEventFilter(mouse);
    }
    Anketa->viewport()->installEventFilter(new PollMouse(this));
    for (int k = 0; k < 6; ++k)
        connect(ANKETNI[k], &QPushButton::clicked, this, [this, k] { ANKETNIClick(k + 1); });
    connect(POKRACUJPOREKLAME, &QPushButton::clicked, this, [this] { POKRACUJPOREKLAMEClick(); });
}

void TFEditor::StartButtonState(QLabel* button, int state)
{
    if (!PaintEngine)
        return;
    QLabel* const order[] = {TestStart.StartDT, TestStart.StartUceni, TestStart.StartInternet, TestStart.StartUprava};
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
    if (StartWhenBuilt) {
        StartWhenBuilt = 0;
        QApplication::restoreOverrideCursor();
    }
    StartButtonPressed = 1;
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
        if (!StartWhenBuilt) {
            StartWhenBuilt = 1;
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        return;
    }
    if (EditorSeams.TestQueueCount() <= 0)
        return;
    if (PaintEngine && PaintEngine->LayoutMode != 2) {
        PaintEngine->LayoutOpenDatabase(2);
        return;
    }
    EditorSeams.HideTestOptions();
    StartButtonPressed = 1;
    // The test of the picked folders, as built with the options of the pop-up
    // (the repeat-after choice of the old pick screen starts at "2").
    if (Reklama)
        Reklama->ByteC = 1; // the first test was started: the first-use blink ends
    TitleBeforeTest = window()->windowTitle();
    StartDrill();
}

void TFEditor::TestBuilt()
{
    if (!StartWhenBuilt)
        return;
    StartWhenBuilt = 0;
    QApplication::restoreOverrideCursor();
    if (Screen == TEditorScreen::TestPick)
        StartUceniClick();
}

void TFEditor::StartUpravaClick()
{
    if (StartWhenBuilt) {
        StartWhenBuilt = 0;
        QApplication::restoreOverrideCursor();
    }
    EditorSeams.StopTestBuilder();
    mq::ProcessMessages();
    NastavVzhled(TEditorScreen::CardList);
    for (QWidget* legacy :
         {static_cast<QWidget*>(TestStart.ListView3), static_cast<QWidget*>(TestStart.Zkousej),
          static_cast<QWidget*>(TestStart.BtnDailyTraining), static_cast<QWidget*>(TestStart.BtnEditDrill)})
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

void TFEditor::otevriReklamLink()
{
    if (CurrentAdLink.size() > 2)
        mq::OpenWebAddress(CurrentAdLink);
}

void TFEditor::ANKETNIClick(int k)
{
    if (k < 1 || k > 6 || !Reklama)
        return;
    Reklama->AnswerPoll(PollAnswerCodes[std::size_t(k - 1)], 0, 0);
    Reklama->CountRun();
    if (Screen == TEditorScreen::SelfGradedDrill || Screen == TEditorScreen::WrittenDrill)
        NastavVzhled(Screen, TTestStep::Question);
}

void TFEditor::POKRACUJPOREKLAMEClick()
{
    if (!Reklama)
        return;
    Reklama->AnswerPoll(0, 0, 0);
    Reklama->CountRun();
    if ((Screen == TEditorScreen::SelfGradedDrill && SubMode == TTestStep::Answer)
        || (Screen == TEditorScreen::WrittenDrill && SubMode > TTestStep::Question))
        NastavVzhled(Screen, TTestStep::Question);
}

void TFEditor::ShowPollPanel(bool isPoll, int index)
{
    if (!Reklama)
        return;
    const std::vector<rReklamaVSouboru>& items = isPoll ? Reklama->Polls : Reklama->Ads;
    if (index < 0 || index >= int(items.size()))
        return;
    const rReklamaVSouboru& r = items[std::size_t(index)];
    Reklama->SelectedIsPoll = isPoll;
    Reklama->SelectedIndex = index;
    QStringList lines;
    CurrentAdLink.clear();
    for (const QString& text : r.Texts) {
        // A link line reads " [caption]address]": the caption is shown, the
        // address opened on a click.
        const qsizetype open = text.indexOf(u'[');
        const qsizetype mid = open >= 0 ? text.indexOf(u']', open) : -1;
        const qsizetype end = mid >= 0 ? text.indexOf(u']', mid + 1) : -1;
        if (end > mid && mid > open && open >= 0) {
            lines << text.mid(open + 1, mid - open - 1);
            CurrentAdLink = text.mid(mid + 1, end - mid - 1);
        } else if (!text.isEmpty()) {
            lines << text;
        }
    }
    Anketa->setPlainText(lines.join(u'\n'));
    const int options = isPoll ? std::min<int>(r.OptionCount, 6) : 0;
    for (int k = 0; k < 6; ++k) {
        ANKETNI[k]->setText(k < options ? r.Options[std::size_t(k)] : QString());
        ANKETNI[k]->setVisible(k < options);
        PollAnswerCodes[std::size_t(k)] = static_cast<quint8>(k + 1);
    }
    POKRACUJPOREKLAME->setVisible(!isPoll);
}

bool TFEditor::PickAdvertisement()
{
    for (const bool isPoll : {true, false}) {
        const std::vector<rReklamaVSouboru>& items = isPoll ? Reklama->Polls : Reklama->Ads;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].DayAnswered == 0) {
                ShowPollPanel(isPoll, int(i));
                return true;
            }
        }
    }
    return false;
}

QString TFEditor::AdvertisementLine() const
{
    const std::vector<rReklamaVSouboru>& items = Reklama->SelectedIsPoll ? Reklama->Polls : Reklama->Ads;
    const rReklamaVSouboru& r = items.at(std::size_t(Reklama->SelectedIndex));
    // The link line keeps its markup, so that the ad line opens it too.
    QString line = r.Texts[0];
    for (std::size_t i = 1; i < r.Texts.size(); ++i)
        if (r.Texts[i].contains(u'[') && r.Texts[i].count(u']') >= 2)
            line += r.Texts[i];
    return line;
}

void TFEditor::HidePollPanel()
{
    Anketa->hide();
    for (TShapeButton* button : ANKETNI)
        button->hide();
    POKRACUJPOREKLAME->hide();
}

void TFEditor::ShowPollStep()
{
    for (QWidget* w : std::initializer_list<QWidget*>{Drill.MZKC, Drill.MZKA, Drill.MPisZKC, Drill.MPisZKA, DrillBar})
        w->hide();
    if (PaintEngine && PaintEngine->Controls().LearningBar)
        PaintEngine->Controls().LearningBar->hide();
    if (BoxVocabulary) {
        BoxVocabulary->DeactivateAll();
        BoxVocabulary->ShowBoxes();
    }
    const bool isPoll = Reklama->SelectedIsPoll;
    const std::vector<rReklamaVSouboru>& items = isPoll ? Reklama->Polls : Reklama->Ads;
    const int options = isPoll ? std::min<int>(items.at(std::size_t(Reklama->SelectedIndex)).OptionCount, 6) : 0;
    // The panel fills the work area above the status bar: the text on top,
    // the answers under it in two columns, or the one button that goes on.
    const int bottom = height() - (StatusBar1->isVisible() ? StatusBar1->height() : 0) - 10;
    const int w = width() - 20;
    const int rows = isPoll ? std::max(1, (options + 1) / 2) : 1;
    const int buttonsTop = bottom - rows * 38;
    Anketa->setGeometry(10, 10, w, std::max(40, buttonsTop - 18));
    Anketa->show();
    Anketa->raise();
    if (isPoll) {
        const int half = (w - 8) / 2;
        for (int k = 0; k < options; ++k) {
            ANKETNI[k]->setGeometry(10 + (k % 2) * (half + 8), buttonsTop + (k / 2) * 38, half, 32);
            ANKETNI[k]->show();
            ANKETNI[k]->raise();
        }
        FocusIfVisible(ANKETNI[0]);
    } else {
        POKRACUJPOREKLAME->setGeometry((width() - 180) / 2, buttonsTop, 180, 32);
        POKRACUJPOREKLAME->show();
        POKRACUJPOREKLAME->raise();
        FocusIfVisible(POKRACUJPOREKLAME);
    }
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
