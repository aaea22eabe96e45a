// The screen switch and the drill, driven through the work form's real
// controls on the offscreen platform: the step sequences of both drill
// screens, grading by buttons and keys, the end of a run, the pick screen's
// start, the navigation bar's save guard and the test options.
#include "RunningProgram.h"
#include "ShownWindows.h"
#include "app/dialogs/UDialog_NavratNaDatabazi.h"
#include "app/dialogs/UInfoBoards.h"
#include "app/dialogs/UMessageForms.h"
#include "app/dialogs/USettings.h"
#include "app/editor/CardListModel.h"
#include "app/editor/EditorSettings.h"
#include "app/editor/UEditor.h"
#include "app/editor/UMenuZk.h"
#include "app/editor/UNastaveniZkouseni_NEW.h"
#include "app/editor/UNavigacni.h"
#include "app/editor/UNavigacni_New.h"
#include "app/layout/UBoxVocabulary.h"
#include "app/layout/Upaint.h"
#include "app/online/uAktualizaceReklamyDialog.h"
#include "app/session/DatabaseSession.h"
#include "app/shell/ProgramForms.h"
#include "app/shell/ProgramObjects.h"
#include "app/shell/UMain.h"
#include "app/tree/FormStrom.h"
#include "common/Days.h"
#include "common/Messages.h"
#include "common/Random.h"
#include "platform/HotKeys.h"
#include "store/UDman.h"
#include "store/UReklama.h"
#include "store/UZkouseni.h"
#include "store/uloc.h"
#include "support/TestSupport.h"
#include "widgets/ALabel.h"
#include "widgets/ShapeButton.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <tuple>

namespace {

using mqtest::TempWorkDir;
constexpr int kToday = 46000;

// Runs `act` on the dialog once a modal one of its kind is up. The code before
// it may pump events, so it looks again until the dialog shows; one that never
// does fails the test, and a dialog of another kind is cancelled.
template <class D> void WhenModal(std::function<void(D*)> act, int tries = 200)
{
    QTimer::singleShot(tries == 200 ? 0 : 5, [act, tries] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = dynamic_cast<D*>(modal)) {
            act(dialog);
            return;
        }
        if (modal)
            modal->close();
        if (tries > 0)
            WhenModal<D>(act, tries - 1);
        else
            ADD_FAILURE() << "the dialog never showed";
    });
}

class Drill : public RunningProgram {
protected:
    void SetUp() override
    {
        mq::SetRandomSource([](int) { return 0; });
        RunningProgram::SetUp();
    }

    void OpenCards(int count, int state = 0, int due = 0)
    {
        DMan->Header.Name = QStringLiteral("Words");
        const int node = Fstrom->Tree.NewRootBranch(QStringLiteral("Animals"));
        path_ = Fstrom->Tree.PathOf(node);
        for (int i = 0; i < count; ++i) {
            TVocabulary c;
            c.Question = QStringLiteral("q%1").arg(i);
            c.Answer = QStringLiteral("a%1").arg(i);
            c.BranchPath = path_;
            c.LearningState = std::uint8_t(state);
            const int at = DMan->AddWord(c);
            if (due) {
                DMan->CardTable[std::size_t(at)].DueDay = due;
                DMan->CardTable[std::size_t(at)].TimesTested = 1;
                DMan->CardTable[std::size_t(at)].LastTestDay = due - 3;
                DMan->CardTable[std::size_t(at)].KnowledgeLevel = 9000;
            }
        }
        DatabaseOpen = 1;
        FEditor->DueTodayCount = DMan->CountDueWords();
        FEditor->NastavVzhled(TEditorScreen::CardList);
    }

    // The test queue as the pick tree's build leaves it: the folder's new cards.
    // The pick screen comes first: entering it starts a new pick, with nothing queued.
    void BuildTest()
    {
        if (FEditor->Screen != TEditorScreen::TestPick)
            FEditor->NastavVzhled(TEditorScreen::TestPick);
        TestOptions.OnlyNew = 1;
        Fstrom->PickMouseUp(0, Qt::NoModifier);
        Fstrom->Timer_ZkouseniTimer();
    }

    // The pick screen with a type and a repeat-after choice, then the study slide's Start.
    void StartTest(int type = 1)
    {
        if (FEditor->Screen != TEditorScreen::TestPick)
            FEditor->NastavVzhled(TEditorScreen::TestPick);
        QTest::mouseClick(FEditor->TestStart.IZk(type - 1), Qt::LeftButton);
        FEditor->TestStart.FrMenuZk()->C1->setCurrentIndex(0);
        // The type decides what the picks are built into; the user's Start
        // comes once that build is done.
        Fstrom->Timer_ZkouseniTimer();
        QTest::mouseClick(FEditor->TestStart.StartUceni(), Qt::LeftButton);
    }

    std::pair<int, int> Step() const { return {int(FEditor->Screen), int(FEditor->SubMode)}; }
    const TVocabulary& Card(int i) const { return DMan->CardTable[std::size_t(i)]; }

    mq::ScopedClock clock_{kToday + 0.5};
    TBranchPath path_{};
};

TEST_F(Drill, SelfGradedStepsByButtonsAndKeys)
{
    OpenCards(3);
    BuildTest();
    StartTest();
    TDrillScreen& d = FEditor->Drill;
    // The start builds both layouts once and ends on the first question.
    EXPECT_EQ(Step(), std::make_pair(4, 1));
    EXPECT_EQ(d.MZKC()->toPlainText(), QStringLiteral("q0"));
    EXPECT_TRUE(d.BtnZobrazOdpoved()->isVisible());
    EXPECT_EQ(FMain->windowTitle(), QStringLiteral("Words - Memoquill PC - Remaining: 3"));
    EXPECT_EQ(Reklama->Counter9, 1u);

    struct Action {
        const char* what;
        std::function<void()> act;
        std::pair<int, int> step;
        QString question;
    };
    const Action script[] = {
        {"show answer button", [&] { QTest::mouseClick(d.BtnZobrazOdpoved(), Qt::LeftButton); }, {4, 2}, "q0"},
        {"grade 1 button", [&] { QTest::mouseClick(d.BZnalost1(), Qt::LeftButton); }, {4, 1}, "q1"},
        {"any key shows the answer", [&] { QTest::keyClick(d.BtnZobrazOdpoved(), Qt::Key_X); }, {4, 2}, "q1"},
        {"key c grades 3", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_C); }, {4, 1}, "q2"},
        {"space shows", [&] { QTest::keyClick(d.BtnZobrazOdpoved(), Qt::Key_Space); }, {4, 2}, "q2"},
        {"key 2 grades 2", [&] { QTest::keyClick(d.BZnalost2(), Qt::Key_2); }, {4, 1}, "q1"},
    };
    for (const Action& a : script) {
        SCOPED_TRACE(a.what);
        a.act();
        EXPECT_EQ(Step(), a.step);
        EXPECT_EQ(d.MZKC()->toPlainText(), a.question);
    }
    // q0 known, q2 partly known: learnt and scheduled; q1 not known comes again.
    EXPECT_EQ(Card(0).LearningState, 2);
    EXPECT_EQ(Card(0).TimesTested, 1);
    EXPECT_GT(Card(0).DueDay, kToday);
    EXPECT_EQ(Card(2).LearningState, 2);
    EXPECT_EQ(Card(1).LearningState, 0);
    EXPECT_EQ(Reklama->GradeLog, QStringLiteral("ACB"));
    EXPECT_EQ(Reklama->GradeSum1, 1u);
    EXPECT_EQ(Reklama->GradeSum2, 2u);
    EXPECT_EQ(Reklama->GradeSum3, 3u);
    EXPECT_EQ(FEditor->Drill.GradedCount(), 3);
    EXPECT_EQ(FEditor->Drill.LastGradeButton(), 2);
}

// "Don't type answers" after the written drill moved on: the answer shown is
// under its own card's question, not under the one asked before the switch.
TEST_F(Drill, LeavingTypedAnswersShowsTheAnswerUnderItsOwnQuestion)
{
    OpenCards(3);
    BuildTest();
    StartTest();
    TDrillScreen& d = FEditor->Drill;
    ASSERT_EQ(d.MZKC()->toPlainText(), QStringLiteral("q0"));
    FEditor->PrepniTypZkouseniClick();
    ASSERT_EQ(Step(), std::make_pair(5, 1));
    d.MPisZKA()->selectAll();
    QTest::keyClicks(d.MPisZKA(), QStringLiteral("a0"));
    QTest::keyClick(d.MPisZKA(), Qt::Key_Return);
    ASSERT_EQ(Step(), std::make_pair(5, 3));
    FEditor->BZnalostClick(1);
    ASSERT_EQ(Step(), std::make_pair(5, 1));
    ASSERT_EQ(d.MPisZKC()->toPlainText(), QStringLiteral("q1"));
    QTest::mouseClick(d.VypniPisemneZkouseni(), Qt::LeftButton);
    ASSERT_EQ(Step(), std::make_pair(4, 2));
    EXPECT_EQ(d.MZKC()->toPlainText(), QStringLiteral("q1"));
    EXPECT_EQ(d.MZKA()->toPlainText(), QStringLiteral("a1"));
}

