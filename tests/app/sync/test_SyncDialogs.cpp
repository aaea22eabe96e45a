// The sync merge's four questions, driven through their real widgets.
#include "app/sync/USyncDialogs.h"
#include "store/UReklama.h"
#include "store/uloc.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Acts on the modal dialog once it is up.
template <class D> void WhenShown(std::function<void(D&)> act)
{
    // A zero-delay single shot runs once the event loop spins, which happens inside the modal loop
    // that the code under test opens, so `act` meets the dialog while it is up. The ASSERT only
    // leaves the lambda: if no dialog of type D is active, `act` is skipped and the test fails.
    QTimer::singleShot(0, [act] {
        // `dynamic_cast` yields null when no modal widget is active or when the active one is of
        // another type.
        auto* d = dynamic_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        act(*d);
    });
}

// Only the question, answer and learning state are set; every other field keeps TVocabulary's
// defaults.
TVocabulary Card(const QString& q, const QString& a, std::uint8_t state)
{
    TVocabulary c;
    c.Question = q;
    c.Answer = a;
    c.LearningState = state;
    return c;
}

TEST(SyncDialogs, StampDialogSaysWhichDatabaseAndGivesEachButtonsResult)
{
    TDialogNesediTimeStampDatabaze d;
    d.NaplnStringy(QStringLiteral("Verbs"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Info"));
    EXPECT_EQ(
        d.Label1->text(),
        QStringLiteral("The database \"Verbs\" has different versions on your mobile phone and PC. You have probably "
                       "made recover from backup or reinstalled the application. It is not recommended to "
                       "synchronize those files. Choose the version you want to use on both devices."));
    EXPECT_EQ(d.PC->text(), QStringLiteral("PC version"));
    EXPECT_EQ(d.Mobil->text(), QStringLiteral("Mobile version"));
    EXPECT_EQ(d.Sloucit->text(), QStringLiteral("Synchronize"));
    EXPECT_TRUE(d.windowFlags() & Qt::WindowStaysOnTopHint);

    // Pointers to members pair each button with the number StampMismatch must return: PC 1, Mobil
    // 2, Sloucit 3.
    const std::pair<QPushButton * TDialogNesediTimeStampDatabaze::*, int> buttons[] = {
        {&TDialogNesediTimeStampDatabaze::PC, 1},
        {&TDialogNesediTimeStampDatabaze::Mobil, 2},
        {&TDialogNesediTimeStampDatabaze::Sloucit, 3}};
    for (const auto& [button, result] : buttons) {
        // Each button gets a fresh TSyncDialogs, so no answer carries over from the previous
        // round.
        TSyncDialogs questions;
        // The init-capture copies the structured binding, because C++17 lambdas cannot capture
        // structured bindings directly.
        WhenShown<TDialogNesediTimeStampDatabaze>([button = button](TDialogNesediTimeStampDatabaze& shown) {
            (shown.*button)->click();
            // The test expects this field to read 0 right after a button's click.
            EXPECT_EQ(shown.NoButtonYet, 0);
        });
        EXPECT_EQ(questions.StampMismatch(QStringLiteral("Verbs")), result);
    }
}

TEST(SyncDialogs, ClosingTheStampDialogKeepsThePcCopy)
{
    TSyncDialogs questions;
    WhenShown<TDialogNesediTimeStampDatabaze>([](TDialogNesediTimeStampDatabaze& shown) { shown.close(); });
    // A dialog closed without any button gives 1, the same result as the PC button.
    EXPECT_EQ(questions.StampMismatch(QStringLiteral("Verbs")), 1);
}

TEST(SyncDialogs, NameAndFolderDialogsShowBothAlternatives)
{
    TSyncDialogs questions;
    WhenShown<TFDotazNazevDat>([](TFDotazNazevDat& shown) {
        EXPECT_EQ(shown.windowTitle(), QStringLiteral("Database name"));
        EXPECT_EQ(shown.Edit1->text(), QStringLiteral("Old"));
        EXPECT_EQ(shown.Edit2->text(), QStringLiteral("New"));
        EXPECT_EQ(shown.BitBtn2->text(), QStringLiteral("Choose mobile phone"));
        shown.BitBtn2->click();
    });
    EXPECT_EQ(questions.DatabaseName(QStringLiteral("Old"), QStringLiteral("New")), 2);

    WhenShown<TFDotazSynchVetvi>([](TFDotazSynchVetvi& shown) {
        EXPECT_EQ(shown.windowTitle(), QStringLiteral("Folders synchronization"));
        EXPECT_EQ(shown.cesta->text(), QStringLiteral("A\\B\\"));
        EXPECT_EQ(shown.Label1->text(), QStringLiteral("Actual path:"));
        EXPECT_EQ(shown.Edit1->text(), QStringLiteral("pc"));
        // The folder dialog hides its PC button; choosing the PC copy goes through ZvolitPc, which
        // gives 1.
        EXPECT_FALSE(shown.PC->isVisible());
        shown.ZvolitPc->click();
    });
    EXPECT_EQ(questions.FolderName(QStringLiteral("pc"), QStringLiteral("phone"), QStringLiteral("A\\B\\")), 1);

    WhenShown<TFDotazSynchVetvi>([](TFDotazSynchVetvi& shown) { shown.close(); });
    // Closing the folder dialog with an empty path is only required not to give 2, the phone's
    // choice.
    EXPECT_NE(questions.FolderName(QStringLiteral("pc"), QStringLiteral("phone"), QString()), 2);
}

TEST(SyncDialogs, CardDialogSwitchesVariantsOnlyWhenTheTextsConflict)
{
    const TVocabulary pc = Card(QStringLiteral("pc q"), QStringLiteral("pc a"), 3);
    // The pilcrow is the stored line break: the dialog shows it as a newline (see Memo2 below) and
    // turns newlines back into pilcrows on OK.
    const TVocabulary phone = Card(QStringLiteral("phone q"), QStringLiteral("two\u00B6lines"), 0);

    TFDotazSynchSlov textOnly;
    // The two flags say which parts conflict, texts then learning state. With only the texts in
    // conflict, the sides can be picked but the daily-practice box is locked. The box follows the
    // shown card: the PC's state 3 leaves it unchecked, and the phone's state 0 checks it.
    textOnly.Napln(pc, phone, QStringLiteral("A\\"), true, false);
    EXPECT_TRUE(textOnly.PC->isEnabled() && textOnly.PC->isChecked());
    EXPECT_FALSE(textOnly.CheckBox1->isEnabled());
    EXPECT_EQ(textOnly.Memo1->toPlainText(), QStringLiteral("pc q"));
    EXPECT_FALSE(textOnly.CheckBox1->isChecked());
    textOnly.Mobil->click();
    EXPECT_EQ(textOnly.Memo2->toPlainText(), QStringLiteral("two\nlines"));
    EXPECT_TRUE(textOnly.CheckBox1->isChecked());
    EXPECT_EQ(textOnly.Label3->text(), QStringLiteral("A\\"));

    TFDotazSynchSlov stateOnly;
    // With only the state in conflict, neither side can be picked, and the memo shows the PC's
    // texts.
    stateOnly.Napln(pc, phone, QString(), false, true);
    EXPECT_FALSE(stateOnly.PC->isEnabled() || stateOnly.Mobil->isEnabled());
    EXPECT_TRUE(stateOnly.CheckBox1->isEnabled());
    EXPECT_EQ(stateOnly.Memo1->toPlainText(), QStringLiteral("pc q"));

    TFDotazSynchSlov both;
    both.Napln(pc, phone, QString(), true, true);
    EXPECT_TRUE(both.PC->isEnabled() && both.CheckBox1->isEnabled() && both.PC->isChecked());
    EXPECT_EQ(both.windowTitle(), QStringLiteral("Flashcards synchronization"));
    EXPECT_EQ(both.CheckBox1->text(), QStringLiteral("Use the flashcard in the Daily training"));
}

TEST(SyncDialogs, CardDialogOkGivesTheEditedTextsTheSideAndTheDailyPracticeBit)
{
    TSyncDialogs questions;
    WhenShown<TFDotazSynchSlov>([](TFDotazSynchSlov& shown) {
        shown.Mobil->click();
        shown.Memo1->setPlainText(QStringLiteral("mixed\nup"));
        shown.CheckBox1->setChecked(false);
        shown.BitBtn1->click();
    });
    // Mobil takes the phone's texts. Memo1 is edited, so its newline comes back as a pilcrow. With
    // the box unchecked, the phone's state 2 comes back as 1.
    TSyncCardChoice choice;
    ASSERT_TRUE(questions.CardContent(Card(QStringLiteral("a"), QStringLiteral("b"), 0),
                                      Card(QStringLiteral("c"), QStringLiteral("d"), 2), QString(), true, true,
                                      choice));
    EXPECT_EQ(choice.Question, QStringLiteral("mixed\u00B6up"));
    EXPECT_EQ(choice.Answer, QStringLiteral("d"));
    EXPECT_EQ(choice.LearningState, 1);
    EXPECT_EQ(choice.Chosen, TSyncCardChoice::Side::Phone);

    // Only the state in conflict: no side was picked.
    WhenShown<TFDotazSynchSlov>([](TFDotazSynchSlov& shown) { shown.BitBtn1->click(); });
    // With the texts not in conflict, no side is chosen and the question stays the PC's "a".
    ASSERT_TRUE(questions.CardContent(Card(QStringLiteral("a"), QStringLiteral("b"), 0),
                                      Card(QStringLiteral("c"), QStringLiteral("d"), 2), QString(), false, true,
                                      choice));
    EXPECT_EQ(choice.Chosen, TSyncCardChoice::Side::None);
    EXPECT_EQ(choice.Question, QStringLiteral("a"));

    WhenShown<TFDotazSynchSlov>([](TFDotazSynchSlov& shown) { shown.close(); });
    // Closing the dialog returns false.
    EXPECT_FALSE(questions.CardContent(Card(QStringLiteral("a"), QStringLiteral("b"), 0),
                                       Card(QStringLiteral("c"), QStringLiteral("d"), 2), QString(), true, false,
                                       choice));
}

// A side picked without editing keeps its texts exactly, line breaks of any
// kind included; edited texts are stored with pilcrows.
TEST(SyncDialogs, APickedSideKeepsItsTextsExactly)
{
    // The texts mix a pilcrow, a bare CR and a CRLF, so any conversion of a side that was picked
    // but not edited would show.
    const TVocabulary pc = Card(QStringLiteral("pc\u00B6q"), QStringLiteral("pc\ra"), 0);
    const TVocabulary phone = Card(QStringLiteral("two\nlines"), QStringLiteral("x\r\ny"), 0);
    struct Case {
        const char* name;
        std::function<void(TFDotazSynchSlov&)> act;
        QString question, answer;
    };
    const Case cases[] = {
        {"phone", [](TFDotazSynchSlov& d) { d.Mobil->click(); }, phone.Question, phone.Answer},
        {"pc",
         [](TFDotazSynchSlov& d) {
             // Going to the phone and back checks that the PC's texts come back unchanged after a
             // switch.
             d.Mobil->click();
             d.PC->click();
         },
         pc.Question, pc.Answer},
        {"phone, answer edited",
         [](TFDotazSynchSlov& d) {
             d.Mobil->click();
             d.Memo2->setPlainText(QStringLiteral("new\nanswer"));
         },
         phone.Question, QStringLiteral("new\u00B6answer")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSyncDialogs questions;
        // Capturing `c` by reference holds because the callback runs inside CardContent, within
        // this iteration.
        WhenShown<TFDotazSynchSlov>([&c](TFDotazSynchSlov& shown) {
            c.act(shown);
            shown.BitBtn1->click();
        });
        TSyncCardChoice choice;
        ASSERT_TRUE(questions.CardContent(pc, phone, QString(), true, false, choice));
        EXPECT_EQ(choice.Question, c.question);
        EXPECT_EQ(choice.Answer, c.answer);
    }
}

// A conflict of the learning state alone, answered with a plain OK, keeps the
// daily practice of the card the dialog shows.
TEST(SyncDialogs, APlainOkOnAStateConflictKeepsTheShownCardsDailyPractice)
{
    struct Case {
        std::uint8_t pc, phone, merged;
    };
    // Each case is {pc, phone, merged}. With a plain OK, the merge keeps the daily practice of the
    // PC card the dialog shows. For example, {3,2,3} keeps the PC's 3, which is out of practice.
    // In {0,3,2}, the PC's 0 is in practice and the phone's 3 is not, and the merge gives 2.
    const Case cases[] = {{0, 1, 0}, {0, 3, 2}, {2, 1, 2}, {1, 0, 1}, {3, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.pc) << "/" << int(c.phone));
        TDMan store;
        TFolderTree tree;
        TReklama reklama;
        TSyncDialogs questions;
        // TLogicSync asks its questions through `questions`, so MergeCard opens the real card
        // dialog.
        TLogicSync sync(store, tree, reklama, questions);
        TVocabulary pc = Card(QStringLiteral("q"), QStringLiteral("a"), c.pc);
        TVocabulary phone = Card(QStringLiteral("q"), QStringLiteral("a"), c.phone);
        // Setting both StateChanged flags makes the state a conflict, so MergeCard must ask;
        // `asked` proves that it did.
        pc.StateChanged = phone.StateChanged = 1;
        bool asked = false;
        WhenShown<TFDotazSynchSlov>([&asked](TFDotazSynchSlov& shown) {
            asked = true;
            shown.BitBtn1->click();
        });
        TVocabulary merged;
        sync.MergeCard(pc, phone, merged);
        EXPECT_TRUE(asked);
        EXPECT_EQ(merged.LearningState, c.merged);
    }
}

// A learning state above 3 from another program counts as 3: out of the daily practice.
TEST(SyncDialogs, CardDialogReadsAStateAboveThreeAsThree)
{
    // A state of 4 leaves the box unchecked, as 3 does. Switching to the phone's card (state 0)
    // checks it, and switching back clears it again.
    const TVocabulary odd = Card(QStringLiteral("q"), QStringLiteral("a"), 4);
    const TVocabulary plain = Card(QStringLiteral("p"), QStringLiteral("b"), 0);
    TFDotazSynchSlov texts;
    texts.Napln(odd, plain, QString(), true, true);
    EXPECT_FALSE(texts.CheckBox1->isChecked());
    texts.Mobil->click();
    EXPECT_TRUE(texts.CheckBox1->isChecked());
    texts.PC->click();
    EXPECT_FALSE(texts.CheckBox1->isChecked());
    TFDotazSynchSlov stateOnly;
    stateOnly.Napln(odd, plain, QString(), false, true);
    EXPECT_FALSE(stateOnly.CheckBox1->isChecked());
}

} // namespace