// "Type answers" leads straight to the typed answer: the help line asks for
// it, not for the card editor's Tab key.
TEST_F(Drill, TypeAnswersAsksForTheAnswerInTheHelpLine)
{
    OpenCards(2);
    BuildTest();
    StartTest();
    TDrillScreen& d = FEditor->Drill;
    QTest::mouseClick(d.PrepniTypZkouseni(), Qt::LeftButton);
    ASSERT_EQ(Step(), std::make_pair(5, 1));
    ASSERT_TRUE(d.MPisZKA()->hasFocus());
    EXPECT_EQ(FMain->HelpLabel->Caption(), UiTexts::HelpWriteTheAnswer + " ");
}

TEST_F(Drill, WrittenStepsRightWrongAndEmpty)
{
    OpenCards(3);
    BuildTest();
    StartTest();
    TDrillScreen& d = FEditor->Drill;
    FEditor->PrepniTypZkouseniClick();
    EXPECT_EQ(Step(), std::make_pair(5, 1));
    EXPECT_EQ(d.MPisZKA()->toPlainText(), QStringLiteral(" ... "));

    struct Answer {
        const char* typed;
        int step;       // 3 right, 4 wrong
        int grade;      // the button pressed afterwards
        int stateAfter; // of the card asked
    };
    const Answer answers[] = {{"A0", 3, 1, 2}, {"a9", 4, 3, 0}, {"", 4, 3, 0}};
    int asked[3] = {0, 1, 2};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(answers[i].typed);
        EXPECT_EQ(d.MPisZKC()->toPlainText(), QStringLiteral("q%1").arg(asked[i]));
        d.MPisZKA()->setPlainText(QString::fromLatin1(answers[i].typed));
        QTest::keyClick(d.MPisZKA(), Qt::Key_Return);
        EXPECT_EQ(Step(), std::make_pair(5, answers[i].step));
        EXPECT_TRUE(d.MPisZKA()->isReadOnly());
        if (answers[i].step == 4) {
            EXPECT_EQ(d.MPisZKA()->toPlainText(),
                      QString::fromLatin1(answers[i].typed) + QStringLiteral("\na%1").arg(asked[i]));
        }
        EXPECT_EQ(QApplication::focusWidget(), answers[i].step == 3 ? d.BZnalost1() : d.BZnalost3());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_EQ(Step(), std::make_pair(5, 1));
        EXPECT_EQ(Card(asked[i]).LearningState, answers[i].stateAfter);
        EXPECT_EQ(Card(asked[i]).TimesTested, 1);
    }
}

TEST_F(Drill, ContinueScreenAppliesTheGradeOnlyOnContinue)
{
    EditorSettings.ZTretiObr = 1;
    OpenCards(2);
    BuildTest();
    StartTest();
    TDrillScreen& d = FEditor->Drill;
    QTest::mouseClick(d.BtnZobrazOdpoved(), Qt::LeftButton);
    QTest::mouseClick(d.BZnalost1(), Qt::LeftButton);
    EXPECT_EQ(Step(), std::make_pair(4, 6));
    EXPECT_EQ(Card(0).TimesTested, 0); // only previewed
    EXPECT_TRUE(d.Pokracuj()->isVisible());
    EXPECT_TRUE(FEditor->Drill.StatusPanel(2)->text().endsWith(QStringLiteral("1x")));
    QTest::mouseClick(d.BZnalost1(), Qt::LeftButton); // not a second grade
    QTest::keyClick(d.Pokracuj(), Qt::Key_Space);
    EXPECT_EQ(Step(), std::make_pair(4, 1));
    EXPECT_EQ(Card(0).TimesTested, 1);
    EXPECT_EQ(FEditor->Drill.GradedCount(), 1);
    EXPECT_EQ(Reklama->GradeLog, QStringLiteral("A"));
}

// The drill's own options button: the continue step after a grade asked for
// one method holds for that method's drills for the rest of the run; while the
// settings ask for it everywhere, the boxes say so and cannot be changed.
TEST_F(Drill, DrillOptionsAskForTheContinueStepOfOneMethod)
{
    const struct {
        const char* name;
        bool settings; // the settings' own switch
        bool written;  // the drill's method
        bool tickSelf; // the boxes as the user leaves them
        bool tickWritten;
        bool waits; // the grade waits for Continue
    } cases[] = {
        {"self-graded asked, self-graded drill", false, false, true, false, true},
        {"written asked, self-graded drill", false, false, false, true, false},
        {"written asked, written drill", false, true, false, true, true},
        {"the settings ask for both", true, true, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        EditorSettings.ZTretiObr = c.settings ? 1 : 0;
        OpenCards(2);
        BuildTest();
        StartTest();
        TDrillScreen& d = FEditor->Drill;
        if (c.written)
            QTest::mouseClick(d.PrepniTypZkouseni(), Qt::LeftButton);
        QWidget* options = FEditor->TestStart.BtnEditDrill();
        ASSERT_TRUE(options->isVisible());
        WhenModal<TFSettings>([&c](TFSettings* form) {
            EXPECT_EQ(form->CKontrolniObr->isChecked(), c.settings);
            EXPECT_EQ(form->CKontrolniObr->isEnabled(), !c.settings);
            if (!c.settings) {
                form->CKontrolniObr->setChecked(c.tickSelf);
                form->CKontrolniObrPis->setChecked(c.tickWritten);
            }
            QTest::mouseClick(form->Ok, Qt::LeftButton);
        });
        QTest::mouseClick(options, Qt::LeftButton);
        EXPECT_EQ(ShownWindow<TFSettings>(), nullptr);
        if (c.written) {
            d.MPisZKA()->setPlainText(QStringLiteral("a0"));
            QTest::keyClick(d.MPisZKA(), Qt::Key_Return);
        } else {
            QTest::mouseClick(d.BtnZobrazOdpoved(), Qt::LeftButton);
        }
        QTest::mouseClick(d.BZnalost1(), Qt::LeftButton);
        EXPECT_EQ(d.Pokracuj()->isVisible(), c.waits);
        EXPECT_EQ(Card(0).TimesTested, c.waits ? 0 : 1);
    }
    EditorSettings.ZTretiObr = 0;
}

// The end of a run as the user meets it: the last card graded, or the only
// card of the test deleted before any grade, when the message names what the
// test's type found none of.
TEST_F(Drill, EndOfRunMessages)
{
    const struct {
        const char* name;
        int type;
        int state;   // of the folder's one card
        bool graded; // else deleted while asked
        QString message;
    } cases[] = {
        {"new deleted", 1, 0, false, QStringLiteral("There are no new flashcards in this folder.")},
        {"learnt deleted", 2, 2, false, QStringLiteral("There are no learnt before flashcards in this folder.")},
        {"range deleted", 3, 2, false,
         QStringLiteral("There are no learnt before flashcards in this folder with selected knowledge range.")},
        {"all graded", 1, 0, true,
         QStringLiteral("Congratulations! You have perused all flashcards from selected folders.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        mq::PreparedAnswers answers;
        OpenCards(1, c.state, c.state == 2 ? kToday + 5 : 0);
        BuildTest();
        StartTest(c.type);
        ASSERT_EQ(Step(), std::make_pair(4, 1));
        if (c.graded) {
            QTest::mouseClick(FEditor->Drill.BtnZobrazOdpoved(), Qt::LeftButton);
            QTest::mouseClick(FEditor->Drill.BZnalost1(), Qt::LeftButton);
        } else {
            answers.push(mq::IdYes); // "Delete this flashcard?"
            FMain->Smazslovicko1->trigger();
        }
        ASSERT_FALSE(answers.asked().empty());
        EXPECT_EQ(answers.asked().back().text, c.message);
        EXPECT_EQ(answers.asked().back().caption, QStringLiteral("Info"));
        EXPECT_EQ(FEditor->Screen, TEditorScreen::TestPick); // the open database's layout, not a drill
        EXPECT_TRUE(FNavigacni->isVisible());
        EXPECT_FALSE(FMain->PrekryvaciPanel->isVisible());
    }
}

// The study slide's Start, clicked or Enter pressed, checks what a test needs
// and says what is missing; the pick screen stays. With everything there,
// Enter starts the test as the click does.
TEST_F(Drill, StartSaysWhatStopsTheTest)
{
    enum class Missing { Folders, Type, AdStock };
    const struct {
        const char* name;
        Missing missing;
        bool enter;
        QString text;
        QString caption;
    } cases[] = {
        {"no folder, clicked", Missing::Folders, false, QStringLiteral("No folder selected."), QStringLiteral("Info")},
        {"no folder, Enter", Missing::Folders, true, QStringLiteral("No folder selected."), QStringLiteral("Info")},
        {"no type, clicked", Missing::Type, false, UiTexts::ChooseTestType, QStringLiteral("     Nekompletni zadani")},
        {"no type, Enter", Missing::Type, true, UiTexts::ChooseTestType, QStringLiteral("     Nekompletni zadani")},
        {"no advertisement in stock", Missing::AdStock, false, {}, {}},
    };
    const auto start = [](bool enter) {
        if (enter) {
            // The key goes where the focus is, as a real one does.
            QApplication::setActiveWindow(FMain);
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : FMain, Qt::Key_Return);
        } else {
            QTest::mouseClick(FEditor->TestStart.StartUceni(), Qt::LeftButton);
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        mq::PreparedAnswers answers;
        if (c.missing == Missing::Folders) {
            DMan->Header.Name = QStringLiteral("Empty");
            DatabaseOpen = 1;
            FEditor->NastavVzhled(TEditorScreen::CardList);
            QTest::mouseClick(FNavigacni->ICOVyberZk, Qt::LeftButton);
        } else {
            OpenCards(2);
            BuildTest();
            if (c.missing == Missing::AdStock) {
                QTest::mouseClick(FEditor->TestStart.IZk(0), Qt::LeftButton);
                Fstrom->Timer_ZkouseniTimer();
                Reklama->AdsEnabled = 1;
                Reklama->Ads.clear(); // none left to show
            }
        }
        ASSERT_EQ(FEditor->Screen, TEditorScreen::TestPick);
        start(c.enter);
        EXPECT_EQ(FEditor->Screen, TEditorScreen::TestPick);
        if (c.missing == Missing::AdStock) {
            EXPECT_TRUE(answers.asked().empty());
            EXPECT_NE(ShownWindow<TAktualizaceReklamy>(), nullptr);
            continue;
        }
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].text, c.text);
        EXPECT_EQ(answers.asked()[0].caption, c.caption);
        EXPECT_TRUE(FNavigacni->isVisible());
    }
    // The options frame off screen keeps the rows of each type.
    QTest::mouseClick(FEditor->TestStart.IZk(2), Qt::LeftButton);
    EXPECT_FALSE(FEditor->TestStart.FrMenuZk()->l2->isVisibleTo(FEditor->TestStart.FrMenuZk())); // no random-order row
    EXPECT_TRUE(FEditor->TestStart.FrMenuZk()->c2->isVisibleTo(FEditor->TestStart.FrMenuZk()));
    QTest::mouseClick(FEditor->TestStart.IZk(0), Qt::LeftButton);
    Fstrom->Timer_ZkouseniTimer();
    // With the stock there, Enter starts.
    ShownWindow<TAktualizaceReklamy>()->close();
    Reklama->AdsEnabled = 0;
    start(true);
    EXPECT_EQ(Step(), std::make_pair(4, 1));
}

TEST_F(Drill, DailyPracticeOffersTheDueCardsAndEndsWithTheIconOff)
{
    OpenCards(2, 2, kToday - 1);
    EXPECT_EQ(FEditor->DueTodayCount, 2);
    EXPECT_TRUE(FNavigacni->Allowed(TFNavigacni::kDt));
    FNavigacni->IcodtMouseUp();
    EXPECT_EQ(Step(), std::make_pair(4, 1));
    EXPECT_EQ(FEditor->DailyPracticeRunning, 1);
    EXPECT_EQ(Reklama->Counter8, 1u);
    EXPECT_EQ(Zkouseni->QueueLength(), 2);
    QTest::keyClick(FEditor->Drill.BtnZobrazOdpoved(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
    EXPECT_EQ(FEditor->DueTodayCount, 1); // counted after the grade
    EXPECT_TRUE(answers_.asked().empty());
    QTest::keyClick(FEditor->Drill.BtnZobrazOdpoved(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].text, QStringLiteral("You have managed all \"Daily training\" planned for today."));
    EXPECT_EQ(FEditor->DueTodayCount, 0);
    EXPECT_EQ(FEditor->DailyPracticeRunning, 0);
    EXPECT_FALSE(FNavigacni->Allowed(TFNavigacni::kDt));
    EXPECT_GT(Card(0).DueDay, kToday);
    EXPECT_GT(Card(1).DueDay, kToday);
    // Nothing due: the icon does nothing.
    FNavigacni->IcodtMouseUp();
    EXPECT_EQ(FEditor->Screen, TEditorScreen::TestPick);
}

// The memos follow their boxes through any resize of the main window: a
// window made small and large again shows the texts as before, for this card,
// the next one and the card editor.
TEST_F(Drill, ShrinkingAndEnlargingTheWindowKeepsTheTextsShown)
{
    const auto resize = [](int w, int h) {
        FMain->resize(w, h);
        QApplication::processEvents();
    };
    const auto shown = [](QTextEdit* memo) {
        // The memo is inside its box, below its header, as high as its text.
        const QRect box = memo->parentWidget()->rect();
        return memo->isVisible() && memo->height() > 0 && box.contains(memo->geometry());
    };
    resize(1000, 700);
    OpenCards(2, 2, kToday - 1);
    FNavigacni->IcodtMouseUp();
    QApplication::processEvents();
    QTextEdit* question = FEditor->Drill.MZKC();
    const QString first = question->toPlainText();
    ASSERT_TRUE(first == QStringLiteral("q0") || first == QStringLiteral("q1")) << first.toStdString();
    ASSERT_TRUE(shown(question));
    const QRect before = question->geometry();
    resize(530, 400);
    resize(1000, 700);
    EXPECT_TRUE(shown(question));
    EXPECT_EQ(question->geometry(), before);

    resize(530, 400);
    QTest::keyClick(FEditor->Drill.BtnZobrazOdpoved(), Qt::Key_Space);
    resize(1000, 700);
    EXPECT_TRUE(shown(FEditor->Drill.MZKA()));
    EXPECT_EQ(FEditor->Drill.MZKA()->toPlainText(), QString(first).replace(QLatin1Char('q'), QLatin1Char('a')));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
    QApplication::processEvents();
    EXPECT_EQ(question->toPlainText(), first == QStringLiteral("q0") ? QStringLiteral("q1") : QStringLiteral("q0"));
    EXPECT_TRUE(shown(question));
    EXPECT_EQ(question->geometry(), before);

    // The card editor's memos, a text of three lines among them.
    FNavigacni->ICOKrizekMouseUp();
    FEditor->NastavVzhled(TEditorScreen::NewCard);
    QApplication::processEvents();
    QTextEdit* card = FEditor->CardEdit.MCesky();
    card->setPlainText(QStringLiteral("one\ntwo\nthree"));
    QApplication::processEvents();
    ASSERT_TRUE(shown(card));
    const QRect edited = card->geometry();
    EXPECT_GT(edited.height(), 3 * card->fontMetrics().lineSpacing());
    resize(530, 400);
    resize(1000, 700);
    EXPECT_TRUE(shown(card));
    EXPECT_EQ(card->geometry(), edited);
}

// A Daily practice left for the pick screen is over: a test of new cards
// started there runs as a test, whatever its options.
TEST_F(Drill, ATestAfterAnAbandonedDailyPracticeIsATest)
{
    TestOptions.Switch = 1;
    OpenCards(2, 2, kToday - 1);
    for (int i = 2; i < 4; ++i) {
        TVocabulary c;
        c.Question = QStringLiteral("q%1").arg(i);
        c.Answer = QStringLiteral("a%1").arg(i);
        c.BranchPath = path_;
        DMan->AddWord(c);
    }
    FEditor->DueTodayCount = DMan->CountDueWords();
    ASSERT_EQ(FEditor->DueTodayCount, 2);
    FNavigacni->IcodtMouseUp();
    ASSERT_EQ(FEditor->DailyPracticeRunning, 1);
    FNavigacni->ICOVyberZkMouseUp();
    EXPECT_EQ(FEditor->Screen, TEditorScreen::TestPick);
    EXPECT_EQ(FEditor->DailyPracticeRunning, 0);

    BuildTest();
    StartTest();
    ASSERT_EQ(Step(), std::make_pair(4, 1));
    EXPECT_EQ(FEditor->DailyPracticeRunning, 0);
    EXPECT_EQ(FEditor->Drill.MZKC()->toPlainText(), QStringLiteral("a2")); // the sides switched
    const auto dailyUses = Reklama->Counter2;
    for (int i = 0; i < 2; ++i) {
        FEditor->BtnZobrazOdpovedClick();
        FEditor->BZnalostClick(1);
    }
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].text, UiTexts::EndAllPerused);
    EXPECT_EQ(Reklama->Counter2, dailyUses); // not counted as a Daily practice
    EXPECT_EQ(FEditor->DueTodayCount, 2);
    EXPECT_TRUE(FNavigacni->Allowed(TFNavigacni::kDt));
}

// Line breaks typed in the card editor are stored as the card file keeps them,
// and an unchanged card with several lines or an empty side is never "unsaved".
TEST_F(Drill, TypedLineBreaksAreStoredAsPilcrowsAndAnUnchangedCardIsSaved)
{
    OpenCards(2);
    DMan->CardTable[0].Question = QStringLiteral("line one\u00B6line two");
    DMan->CardTable[0].Answer = QStringLiteral(" ");
    BuildTest();
    StartTest();
    ASSERT_EQ(Zkouseni->FrontIndex(), 0);
    FMain->Editujslovicko1->trigger();
    ASSERT_EQ(Step(), std::make_pair(3, 0));
    EXPECT_EQ(FEditor->CardEdit.MCesky()->toPlainText(), QStringLiteral("line one\nline two"));
    EXPECT_TRUE(FEditor->CardEdit.MAnglicky()->toPlainText().isEmpty());
    ASSERT_FALSE(FNavigacni->CardUnsaved());
    QTest::mouseClick(FNavigacni->ICOKrizek, Qt::LeftButton);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::SelfGradedDrill);
    EXPECT_TRUE(answers_.asked().empty());

    // Edited: the save guard stores the texts with pilcrows, the table and the
    // test's own copy alike.
    FMain->Editujslovicko1->trigger();
    FEditor->CardEdit.MCesky()->setPlainText(QStringLiteral("line one\nline two\nthree"));
    bool asked = false;
    WhenModal<TDialog_UlozSlovicko>([&](TDialog_UlozSlovicko* d) {
        asked = true;
        QTest::mouseClick(d->Ano, Qt::LeftButton);
    });
    QTest::mouseClick(FNavigacni->ICOKrizek, Qt::LeftButton);
    EXPECT_TRUE(asked);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::SelfGradedDrill);
    EXPECT_EQ(Card(0).Question, QStringLiteral("line one\u00B6line two\u00B6three"));
    EXPECT_EQ(Card(0).Answer, QStringLiteral(" "));
    ASSERT_NE(Zkouseni->FrontCard(), nullptr);
    EXPECT_EQ(Zkouseni->FrontCard()->Question, Card(0).Question);
    FEditor->BtnZobrazOdpovedClick();
    FEditor->BZnalostClick(1);
    EXPECT_EQ(Card(0).Question, QStringLiteral("line one\u00B6line two\u00B6three"));
}

TEST_F(Drill, SwitchedSidesAskTheAnswerButNotInDailyPractice)
{
    TestOptions.Switch = 1;
    OpenCards(1);
    BuildTest();
    StartTest();
    EXPECT_EQ(FEditor->Drill.MZKC()->toPlainText(), QStringLiteral("a0"));
    FEditor->DailyPracticeRunning = 1;
    EXPECT_EQ(FEditor->SideText(1), QStringLiteral("q0"));
}

TEST_F(Drill, LeavingADrillWritesTheFrontBack)
{
    OpenCards(2);
    BuildTest();
    StartTest();
    FEditor->BtnZobrazOdpovedClick();
    FNavigacni->ICOKrizekMouseUp(); // a test goes back to the pick screen
    EXPECT_EQ(FEditor->Screen, TEditorScreen::TestPick);
    StartTest();
    FEditor->DailyPracticeRunning = 1;
    FNavigacni->ICOKrizekMouseUp(); // Daily practice to the card list
    EXPECT_EQ(FEditor->Screen, TEditorScreen::CardList);
    EXPECT_FALSE(FMain->PrekryvaciPanel->isVisible());
}

TEST_F(Drill, SaveGuardBeforeASwitchAsksTheSaveCardDialog)
{
    OpenCards(1);
    const struct {
        const char* name;
        std::function<void(TDialog_UlozSlovicko*)> act;
        TEditorScreen screenAfter;
        std::size_t cardsAfter;
    } cases[] = {
        {"yes", [](TDialog_UlozSlovicko* d) { QTest::mouseClick(d->Ano, Qt::LeftButton); }, TEditorScreen::TestPick, 2},
        {"no", [](TDialog_UlozSlovicko* d) { QTest::mouseClick(d->Ne, Qt::LeftButton); }, TEditorScreen::TestPick, 1},
        {"cancel", [](TDialog_UlozSlovicko* d) { QTest::mouseClick(d->Storno, Qt::LeftButton); },
         TEditorScreen::NewCard, 1},
        {"closed", [](TDialog_UlozSlovicko* d) { d->close(); }, TEditorScreen::NewCard, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        while (DMan->CardTable.size() > 1)
            DMan->DeleteWord(int(DMan->CardTable.size()) - 1);
        FEditor->NastavVzhled(TEditorScreen::NewCard);
        QTest::keyClicks(FEditor->CardEdit.MCesky(), QStringLiteral("typed"));
        QString asked;
        WhenModal<TDialog_UlozSlovicko>([&](TDialog_UlozSlovicko* d) {
            asked = d->windowTitle() + QLatin1Char('|') + d->Label1->text();
            c.act(d);
        });
        const quint8 switched = FNavigacni->DotazKUlozeni(1, TEditorScreen::TestPick);
        // A card saved on the way out is congratulated; the user reads the board.
        auto* board = ShownWindow<TTabuleSObrazkem>();
        EXPECT_EQ(board != nullptr, c.cardsAfter == 2);
        if (board)
            QTest::mouseClick(board->BOk, Qt::LeftButton);
        EXPECT_EQ(asked, QStringLiteral("Info|This flashcard is not saved. Do you want to save it?"));
        EXPECT_EQ(switched, c.screenAfter == TEditorScreen::TestPick ? 1 : 0);
        EXPECT_EQ(FEditor->Screen, c.screenAfter);
        EXPECT_EQ(DMan->CardTable.size(), c.cardsAfter);
        if (c.screenAfter == TEditorScreen::NewCard) {
            EXPECT_EQ(FEditor->CardEdit.MCesky()->toPlainText(), QStringLiteral("typed")); // still on screen
            EXPECT_EQ(FNavigacni->SelectedMode(), TFNavigacni::kSeznam);
        }
        FEditor->CardEdit.MCesky()->clear();
    }
    EXPECT_EQ(Card(1).Question, QStringLiteral("typed"));
    EXPECT_TRUE(answers_.asked().empty()); // the dialog, never a message box
    // Nothing typed: no question, the switch happens.
    FEditor->NastavVzhled(TEditorScreen::NewCard);
    EXPECT_EQ(FNavigacni->DotazKUlozeni(1, TEditorScreen::CardList), 1);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::CardList);
}

// The back arrow leaves a typed card only through the navigation bar's save
// guard, whether the card is new or the one being asked, edited from a drill.
TEST_F(Drill, BackArrowAsksBeforeLeavingATypedCard)
{
    const struct {
        const char* name;
        bool fromDrill;
        std::function<void(TDialog_UlozSlovicko*)> act;
        TEditorScreen screenAfter;
        bool stored;
    } cases[] = {
        {"new card, yes", false, [](TDialog_UlozSlovicko* d) { QTest::mouseClick(d->Ano, Qt::LeftButton); },
         TEditorScreen::CardList, true},
        {"new card, no", false, [](TDialog_UlozSlovicko* d) { QTest::mouseClick(d->Ne, Qt::LeftButton); },
         TEditorScreen::CardList, false},
        {"new card, cancel", false, [](TDialog_UlozSlovicko* d) { QTest::mouseClick(d->Storno, Qt::LeftButton); },
         TEditorScreen::NewCard, false},
        {"asked card, yes", true, [](TDialog_UlozSlovicko* d) { QTest::mouseClick(d->Ano, Qt::LeftButton); },
         TEditorScreen::SelfGradedDrill, true},
        {"asked card, cancel", true, [](TDialog_UlozSlovicko* d) { d->close(); }, TEditorScreen::EditCard, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        OpenCards(2);
        if (c.fromDrill) {
            BuildTest();
            StartTest();
            FMain->Editujslovicko1->trigger();
            ASSERT_EQ(FEditor->Screen, TEditorScreen::EditCard);
            FEditor->CardEdit.MCesky()->clear();
        } else {
            FEditor->NastavVzhled(TEditorScreen::NewCard);
        }
        if (FEditor->PaintEngine->LayoutMode != 5)
            FEditor->PaintEngine->LayoutCardEdit(c.fromDrill ? 3 : 1, 0);
        ASSERT_EQ(FEditor->PaintEngine->LayoutMode, 5);
        FEditor->CardEdit.MCesky()->setFocus();
        QTest::keyClicks(FEditor->CardEdit.MCesky(), QStringLiteral("souris"));
        FEditor->CardEdit.MAnglicky()->setPlainText(QStringLiteral("mouse"));
        bool asked = false;
        WhenModal<TDialog_UlozSlovicko>([&](TDialog_UlozSlovicko* d) {
            asked = true;
            c.act(d);
        });
        Navigacni_New->SipkaZpetUp();
        EXPECT_TRUE(asked);
        EXPECT_EQ(FEditor->Screen, c.screenAfter);
        bool found = false;
        for (const TVocabulary& card : DMan->CardTable)
            found = found || card.Question == QStringLiteral("souris");
        EXPECT_EQ(found, c.stored);
        if (IsCardEditing(c.screenAfter)) {
            EXPECT_EQ(FEditor->CardEdit.MCesky()->toPlainText(), QStringLiteral("souris")); // still on screen
        }
        EXPECT_TRUE(answers_.asked().empty());
    }
}

// Leaving the editor by closing the database, syncing, closing the window or
// exiting asks about a typed card too: Yes stores it before the way out goes
// on, Cancel stays on the card.
TEST_F(Drill, EveryWayOutOfATypedCardAsks)
{
    const struct {
        const char* name;
        std::function<void(mq::PreparedAnswers&)> leave;
        bool databaseSaved; // the way out saves the database (else the card stays in memory)
        bool endsProgram;
    } ways[] = {
        {"close database", [](mq::PreparedAnswers&) { FMain->Zavritdatabazi1->trigger(); }, true, false},
        {"close the window", [](mq::PreparedAnswers&) { FMain->close(); }, true, true},
        {"synchronize",
         [](mq::PreparedAnswers& a) {
             a.push(mq::IdNo); // not now: "close the database and start the synchronization?"
             FMain->SynchronizaceBluetooth1->trigger();
         },
         false, false},
        {"exit",
         [](mq::PreparedAnswers& a) {
             a.push(mq::IdYes); // "Do you really want to exit the application?"
             FMain->Konec1Click();
         },
         true, true},
    };
    for (const auto& way : ways) {
        for (const bool save : {false, true}) {
            SCOPED_TRACE(std::string(way.name) + (save ? ", yes" : ", cancel"));
            TearDown();
            SetUp();
            QDir().mkpath(dir_->file(QStringLiteral("DATA/VCL")));
            QFile::remove(dir_->file(QStringLiteral("DATA/VCL/V001.VCB")));
            DatabasePath = dir_->file(QStringLiteral("DATA/VCL/V001"));
            OpenCards(1);
            EditorSettings.UzavreniDatab = 0;
            FEditor->NastavVzhled(TEditorScreen::NewCard);
            QTest::keyClicks(FEditor->CardEdit.MCesky(), QStringLiteral("souris"));
            bool asked = false;
            WhenModal<TDialog_UlozSlovicko>([&](TDialog_UlozSlovicko* d) {
                asked = true;
                QTest::mouseClick(save ? d->Ano : d->Storno, Qt::LeftButton);
            });
            mq::PreparedAnswers answers;
            mqtest::ProgramEnd end;
            way.leave(answers);
            EXPECT_TRUE(asked);
            // Only a way out of the program ends it, and only once the card is safe.
            EXPECT_EQ(end.ended(), save && way.endsProgram);
            if (save) {
                TDMan stored;
                if (way.databaseSaved)
                    stored.LoadFromFile(dir_->file(QStringLiteral("DATA/VCL/V001.VCB")));
                const TDMan& cards = way.databaseSaved ? stored : *DMan;
                ASSERT_EQ(cards.CardTable.size(), 2u);
                EXPECT_EQ(cards.CardTable[1].Question, QStringLiteral("souris"));
            } else {
                // Nothing happened: the card is still being typed.
                EXPECT_LE(answers.asked().size(), 1u); // at most the exit's own question
                EXPECT_EQ(DatabaseOpen, 1);
                EXPECT_EQ(FEditor->Screen, TEditorScreen::NewCard);
                EXPECT_EQ(FEditor->CardEdit.MCesky()->toPlainText(), QStringLiteral("souris"));
                EXPECT_EQ(DMan->CardTable.size(), 1u);
                EXPECT_TRUE(FMain->isVisible());
                EXPECT_FALSE(dir_->exists(QStringLiteral("DATA/VCL/V001.VCB")));
            }
        }
    }
}

// Every way out of an open database asks the close dialog while the settings
// say so, and does what its answer says.
TEST_F(Drill, ClosingTheDatabaseAsksTheCloseDialog)
{
    const struct {
        const char* from;
        std::function<void()> close;
    } ways[] = {
        {"close icon", [] { QTest::mouseClick(FNavigacni->ICOKrizek, Qt::LeftButton); }},
        {"back arrow",
         [] {
             FEditor->PaintEngine->LayoutOpenDatabase(3); // the card list's slide of the board
             EXPECT_EQ(FEditor->PaintEngine->LayoutMode, 2);
             Navigacni_New->SipkaZpetUp();
         }},
        {"menu", [] { FMain->Zavritdatabazi1->trigger(); }},
    };
    const struct {
        const char* name;
        quint8 ask;                                         // UzavreniDatab before
        std::function<void(TDialog_NavratNaDatabazi*)> act; // empty: no dialog expected
        bool open;                                          // still open afterwards
        bool saved;
    } answers[] = {
        {"save", 1, [](TDialog_NavratNaDatabazi* d) { QTest::mouseClick(d->Ulozit, Qt::LeftButton); }, false, true},
        {"don't save", 1, [](TDialog_NavratNaDatabazi* d) { QTest::mouseClick(d->Neukladat, Qt::LeftButton); }, false,
         false},
        {"cancel", 1, [](TDialog_NavratNaDatabazi* d) { QTest::mouseClick(d->Storno, Qt::LeftButton); }, true, false},
        {"closed", 1, [](TDialog_NavratNaDatabazi* d) { d->close(); }, true, false},
        {"not asked", 0, {}, false, true},
    };
    for (const auto& way : ways) {
        for (const auto& a : answers) {
            SCOPED_TRACE(std::string(way.from) + ", " + a.name);
            TearDown();
            SetUp();
            QDir().mkpath(dir_->file(QStringLiteral("DATA/VCL")));
            QFile::remove(dir_->file(QStringLiteral("DATA/VCL/V001.VCB")));
            DatabasePath = dir_->file(QStringLiteral("DATA/VCL/V001"));
            OpenCards(2);
            EditorSettings.UzavreniDatab = a.ask;
            bool dialogShown = false;
            if (a.act) {
                WhenModal<TDialog_NavratNaDatabazi>([&](TDialog_NavratNaDatabazi* d) {
                    dialogShown =
                        d->windowTitle() == QStringLiteral("Close the database") && d->parentWidget() == FEditor;
                    a.act(d);
                });
            }
            way.close();
            EXPECT_EQ(dialogShown, bool(a.act));
            EXPECT_EQ(DatabaseOpen, a.open ? 1 : 0);
            EXPECT_EQ(DMan->CardTable.size(), a.open ? 2u : 0u);
            EXPECT_EQ(FEditor->Screen, a.open ? TEditorScreen::CardList : TEditorScreen::DatabaseList);
            EXPECT_EQ(dir_->exists(QStringLiteral("DATA/VCL/V001.VCB")), a.saved);
            EXPECT_FALSE(FMain->PrekryvaciPanel->isVisible());
            if (a.open) {
                EXPECT_EQ(FNavigacni->DrawnState(TFNavigacni::kSeznam), TFNavigacni::kSelected);
            }
            EXPECT_TRUE(answers_.asked().empty());
        }
    }
}

TEST_F(Drill, NavigationIconsFollowTheScreen)
{
    OpenCards(1, 2, kToday);
    const struct {
        TEditorScreen screen;
        int selected;
        bool dt;
        QString caption;
    } cases[] = {
        {TEditorScreen::CardList, TFNavigacni::kSeznam, true, QStringLiteral("     Seznam      ")},
        {TEditorScreen::NewCard, TFNavigacni::kSeznam, true, QStringLiteral("  Nová kartička  ")},
        {TEditorScreen::TestPick, TFNavigacni::kVyberZk, true, QStringLiteral("  Nová kartička  ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.screen));
        FEditor->NastavVzhled(c.screen);
        EXPECT_EQ(FNavigacni->SelectedMode(), c.selected);
        EXPECT_EQ(FNavigacni->Allowed(TFNavigacni::kDt), c.dt);
        EXPECT_EQ(FNavigacni->Popis->text(), c.caption);
        EXPECT_EQ(FNavigacni->DrawnState(c.selected), TFNavigacni::kSelected);
    }
    // An icon whose state did not change is not loaded again.
    const int loads = FNavigacni->PictureLoads();
    FNavigacni->NavigIcoSpravaSel(TFNavigacni::kVyberZk);
    EXPECT_EQ(FNavigacni->PictureLoads(), loads);
    FEditor->NastavVzhled(TEditorScreen::DatabaseList);
    EXPECT_FALSE(FNavigacni->ICOSeznam->isVisible());
}

TEST_F(Drill, FirstUseBlinkEndsOnceTheTestWasFound)
{
    OpenCards(1);
    BuildTest();
    ASSERT_TRUE(FNavigacni->Timer1->isActive());
    FNavigacni->Timer1Timer();
    EXPECT_TRUE(FNavigacni->Timer1->isActive());
    QTest::mouseClick(FNavigacni->ICOVyberZk, Qt::LeftButton);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::TestPick);
    EXPECT_EQ(Reklama->FlagA, 1); // the pick icon was found
    // On the pick screen the start button blinks in the colours it draws with.
    TShapeButton* start = FEditor->TestStart.Zkousej();
    std::set<std::tuple<mq::TColor, mq::TColor, mq::TColor>> looks;
    for (int tick = 0; tick < 2; ++tick) {
        FNavigacni->Timer1Timer();
        looks.insert({start->ButtonColor(), start->ButtonColor1(), start->FontColor()});
    }
    EXPECT_EQ(looks,
              (std::set<std::tuple<mq::TColor, mq::TColor, mq::TColor>>{
                  {0xA06363, 0x432727, 0xE4E4E4},
                  {TFNavigacni::kBlinkColor, TFNavigacni::kBlinkColor1, 0x00AAFF}}));
    StartTest();
    EXPECT_EQ(Reklama->ByteC, 1); // and a test started
    FNavigacni->Timer1Timer();
    EXPECT_FALSE(FNavigacni->Timer1->isActive());
    EXPECT_EQ(start->ButtonColor(), 0xA06363); // back to its normal look for good
    EXPECT_EQ(start->FontColor(), 0xE4E4E4);
}

TEST_F(Drill, MethodSwitchOffersTheOtherMethodWithItsHelpAndPicture)
{
    for (const char* name : {"prepinaciTPalice", "prepinaciTPaliceMouse", "prepinaciTPis", "prepinaciTPisMouse"}) {
        const QString file = QStringLiteral("images/navigacni/") + QLatin1String(name) + QStringLiteral(".bmp");
        QFile picture(QStringLiteral(MQ_FIXTURES_DIR "/../../assets/") + file);
        ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
        dir_->write(file, picture.readAll());
    }
    const auto showing = [](const char* name) {
        const QImage expected =
            LoadSkinPicture(QStringLiteral("images/navigacni/") + QLatin1String(name) + QStringLiteral(".bmp"));
        const QImage shown = FEditor->Drill.PrepinaciTlacImag()->pixmap().toImage();
        return !expected.isNull() && shown.convertToFormat(expected.format()) == expected;
    };
    const auto hover = [](bool in) {
        QEvent e(in ? QEvent::Enter : QEvent::Leave);
        QApplication::sendEvent(FEditor->Drill.PrepinaciTlacImag(), &e);
    };
    OpenCards(1);
    BuildTest();
    StartTest();
    ASSERT_EQ(Step(), std::make_pair(4, 1));
    EXPECT_TRUE(showing("prepinaciTPalice"));
    hover(true);
    EXPECT_TRUE(showing("prepinaciTPaliceMouse"));
    EXPECT_EQ(FMain->HelpLabel->Caption(), UiTexts::ShowAnswerAfterClickHelp + " ");
    hover(false);
    EXPECT_TRUE(showing("prepinaciTPalice"));
    EXPECT_EQ(FMain->HelpLabel->Caption(), Loc->HelpText + " ");

    FEditor->BtnZobrazOdpovedClick();
    ASSERT_EQ(Step(), std::make_pair(4, 2));
    const int questionHeight = FEditor->Drill.MZKC()->height();
    QTest::mouseClick(FEditor->Drill.PrepinaciTlacImag(), Qt::LeftButton);
    EXPECT_EQ(Step(), std::make_pair(5, 1));
    {
        // The written question box takes its own text's height, centred in
        // its box, whatever the self-graded screen left it with.
        QTextEdit* question = FEditor->Drill.MPisZKC();
        EXPECT_EQ(question->toPlainText(), FEditor->SideText(1));
        EXPECT_GT(question->height(), QFontMetrics(question->font()).height());
        EXPECT_EQ(question->verticalScrollBar()->maximum(), 0);
        for (const TBoxRecord& box : BoxVocabulary->Boxes())
            if (box.Control == question) {
                const bool tight = BoxGeometry::ShortParent(box.Container->parentWidget()->contentsRect().height());
                EXPECT_EQ(question->y(),
                          BoxGeometry::FitMemo(box.Container->contentsRect().height(), question->height(), tight).Top);
            }
    }
    EXPECT_EQ(FMain->HelpLabel->Caption(), UiTexts::ShowAnswerAfterClickHelp + " ");
    EXPECT_TRUE(showing("prepinaciTPis"));
    hover(true);
    EXPECT_TRUE(showing("prepinaciTPisMouse"));
    EXPECT_EQ(FMain->HelpLabel->Caption(), UiTexts::TypeTheAnswersHelp + " ");
    hover(false);

    QTest::mouseClick(FEditor->Drill.PrepinaciTlacImag(), Qt::LeftButton);
    EXPECT_EQ(Step(), std::make_pair(4, 1));
    EXPECT_EQ(FEditor->Drill.MZKC()->height(), questionHeight); // the question box as it was
    EXPECT_EQ(FMain->HelpLabel->Caption(), UiTexts::TypeTheAnswersHelp + " ");
}

TEST_F(Drill, TheTestsFolderListLetsDeleteAndDoubleClickTakeFoldersOff)
{
    OpenCards(1);
    FEditor->NastavVzhled(TEditorScreen::TestPick);
    Fstrom->SelectNode(0);
    Fstrom->AppendSelectedBranchToTest();
    Fstrom->AppendSelectedBranchToTest();
    QTreeWidget* list = FEditor->TestStart.ListView2();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    list->setCurrentItem(list->topLevelItem(1));
    QTest::keyClick(list, Qt::Key_Delete);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    emit list->itemDoubleClicked(list->topLevelItem(0), 0);
    EXPECT_EQ(list->topLevelItemCount(), 0);
}

TEST_F(Drill, StudyCommandsLeaveARunningTestOnlyWhenTheUserSaysSo)
{
    OpenCards(2);
    BuildTest();
    StartTest();
    Session->MarkChosen();
    answers_.push(mq::IdNo);
    FMain->Procvicovaniklasicke1->trigger();
    EXPECT_EQ(Step(), std::make_pair(4, 1));
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].text, QStringLiteral("Do you really want to stop the running learning mode?"));
    answers_.push(mq::IdYes);
    FMain->Procvicovaniklasicke1->trigger();
    EXPECT_EQ(Step(), std::make_pair(6, 0));
    EXPECT_EQ(FEditor->TestType, 2);
    EXPECT_TRUE(FEditor->TestStart.IZk(1)->property("chosen").toBool());
}

TEST_F(Drill, ScreenSevenForAMergedDatabase)
{
    OpenCards(1);
    DMan->NewStamp = 1;
    FEditor->NastavVzhled(TEditorScreen::CardList);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::SyncReview);
    EXPECT_EQ(FMain->windowTitle(), QStringLiteral("!! Memoquill SYNCHRONIZE - PLEASE EDIT THIS DATABASE NOW !!"));
}

TEST_F(Drill, TestOptionsRoundTripThroughSettingsWithForeignBytes)
{
    const struct {
        quint8 onlyNew, random, swap;
        quint8 expectOnlyNew, expectRandom, expectSwap;
    } cases[] = {{1, 0, 1, 1, 0, 1}, {0xFF, 2, 0x80, 0, 0, 0}, {0, 1, 7, 0, 1, 0}};
    for (const auto& c : cases) {
        TTestOptions options;
        TEditorSettings settings;
        options.OnlyNew = c.onlyNew;
        options.RandomOrder = c.random;
        options.Switch = c.swap;
        options.Flag139 = 0x5A; // a byte this form does not own
        WriteSettingsFile(dir_->file(QStringLiteral("settings.dat")), settings, options);
        TestOptions = {};
        ReadSettingsFile(dir_->file(QStringLiteral("settings.dat")), EditorSettings, TestOptions);
        NastaveniZkouseni_NEW->NactiNastaveniZk();
        EXPECT_EQ(NastaveniZkouseni_NEW->StudyOnlyNew, c.expectOnlyNew);
        EXPECT_EQ(NastaveniZkouseni_NEW->StudyRandomOrder, c.expectRandom);
        EXPECT_EQ(NastaveniZkouseni_NEW->StudySwitchSides, c.expectSwap);
        // A click flips exactly its box, TestOptions follows, the build restarts.
        TestSelectionChanged = 0;
        QTest::mouseClick(NastaveniZkouseni_NEW->Image3, Qt::LeftButton);
        EXPECT_EQ(TestSelectionChanged, 1);
        EXPECT_EQ(TestOptions.OnlyNew, c.expectOnlyNew ^ 1);
        EXPECT_EQ(TestOptions.RandomOrder, c.expectRandom);
        EXPECT_EQ(TestOptions.Switch, c.expectSwap);
        WriteSettingsFile(dir_->file(QStringLiteral("settings.dat")), EditorSettings, TestOptions);
        const QByteArray bytes = dir_->read(QStringLiteral("settings.dat"));
        EXPECT_EQ(quint8(bytes[128]), c.expectOnlyNew ^ 1);
        EXPECT_EQ(quint8(bytes[129]), c.expectRandom);
        EXPECT_EQ(quint8(bytes[132]), c.expectSwap);
        EXPECT_EQ(quint8(bytes[139]), 0x5A);
    }
}

TEST_F(Drill, OptionsPopupFades)
{
    TNastaveniZkouseni_NEW* pop = NastaveniZkouseni_NEW;
    pop->Timer1->stop();
    pop->SetStartHovered(true);
    pop->show();
    pop->Timer1Timer(); // first tick after showing: starts from 50
    std::vector<int> alphas{pop->Alpha()};
    for (int i = 0; i < 7; ++i) {
        pop->Timer1Timer();
        alphas.push_back(pop->Alpha());
    }
    EXPECT_EQ(alphas, (std::vector<int>{80, 110, 140, 170, 200, 242, 242, 242}));
    pop->SetStartHovered(false);
    for (int i = 0; i < 20 && pop->isVisible(); ++i)
        pop->Timer1Timer();
    EXPECT_FALSE(pop->isVisible());
}

// The drill's own buttons: back to the answer or to the typing while a grade
// is not applied yet, and the end of the test from any step.
TEST_F(Drill, BackAndEndButtonsOfTheDrill)
{
    EditorSettings.ZTretiObr = 1; // a grade waits for Continue
    OpenCards(2);
    BuildTest();
    StartTest();
    TDrillScreen& d = FEditor->Drill;
    const struct {
        const char* what;
        std::function<void()> act;
        std::pair<int, int> step;
        bool back; // offered
    } script[] = {
        {"the question", [] {}, {4, 1}, false},
        {"show answer", [&] { QTest::mouseClick(d.BtnZobrazOdpoved(), Qt::LeftButton); }, {4, 2}, false},
        {"grade 3", [&] { QTest::mouseClick(d.BZnalost3(), Qt::LeftButton); }, {4, 6}, true},
        {"back to the answer", [&] { QTest::mouseClick(d.Zpet(), Qt::LeftButton); }, {4, 2}, false},
        {"grade 1", [&] { QTest::mouseClick(d.BZnalost1(), Qt::LeftButton); }, {4, 6}, true},
        {"continue", [&] { QTest::mouseClick(d.Pokracuj(), Qt::LeftButton); }, {4, 1}, false},
        {"type answers", [&] { QTest::mouseClick(d.PrepniTypZkouseni(), Qt::LeftButton); }, {5, 1}, false},
        {"a wrong answer",
         [&] {
             d.MPisZKA()->setPlainText(QStringLiteral("zz"));
             QTest::keyClick(d.MPisZKA(), Qt::Key_Return);
         },
         {5, 4},
         true},
        {"back to typing", [&] { QTest::mouseClick(d.Zpet(), Qt::LeftButton); }, {5, 1}, false},
        {"the right answer",
         [&] {
             d.MPisZKA()->setPlainText(QStringLiteral("a1"));
             QTest::keyClick(d.MPisZKA(), Qt::Key_Return);
         },
         {5, 3},
         true},
    };
    for (const auto& a : script) {
        SCOPED_TRACE(a.what);
        a.act();
        EXPECT_EQ(Step(), a.step);
        EXPECT_EQ(d.Zpet()->isVisible(), a.back);
        EXPECT_TRUE(d.UkonciZk()->isVisible());
    }
    EXPECT_EQ(Card(0).TimesTested, 1); // graded once, with the grade chosen last
    EXPECT_EQ(Card(0).LearningState, 2);
    QTest::mouseClick(d.UkonciZk(), Qt::LeftButton);
    EXPECT_EQ(Step(), std::make_pair(6, 0));
    EXPECT_EQ(Card(1).TimesTested, 0);
    EXPECT_FALSE(d.UkonciZk()->isVisible());
    EditorSettings.ZTretiObr = 0;
}

// Ctrl+E on the card being asked, then Ok: the drill comes back as it was,
// with no button of another step lying over the question.
TEST_F(Drill, BackFromEditingTheAskedCardTheDrillLooksAsBefore)
{
    OpenCards(3);
    BuildTest();
    StartTest();
    ASSERT_EQ(Step(), std::make_pair(4, 1));
    FMain->resize(1000, 700);
    QApplication::processEvents();
    TDrillScreen& d = FEditor->Drill;
    const std::initializer_list<QWidget*> strays{d.UkonciZk(),
                                                 d.Zpet(),
                                                 d.Pokracuj(),
                                                 d.ButPokracovat(),
                                                 d.NejhorsiZnamka(),
                                                 FEditor->Drill.DrillBar(),
                                                 FEditor->TestStart.Zkousej()};
    std::vector<bool> before;
    for (QWidget* w : strays)
        before.push_back(w->isVisible());
    FMain->Editujslovicko1->trigger();
    ASSERT_EQ(Step(), std::make_pair(3, 0));
    // The card asked is there to edit, out of the learning slide.
    EXPECT_TRUE(FEditor->CardEdit.MCesky()->isVisible());
    EXPECT_TRUE(FEditor->CardEdit.MAnglicky()->isVisible());
    EXPECT_EQ(FEditor->CardEdit.MCesky()->toPlainText(), QStringLiteral("q0"));
    FEditor->CardEdit.UlozeniSl()->Click();
    QApplication::processEvents();
    ASSERT_EQ(FEditor->Screen, TEditorScreen::SelfGradedDrill);
    ASSERT_TRUE(d.MZKC()->isVisible());
    EXPECT_EQ(d.MZKC()->toPlainText(), QStringLiteral("q0"));
    EXPECT_EQ(FNavigacni->Popis->text(), UiTexts::NavLearning); // not the editor's caption
    std::size_t i = 0;
    for (QWidget* w : strays) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_EQ(w->isVisible(), before[i++]);
    }
    // The drill can be ended from its own bar too.
    EXPECT_TRUE(d.UkonciZk()->isVisible());
    const QRect question(d.MZKC()->mapTo(FMain, QPoint(0, 0)), d.MZKC()->size());
    if (FEditor->Drill.DrillBar()->isVisible()) {
        EXPECT_FALSE(QRect(FEditor->Drill.DrillBar()->mapTo(FMain, QPoint(0, 0)), FEditor->Drill.DrillBar()->size())
                         .intersects(question));
    }
}

// Back from editing the card a typed-answer drill asks, before any answer:
// the same question waits for its answer, with the drill's caption.
TEST_F(Drill, BackFromEditingBeforeTheTypedAnswerTheQuestionWaitsForIt)
{
    OpenCards(3);
    BuildTest();
    StartTest();
    FEditor->PrepniTypZkouseniClick();
    ASSERT_EQ(Step(), std::make_pair(5, 1));
    TDrillScreen& d = FEditor->Drill;
    const QString asked = d.MPisZKC()->toPlainText();
    const QString caption = FNavigacni->Popis->text();
    FMain->Editujslovicko1->trigger();
    ASSERT_EQ(Step(), std::make_pair(3, 0));
    FEditor->CardEdit.UlozeniSl()->Click();
    QApplication::processEvents();
    ASSERT_EQ(Step(), std::make_pair(5, 1));
    EXPECT_EQ(d.MPisZKC()->toPlainText(), asked);
    EXPECT_FALSE(d.MPisZKA()->isReadOnly());
    EXPECT_TRUE(d.BtnPotvrdOdpoved()->isEnabled());
    EXPECT_FALSE(d.BZnalost1()->isVisible());
    EXPECT_EQ(FNavigacni->Popis->text(), caption);
    // The answer typed now is checked as any other.
    d.MPisZKA()->selectAll();
    QTest::keyClicks(d.MPisZKA(), "wrong");
    QTest::keyClick(d.MPisZKA(), Qt::Key_Return);
    EXPECT_EQ(Step(), std::make_pair(5, 4));
}

TEST_F(Drill, EditFlashcardMenuOpensTheListedOrTheAskedCard)
{
    const struct {
        const char* name;
        TEditorScreen screen;
    } cases[] = {{"card list", TEditorScreen::CardList},
                 {"self-graded", TEditorScreen::SelfGradedDrill},
                 {"written", TEditorScreen::WrittenDrill}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        OpenCards(3);
        int expected = 2;
        if (c.screen == TEditorScreen::CardList) {
            FEditor->NaplnBunky(path_);
            TCardListView* list = FEditor->CardList.ListView1();
            list->SelectOnly({2});
            list->setCurrentIndex(list->Model()->index(2, 0));
            expected = list->Model()->CardIndex(2);
        } else {
            BuildTest();
            StartTest();
            if (c.screen == TEditorScreen::WrittenDrill)
                FEditor->PrepniTypZkouseniClick();
            ASSERT_EQ(FEditor->Screen, c.screen);
            expected = Zkouseni->FrontIndex();
        }
        ASSERT_TRUE(FMain->Editujslovicko1->isEnabled());
        FMain->Editujslovicko1->trigger();
        EXPECT_EQ(Step(), std::make_pair(3, 0));
        EXPECT_EQ(FEditor->EditedCardIndex, expected);
        EXPECT_EQ(FEditor->CardEdit.MCesky()->toPlainText(), QStringLiteral("q%1").arg(expected));
        EXPECT_EQ(FEditor->CardEdit.MAnglicky()->toPlainText(), QStringLiteral("a%1").arg(expected));
        // The drill's question boxes are gone; the editor's are shown.
        EXPECT_FALSE(FEditor->Drill.MZKC()->isVisible());
        EXPECT_FALSE(FEditor->Drill.MPisZKC()->isVisible());
        EXPECT_EQ(FEditor->EditFromTest,
                  c.screen == TEditorScreen::CardList              ? 0
                      : c.screen == TEditorScreen::SelfGradedDrill ? 1
                                                                   : 2);
        // Leaving the editor unchanged goes back to where it came from, the
        // question shown again.
        QTest::mouseClick(FNavigacni->ICOKrizek, Qt::LeftButton);
        EXPECT_EQ(FEditor->Screen, c.screen);
        if (c.screen != TEditorScreen::CardList) {
            QTextEdit* question =
                c.screen == TEditorScreen::SelfGradedDrill ? FEditor->Drill.MZKC() : FEditor->Drill.MPisZKC();
            EXPECT_TRUE(question->isVisible());
            EXPECT_EQ(question->toPlainText(), QStringLiteral("q%1").arg(expected));
        }
        EXPECT_TRUE(answers_.asked().empty());
    }
    // Elsewhere the command is not offered.
    FEditor->NastavVzhled(TEditorScreen::TestPick);
    EXPECT_FALSE(FMain->Editujslovicko1->isEnabled());
}

// "Delete flashcard" deletes the card on screen: the one asked, or the one
// being edited, never the hidden list's selection; the drill goes on with the
// rest of its queue.
TEST_F(Drill, DeleteFlashcardMenuDeletesTheAskedOrEditedCard)
{
    const struct {
        const char* name;
        TEditorScreen screen;
        int answer; // to "Do you really want to delete this flashcard?"
    } cases[] = {
        {"self-graded", TEditorScreen::SelfGradedDrill, mq::IdYes},
        {"written", TEditorScreen::WrittenDrill, mq::IdYes},
        {"edited from a drill", TEditorScreen::EditCard, mq::IdYes},
        {"self-graded, no", TEditorScreen::SelfGradedDrill, mq::IdNo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        OpenCards(4);
        TCardListView* list = FEditor->CardList.ListView1();
        list->SelectOnly({3});
        list->setCurrentIndex(list->Model()->index(3, 0));
        BuildTest();
        StartTest();
        if (c.screen == TEditorScreen::WrittenDrill)
            FEditor->PrepniTypZkouseniClick();
        if (c.screen == TEditorScreen::EditCard)
            FMain->Editujslovicko1->trigger();
        ASSERT_EQ(FEditor->Screen, c.screen);
        const QString asked = Zkouseni->FrontCard()->Question;
        const int queued = Zkouseni->QueueLength();
        const std::size_t questions = answers_.asked().size();
        answers_.push(c.answer);
        ASSERT_TRUE(FMain->Smazslovicko1->isEnabled());
        FMain->Smazslovicko1->trigger();
        ASSERT_EQ(answers_.asked().size(), questions + 1) << qPrintable(answers_.asked().front().text);
        EXPECT_EQ(answers_.asked().back().text, QStringLiteral("Do you really want to delete this flashcard?"));
        QStringList left;
        for (const TVocabulary& card : DMan->CardTable)
            left << card.Question;
        EXPECT_TRUE(left.contains(QStringLiteral("q3"))); // the list's selection stays
        if (c.answer == mq::IdNo) {
            EXPECT_EQ(left.size(), 4);
            EXPECT_EQ(Zkouseni->QueueLength(), queued);
            continue;
        }
        EXPECT_EQ(left.size(), 3);
        EXPECT_FALSE(left.contains(asked));
        // Back at the next question of the same drill, its queue still naming
        // the cards it held.
        EXPECT_EQ(
            Step(),
            std::make_pair(int(c.screen == TEditorScreen::EditCard ? TEditorScreen::SelfGradedDrill : c.screen), 1));
        EXPECT_EQ(Zkouseni->QueueLength(), queued - 1);
        ASSERT_NE(Zkouseni->FrontCard(), nullptr);
        EXPECT_NE(Zkouseni->FrontCard()->Question, asked);
        EXPECT_EQ(Card(Zkouseni->FrontIndex()).Question, Zkouseni->FrontCard()->Question);
        // The next grade asks the card after it rather than ending the run.
        if (FEditor->Screen == TEditorScreen::SelfGradedDrill) {
            QTest::mouseClick(FEditor->Drill.BtnZobrazOdpoved(), Qt::LeftButton);
            QTest::mouseClick(FEditor->Drill.BZnalost1(), Qt::LeftButton);
            EXPECT_EQ(Step(), std::make_pair(4, 1));
            EXPECT_EQ(Zkouseni->QueueLength(), queued - 2);
        }
    }
    // A card opened from the list with more rows selected: only the card being
    // edited goes, and the list comes back.
    TearDown();
    SetUp();
    OpenCards(4);
    FEditor->NaplnBunky(path_);
    TCardListView* list = FEditor->CardList.ListView1();
    list->setCurrentIndex(list->Model()->index(1, 0));
    list->SelectOnly({1, 3});
    FMain->Editujslovicko1->trigger();
    ASSERT_EQ(FEditor->Screen, TEditorScreen::EditCard);
    const QString edited = FEditor->CardEdit.MCesky()->toPlainText();
    answers_.push(mq::IdYes);
    FMain->Smazslovicko1->trigger();
    ASSERT_EQ(DMan->CardTable.size(), 3u);
    for (const TVocabulary& card : DMan->CardTable)
        EXPECT_NE(card.Question, edited);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::CardList);
}

// The board is a top-level window of its own.
TFDTInfo* ShownDTInfo() { return ShownWindow<TFDTInfo>(); }

QPoint LinkPoint(TALabel* label, const QString& address)
{
    for (int y = 1; y < label->height(); y += 3)
        for (int x = 1; x < label->width(); x += 3)
            if (label->AddressAt(QPoint(x, y)) == address)
                return {x, y};
    return {-1, -1};
}

TEST_F(Drill, DailyTrainingInformationFromTheHelpMenu)
{
    const struct {
        const char* name;
        int learnt;    // learning state of the open database's cards
        quint8 noInfo; // byte 25 before
        bool tick;     // the user changes the check box
        quint8 noInfoAfter;
    } cases[] = {
        {"nothing learnt yet, box kept", 0, 0, false, 0},
        {"learnt cards, box ticked", 2, 0, true, 1},
        {"shown again, box unticked", 2, 1, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        OpenCards(2, c.learnt, c.learnt ? kToday + 5 : 0);
        EditorSettings.NoDTInfo = c.noInfo;
        ASSERT_TRUE(FMain->Informaceodennmprocvien1->isEnabled());
        FMain->Informaceodennmprocvien1->trigger();
        TFDTInfo* board = ShownDTInfo();
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->windowTitle(), QStringLiteral("Information about Daily training"));
        EXPECT_EQ(board->ALabel1->Caption(), c.learnt ? UiTexts::DTInfoStudied : UiTexts::DTInfoNotStudied);
        EXPECT_EQ(board->CheckBox1->isChecked(), c.noInfo == 1);
        EXPECT_FALSE(FMain->isEnabled());
        if (c.tick)
            QTest::mouseClick(board->CheckBox1, Qt::LeftButton);
        QTest::mouseClick(board->BOk, Qt::LeftButton);
        EXPECT_EQ(EditorSettings.NoDTInfo, c.noInfoAfter);
        EXPECT_TRUE(FMain->isEnabled());
        EXPECT_EQ(ShownDTInfo(), nullptr);
    }
}

TEST_F(Drill, DailyTrainingInformationLinkStartsStudyingNewCards)
{
    OpenCards(2);
    FMain->Informaceodennmprocvien1->trigger();
    TFDTInfo* board = ShownDTInfo();
    ASSERT_NE(board, nullptr);
    const QPoint link = LinkPoint(board->ALabel1, QStringLiteral("3xseno"));
    ASSERT_GE(link.x(), 0);
    QTest::mouseClick(board->ALabel1, Qt::LeftButton, Qt::NoModifier, link);
    EXPECT_EQ(ShownDTInfo(), nullptr);
    EXPECT_TRUE(FMain->isEnabled());
    EXPECT_EQ(Step(), std::make_pair(6, 0));
    EXPECT_EQ(FEditor->TestType, 1);
}

// The work form's Ctrl+Q stores the typed card and starts the next one.
TEST_F(Drill, WorkFormHotKeyStoresTheTypedCard)
{
    const struct {
        const char* name;
        TEditorScreen screen;
        const char* question;
        bool otherId;
        bool openedOnce;
        bool stored;
    } cases[] = {
        {"new card", TEditorScreen::NewCard, "perro", false, true, true},
        {"edited card", TEditorScreen::EditCard, "perro", false, true, true},
        {"empty boxes", TEditorScreen::NewCard, "", false, true, false},
        {"card list", TEditorScreen::CardList, "", false, true, false},
        {"another key", TEditorScreen::NewCard, "perro", true, true, false},
        {"no database opened yet", TEditorScreen::NewCard, "perro", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // A database opened earlier in this run, and closed again.
        if (c.openedOnce) {
            Session->Create(QStringLiteral("Earlier"), 0, 2);
            Session->Close(false);
        }
        OpenCards(1);
        Session->SelectFolder(path_);
        Fstrom->SelectNode(0);
        if (c.screen == TEditorScreen::EditCard) {
            FEditor->EditedCardIndex = 0;
            FEditor->CardEdit.SetEditingExistingCard(true);
        }
        FEditor->NastavVzhled(c.screen);
        if (c.screen != TEditorScreen::CardList) {
            FEditor->CardEdit.MCesky()->setPlainText(QString::fromLatin1(c.question));
            FEditor->CardEdit.MAnglicky()->setPlainText(c.question[0] ? QStringLiteral("dog") : QString());
        }
        mq::HotKeyEvent press(c.otherId ? mq::GlobalAddAtom(QStringLiteral("Hotkey2")) : FEditor->HotKeyId);
        QApplication::sendEvent(FEditor, &press);
        const bool found = std::any_of(DMan->CardTable.begin(), DMan->CardTable.end(), [](const TVocabulary& v) {
            return v.Question == QStringLiteral("perro") && v.Answer == QStringLiteral("dog");
        });
        EXPECT_EQ(found, c.stored);
        EXPECT_EQ(DMan->CardTable.size(), c.stored && c.screen == TEditorScreen::NewCard ? 2u : 1u);
        if (c.stored) {
            EXPECT_EQ(FEditor->Screen, TEditorScreen::NewCard);
            EXPECT_TRUE(FEditor->CardEdit.MCesky()->toPlainText().isEmpty());
            EXPECT_TRUE(FEditor->CardEdit.MAnglicky()->toPlainText().isEmpty());
            EXPECT_EQ(FEditor->EditedCardIndex, int(DMan->CardTable.size()));
        } else {
            EXPECT_EQ(FEditor->Screen, c.screen);
        }
        EXPECT_TRUE(answers_.asked().empty());
    }
}

} // namespace

namespace {

// A 3 x 3 picture of distinct pixels, read back as their numbers.
QImage Numbered()
{
    QImage img(3, 3, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            img.setPixel(x, y, qRgba(0, 0, y * 3 + x + 1, 255));
    return img;
}

std::vector<int> Numbers(const QImage& img)
{
    std::vector<int> out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            out.push_back(qAlpha(img.pixel(x, y)) == 0 ? 0 : qBlue(img.pixel(x, y)));
    return out;
}

TEST(StretchBitmap, RepeatsOneRowAndOneColumnOnly)
{
    const struct {
        const char* name;
        int column, extraRows, extraColumns, row;
        int width;
        std::vector<int> pixels;
    } cases[] = {
        {"column 1 twice more", 1, 0, 2, 1, 5, {1, 2, 2, 2, 3, 4, 5, 5, 5, 6, 7, 8, 8, 8, 9}},
        {"row 1 once more", 1, 1, 0, 1, 3, {1, 2, 3, 4, 5, 6, 4, 5, 6, 7, 8, 9}},
        {"negative counts are 0", 1, -4, -1, 1, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"column outside: rows as they are", 7, 0, 1, 1, 4, {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0}},
        {"row outside: nothing repeated", 0, 1, 0, 9, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage out = StretchBitmap(Numbered(), c.column, c.extraRows, c.extraColumns, c.row);
        EXPECT_EQ(out.width(), c.width);
        EXPECT_EQ(Numbers(out), c.pixels);
    }
    EXPECT_TRUE(StretchBitmap(QImage(3, 3, QImage::Format_Indexed8), 1, 1, 1, 1).isNull());
}

} // namespace
