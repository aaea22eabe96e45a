/*
 * Tests the flashcard list and the card editor. The pure CardList helpers turn a card's due day,
 * state and knowledge into texts, icons and folder statistics, and the list view's own painting is
 * compared with the style's. The Cards fixture drives the running program as a user would:
 * creating, editing, deleting, turning round, copying, dragging and refilling cards. Time is fixed
 * with ScopedClock half a day into kToday, so due texts and marks for today do not drift. Cards go
 * straight into DMan before ShowList fills the model, and the model is read back through Model()
 * and Cell().
 */
#include "RunningProgram.h"
#include "ShownWindows.h"
#include "app/dialogs/UMessageForms.h"
#include "app/editor/CardListModel.h"
#include "app/editor/UEditor.h"
#include "app/session/DatabaseSession.h"
#include "app/shell/ProgramForms.h"
#include "app/shell/ProgramObjects.h"
#include "app/shell/UMain.h"
#include "common/Days.h"
#include "common/Messages.h"
#include "platform/HotKeys.h"
#include "store/UDman.h"
#include "store/uloc.h"
#include "support/TestSupport.h"
#include "widgets/ALabel.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A fixed day number. Every due day in these tests is written relative to it, and the clock is set
// inside it.
constexpr int kToday = 46000;

TEST(CardListTexts, DueColumn)
{
    struct Case {
        int due;
        int state;
        const char* text;
    };
    // Each case pins one rule. The due day itself reads today, even in state 3. A past day reads
    // with a leading "!" and a negative count, singular only for -1. A day ahead reads "in N days"
    // for state 2, but a state-0 card twelve days out, or a state-3 card two days past, reads
    // never. A due day of 0 reads never.
    const Case cases[] = {
        {kToday, 2, "today"},
        {kToday, 3, "today"},
        {kToday + 1, 0, "tomorrow"},
        {kToday + 2, 2, "in 2 days"},
        {kToday + 5, 1, "in 5 days"},
        {0, 2, "never"},
        {kToday + 12, 0, "never"},
        {kToday - 1, 2, "! in -1 day"},
        {kToday - 3, 2, "! in -3 days"},
        {kToday - 30, 2, "! in -30 days"},
        {kToday + 12, 2, "in 12 days"},
        {kToday - 2, 3, "never"},
        {INT32_MIN, 2, "! in -2147529648 days"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CardList::DueText(c.due, std::uint8_t(c.state), kToday), QString::fromUtf8(c.text))
            << c.due << " " << c.state;
}

TEST(CardListTexts, StateIconsAndCells)
{
    struct Case {
        int state, knowledge, icon;
    };
    // The icon is the state for low knowledge, two more for middle knowledge, and four more for
    // high. For state 2, 10000 still gives 2, 10001 gives 4, 20000 gives 4 and 20001 gives 6. The
    // unknown state 4 gives -1.
    const Case cases[] = {{0, 0, 0},     {1, 30000, 1}, {2, 0, 2},     {2, 10000, 2}, {2, 10001, 4}, {2, 20000, 4},
                          {2, 20001, 6}, {3, 0, 3},     {3, 15000, 5}, {3, 30000, 7}, {4, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(CardList::StateIcon(std::uint8_t(c.state), c.knowledge), c.icon) << c.state << " " << c.knowledge;
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(CardList::StateIconImage(i).isNull());
    // A stored line break, the pilcrow, is shown in a cell as " | ".
    EXPECT_EQ(CardList::CellText(QStringLiteral("one\u00B6two")), QStringLiteral("one | two"));
}

// The list paints its cells itself, for speed; what it paints must be what the
// style paints for an item view: the same texts cut the same way, the same
// colours for marked and selected rows, the same icons in the same places.
TEST(CardListTexts, TheListPaintsAsTheStyleDoes)
{
    // With the clock fixed, the due cells paint the same text in both images.
    const mq::ScopedClock clock(kToday + 0.5);
    TDMan store;
    const struct {
        const char* question;
        const char* answer;
        int state, knowledge, due;
    } cards[] = {
        {"short", "kurz", 0, 0, 0},
        {"a question far too long for its column, so that it is cut short with an ellipsis", "x", 2, 15000, kToday},
        {"two\u00B6lines", "zwei Zeilen", 3, 29000, kToday - 3},
        {"marked", "markiert", 2, 5000, kToday + 2},
        {"selected", "ausgew\u00e4hlt", 1, 0, 0},
        {"", "", 2, 30000, kToday - 40},
        // Control characters and letters from the fallback fonts measure
        // unlike they draw: the cell still ends at its column.
        {"\u0085a\u0090b\u009Fc\u017E\u0149\u00AD x \u0085\u0086\u0087\u0088\u0089\u008A\u008B\u008C\u008D\u008E "
         "d\u0091\u0092\u0093\u0094\u0095\u0096\u0097 e",
         "\u0101\u0080\u0081\u0082\u0083\u0084 \u0098\u0099\u009A\u009B\u009C\u009D\u009E more", 0, 0, 0},
    };
    for (const auto& c : cards) {
        TVocabulary v;
        v.BranchPath = {1};
        v.Question = QString::fromUtf8(c.question);
        v.Answer = QString::fromUtf8(c.answer);
        v.LearningState = std::uint8_t(c.state);
        v.KnowledgeLevel = c.knowledge;
        v.DueDay = c.due;
        store.CardTable.push_back(v);
    }
    TCardListView view;
    // The model reads its store through the function given to it, so a local TDMan feeds it
    // without the running program.
    view.Model()->SetStore([&store] { return static_cast<const TDMan*>(&store); });
    view.resize(640, 200);
    // Columns this narrow force the long texts to be cut with an ellipsis, so cutting is compared
    // as well.
    const int widths[] = {30, 18, 180, 120, 70, 35, 45};
    for (int c = 0; c < 7; ++c)
        view.setColumnWidth(c, widths[c]);
    view.Model()->Fill({1});
    view.Model()->SetMark(3, 10);
    // Row 3 is marked and row 4 selected, so both row colourings are compared.
    view.SelectRow(4);
    auto shot = [&view] {
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        view.render(&p);
        return image;
    };
    const QImage own = shot();
    QStyledItemDelegate styled;
    // The view renders once with its own delegate, then again with a plain QStyledItemDelegate,
    // and then gets its own delegate back. The two images must match pixel for pixel.
    QAbstractItemDelegate* const mine = view.itemDelegate();
    view.setItemDelegate(&styled);
    const QImage style = shot();
    view.setItemDelegate(mine);
    EXPECT_TRUE(own == style);
}

TEST(CardListTexts, FolderStatistics)
{
    TDMan store;
    tData& cards = store.CardTable;
    auto add = [&](std::uint8_t folder, std::uint8_t state, int knowledge) {
        TVocabulary c;
        c.BranchPath = {folder};
        c.LearningState = state;
        c.KnowledgeLevel = knowledge;
        cards.push_back(c);
    };
    add(1, 0, 0);
    add(1, 1, 300);
    add(1, 2, 29999);
    add(1, 3, 30000);
    add(2, 2, 1000); // another folder
    // With limit 32200, all four folder-1 cards are below it; with 300 only the card at 0 is, so
    // the comparison is strict. NewCards counts the state-0 and state-1 cards here, and
    // InDailyPractice the single state-2 one. The average is the integer 60299 / 4 = 15074.
    const CardList::TBranchStatistics all = CardList::Evaluate(store, {1}, 32200);
    EXPECT_EQ(all.Count, 4);
    EXPECT_EQ(all.BelowLimit, 4);
    EXPECT_EQ(all.NewCards, 2);
    EXPECT_EQ(all.InDailyPractice, 1);
    EXPECT_EQ(all.AverageKnowledge, (0 + 300 + 29999 + 30000) / 4);
    EXPECT_EQ(CardList::Evaluate(store, {1}, 300).BelowLimit, 1);
    // A folder with no cards gives an average of 0, with no division by zero.
    EXPECT_EQ(CardList::Evaluate(store, {3}, 32200).AverageKnowledge, 0);
    // Knowledge that no card should have does not overflow the sum.
    TDMan big;
    // Three copies of INT32_MAX overflow an int sum. Getting INT32_MAX back shows the sum is kept
    // wider than int.
    big.CardTable.assign(3, cards[3]);
    for (auto& c : big.CardTable)
        c.KnowledgeLevel = INT32_MAX;
    EXPECT_EQ(CardList::Evaluate(big, {1}, 32200).AverageKnowledge, INT32_MAX);
}

// The running program with a database of cards in folders 1 and 2.
class Cards : public RunningProgram {
protected:
    void SetUp() override
    {
        // The clock is set before the base SetUp, so whatever the program reads while starting
        // already sees kToday.
        clock_ = std::make_unique<mq::ScopedClock>(kToday + 0.5);
        RunningProgram::SetUp();
        DatabaseOpen = 1;
        // ConfirmDelete makes every delete ask first; the delete test answers through answers_.
        EditorSettings.ConfirmDelete = 1;
        Session->SelectFolder({1});
    }

    static int Add(const QString& question, const QString& answer, std::uint8_t folder = 1, std::uint8_t state = 0)
    {
        TVocabulary c;
        c.BranchPath = {folder};
        c.Question = question;
        c.Answer = answer;
        c.LearningState = state;
        return DMan->AddWord(c);
    }
    // at() throws on a bad index, so a card missing from the table fails the test rather than
    // reading past the end.
    static TVocabulary& Card(int i) { return DMan->CardTable.at(std::size_t(i)); }
    static TCardListView* List() { return FEditor->CardList.ListView1(); }
    static TCardListModel* Model() { return List()->Model(); }
    // The model's display text for a cell, just as the list shows it.
    static QString Cell(int row, int column) { return Model()->index(row, column).data().toString(); }
    static void ShowList() { FEditor->NastavVzhled(TEditorScreen::CardList); }
    // Sets the whole text in one step, with no key events; focus is given first, as for a user
    // typing.
    static void Type(QTextEdit* memo, const QString& text)
    {
        memo->setFocus();
        memo->setPlainText(text);
    }
    static int CardCount() { return int(DMan->CardTable.size()); }
    // The click lands at (5, 5) inside the widget rather than at its centre.
    static void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5)); }

    // Held for the whole test and released with the fixture.
    std::unique_ptr<mq::ScopedClock> clock_;
};

TEST_F(Cards, FillListsTheFolderAndItsStatistics)
{
    Add(QStringLiteral("a\u00B6b"), QStringLiteral("x"), 1, 2);
    Add(QStringLiteral("other"), QStringLiteral("y"), 2);
    Add(QStringLiteral("c"), QStringLiteral("z"), 1, 1);
    Card(0).DueDay = kToday - 1;
    Card(0).KnowledgeLevel = 29999;
    Card(0).TimesTested = 4;
    ShowList();
    // The folder-2 card is left out, so two rows remain.
    ASSERT_EQ(Model()->rowCount(), 2);
    EXPECT_EQ(FEditor->CardList.ListedCardCount(), 2);
    EXPECT_FALSE(FEditor->CardList.EmptyBranch());
    // Column 0 holds the card's index in the table. Knowledge 29999 shows as 99%, the fraction of
    // 30000 cut down rather than rounded.
    const QString row0[] = {"0", "", "a | b", "x", "! in -1 day", "99%", "4x"};
    for (int col = 0; col < 7; ++col)
        EXPECT_EQ(Cell(0, col), row0[col]) << col;
    EXPECT_EQ(Cell(1, 0), QStringLiteral("2"));
    EXPECT_EQ(Cell(1, 4), QStringLiteral("never"));
    EXPECT_EQ(FMain->StatusPanels[0]->text(), QStringLiteral("Kartiček: 2"));
    EXPECT_EQ(FMain->StatusPanels[1]->text(), QStringLiteral("Nových: 1"));
    EXPECT_EQ(FMain->StatusPanels[2]->text(), QStringLiteral("V Denním procvičení: 1"));
    // The average of 29999 and 0 is 14999, which shows as 49% by the same cutting.
    EXPECT_EQ(FMain->StatusPanels[3]->text(), QStringLiteral("Prům.znalost: 49%"));
    // Its designed width where the window has room.
    EXPECT_EQ(FMain->StatusPanels[1]->sizeHint().width(), 90);

    Session->SelectFolder({3});
    // After the folder change the cells are refilled by hand. Folder 3 has no cards, so there are
    // no rows and EmptyBranch is true.
    FEditor->NaplnBunky(Session->CurrentBranchPath());
    EXPECT_EQ(Model()->rowCount(), 0);
    EXPECT_TRUE(FEditor->CardList.EmptyBranch());
}

// "Press the Tab key to switch to the answer": Tab in the question moves on
// to the answer and types no tab.
TEST_F(Cards, TabInTheQuestionMovesToTheAnswer)
{
    ShowList();
    Click(FEditor->CardList.SeznamInfo()); // "Create new"
    ASSERT_EQ(FEditor->Screen, TEditorScreen::NewCard);
    TCardEditScreen& e = FEditor->CardEdit;
    // Qt gives focus only inside the active window, so the main window is made active before focus
    // and keys are checked.
    QApplication::setActiveWindow(FMain);
    e.MCesky()->setFocus();
    ASSERT_TRUE(e.MCesky()->hasFocus());
    QTest::keyClicks(e.MCesky(), QStringLiteral("dog"));
    QTest::keyClick(e.MCesky(), Qt::Key_Tab);
    EXPECT_EQ(e.MCesky()->toPlainText(), QStringLiteral("dog"));
    EXPECT_TRUE(e.MAnglicky()->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("pes"));
    EXPECT_EQ(e.MAnglicky()->toPlainText(), QStringLiteral("pes"));
    // Tab in the answer stores the card, as before.
    QTest::keyClick(e.MAnglicky(), Qt::Key_Tab);
    ASSERT_EQ(CardCount(), 1);
    EXPECT_EQ(Card(0).Question, QStringLiteral("dog"));
    EXPECT_EQ(Card(0).Answer, QStringLiteral("pes"));
}

TEST_F(Cards, CreateNextCopyAndSwitch)
{
    // With this setting on, a new card starts in state 0; the PouzitVDT switch below makes the
    // next ones state 1.
    EditorSettings.ZAutomatickyDT = 1;
    DMan->Header.Language1 = 3;
    DMan->Header.Language2 = 5;
    ShowList();
    Click(FEditor->CardList.SeznamInfo()); // "Create new"
    ASSERT_EQ(FEditor->Screen, TEditorScreen::NewCard);
    TCardEditScreen& e = FEditor->CardEdit;

    // "Create + copy" and "Create + switch" stand in a row of their own over
    // "Create next" and "Done", below the answer's box.
    const int answerBottom =
        e.MAnglicky()->parentWidget()->mapToGlobal(QPoint(0, 0)).y() + e.MAnglicky()->parentWidget()->height();
    const int barTop = e.Vlozit()->mapToGlobal(QPoint(0, 0)).y();
    for (QPushButton* button : {static_cast<QPushButton*>(e.VlozitKop()), static_cast<QPushButton*>(e.VlozitRev())}) {
        ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
        const int top = button->mapToGlobal(QPoint(0, 0)).y();
        EXPECT_GE(top, answerBottom);
        EXPECT_LE(top + button->height(), barTop);
        EXPECT_GT(button->width(), button->fontMetrics().horizontalAdvance(button->text()));
    }
    EXPECT_EQ(e.VlozitKop()->text(), QStringLiteral("Create + copy"));
    EXPECT_EQ(e.VlozitRev()->text(), QStringLiteral("Create + switch"));
    EXPECT_LT(e.VlozitKop()->x() + e.VlozitKop()->width(), e.VlozitRev()->x());

    Type(e.MCesky(), QStringLiteral("dog\nhound"));
    // An empty answer is stored as a single space, and the question's line break as a pilcrow.
    Type(e.MAnglicky(), QString());
    Click(e.Vlozit()); // "Create next"
    ASSERT_EQ(CardCount(), 1);
    EXPECT_EQ(Card(0).Question, QStringLiteral("dog\u00B6hound"));
    EXPECT_EQ(Card(0).Answer, QStringLiteral(" "));
    EXPECT_EQ(Card(0).LearningState, 0);
    EXPECT_EQ(Card(0).BranchPath, (TBranchPath{1}));
    EXPECT_EQ(Card(0).QuestionLanguage, 5); // the database's: asked in the language learnt
    EXPECT_EQ(Card(0).AnswerLanguage, 3);
    EXPECT_TRUE(e.MCesky()->toPlainText().isEmpty());
    EXPECT_TRUE(e.MAnglicky()->toPlainText().isEmpty());
    EXPECT_EQ(FEditor->CardEdit.CardSavedInEditor(), 1);

    Click(FEditor->CardEdit.PouzitVDT()); // out of the daily practice
    Type(e.MCesky(), QStringLiteral("cat"));
    Type(e.MAnglicky(), QStringLiteral("kočka"));
    // "Create + copy" stores the card and keeps both texts in the memos.
    Click(e.VlozitKop()); // "Create + copy"
    ASSERT_EQ(CardCount(), 2);
    EXPECT_EQ(Card(1).LearningState, 1);
    EXPECT_EQ(e.MCesky()->toPlainText(), QStringLiteral("cat"));
    EXPECT_EQ(e.MAnglicky()->toPlainText(), QStringLiteral("kočka"));

    // "Create + switch" stores the card as typed, then swaps the memos.
    Click(e.VlozitRev()); // "Create + switch"
    ASSERT_EQ(CardCount(), 3);
    EXPECT_EQ(Card(2).Question, QStringLiteral("cat"));
    EXPECT_EQ(e.MCesky()->toPlainText(), QStringLiteral("kočka"));
    EXPECT_EQ(e.MAnglicky()->toPlainText(), QStringLiteral("cat"));

    // A kept side that was empty comes back empty, not as the stored space.
    Type(e.MCesky(), QStringLiteral("only"));
    Type(e.MAnglicky(), QString());
    Click(e.VlozitKop());
    EXPECT_EQ(e.MCesky()->toPlainText(), QStringLiteral("only"));
    EXPECT_TRUE(e.MAnglicky()->toPlainText().isEmpty());
    // All four cards in folder 1 are listed at once.
    EXPECT_EQ(Model()->rowCount(), 4);
}

TEST_F(Cards, BothMemosEmptyStoresNothing)
{
    ShowList();
    Click(FEditor->CardList.SeznamInfo()); // "Create new"
    ASSERT_EQ(FEditor->Screen, TEditorScreen::NewCard);
    Click(FEditor->CardEdit.Vlozit()); // "Create next" with nothing typed
    // One warning is asked, and nothing is stored or counted as saved.
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].text,
              QStringLiteral("You have to fill in the question or the answer of the flashcard"));
    EXPECT_EQ(CardCount(), 0);
    EXPECT_EQ(FEditor->CardEdit.CardSavedInEditor(), 0);
    // "Done" with nothing typed goes back without asking.
    Click(FEditor->CardEdit.Bstorno());
    EXPECT_EQ(FEditor->Screen, TEditorScreen::CardList);
    EXPECT_EQ(answers_.asked().size(), 1u);
}

TEST_F(Cards, EditAndOkUpdatesTheCardInPlace)
{
    Add(QStringLiteral("q0"), QStringLiteral("a0"), 1, 2);
    Add(QStringLiteral("q1"), QStringLiteral("a1"), 1, 2);
    Card(1).KnowledgeLevel = 5000;
    Card(1).DueDay = kToday + 3;
    Card(1).QuestionLanguage = 7;
    Card(1).AnswerLanguage = kLanguageUnset;
    ShowList();
    // The click on the question cell of row 1 makes that row the one Edit takes.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualRect(Model()->index(1, 2)).center());
    Click(FEditor->CardList.SeznamEdituj()); // "Edit"
    ASSERT_EQ(FEditor->Screen, TEditorScreen::EditCard);
    EXPECT_EQ(FEditor->CardEdit.EditingExistingCard(), 1);
    EXPECT_EQ(FEditor->CardEdit.MCesky()->toPlainText(), QStringLiteral("q1"));
    // A card being edited is not created again: the creating buttons are gone.
    EXPECT_FALSE(FEditor->CardEdit.VlozitKop()->isVisible());
    EXPECT_FALSE(FEditor->CardEdit.VlozitRev()->isVisible());
    Type(FEditor->CardEdit.MAnglicky(), QStringLiteral("new"));
    Click(FEditor->CardEdit.PouzitVDT()); // out of the daily practice: state 2 becomes 3
    Click(FEditor->CardEdit.UlozeniSl());
    EXPECT_EQ(FEditor->Screen, TEditorScreen::CardList);
    ASSERT_EQ(CardCount(), 2);
    EXPECT_EQ(Card(1).Answer, QStringLiteral("new"));
    EXPECT_EQ(Card(1).LearningState, 3);
    // Both change flags are set, while knowledge and due day stay as they were.
    EXPECT_EQ(Card(1).StateChanged, 1);
    EXPECT_EQ(Card(1).TextsChanged, 1);
    EXPECT_EQ(Card(1).KnowledgeLevel, 5000);
    EXPECT_EQ(Card(1).DueDay, kToday + 3);
    EXPECT_EQ(Card(1).QuestionLanguage, 7); // its own languages
    EXPECT_EQ(Card(1).AnswerLanguage, kLanguageUnset);
    EXPECT_EQ(Card(0).TextsChanged, 0);
    // The row comes back selected and current.
    EXPECT_EQ(List()->SelectedRows(), std::vector<int>{1});
    EXPECT_EQ(List()->currentIndex().row(), 1);
}

// Escape in a card's memo goes back as the navigation bar's back arrow does:
// at once from a card with nothing typed, through the question about keeping
// a typed one otherwise.
TEST_F(Cards, EscapeInAMemoGoesBackAsTheBackArrowDoes)
{
    enum Answer { NotAsked, Yes, No, Cancel };
    struct Case {
        bool inAnswer;
        const char* typed;
        Answer answer;
        TEditorScreen after;
        int stored;
    };
    const Case cases[] = {
        {false, "", NotAsked, TEditorScreen::CardList, 0},
        {true, "pes", No, TEditorScreen::CardList, 0},
        {false, "kos", Cancel, TEditorScreen::NewCard, 0},
        {true, "pes", Yes, TEditorScreen::CardList, 1},
    };
    ShowList();
    TCardEditScreen& e = FEditor->CardEdit;
    for (const Case& c : cases) {
        // After the Cancel case the screen is still NewCard, so "Create new" is clicked only when
        // the screen has left it.
        if (FEditor->Screen != TEditorScreen::NewCard)
            Click(FEditor->CardList.SeznamInfo()); // "Create new"
        ASSERT_EQ(FEditor->Screen, TEditorScreen::NewCard);
        e.MCesky()->clear();
        e.MAnglicky()->clear();
        QApplication::setActiveWindow(FMain);
        TARichEdit* memo = c.inAnswer ? e.MAnglicky() : e.MCesky();
        memo->setFocus();
        ASSERT_TRUE(memo->hasFocus());
        QTest::keyClicks(memo, QString::fromLatin1(c.typed));
        Answer asked = NotAsked;
        // A repeating timer polls every 5 ms, because the question opens modally inside keyClick.
        // It does nothing while no question is shown, so with nothing typed asked stays NotAsked.
        QTimer answering;
        answering.setInterval(5);
        QObject::connect(&answering, &QTimer::timeout, [&] {
            auto* question = dynamic_cast<TDialog_UlozSlovicko*>(QApplication::activeModalWidget());
            if (!question)
                return;
            asked = c.answer;
            (c.answer == Yes ? question->Ano : c.answer == No ? question->Ne : question->Storno)->click();
        });
        answering.start();
        QTest::keyClick(memo, Qt::Key_Escape);
        answering.stop();
        EXPECT_EQ(asked, c.answer) << c.typed;
        EXPECT_EQ(FEditor->Screen, c.after) << c.typed;
        EXPECT_EQ(CardCount(), c.stored) << c.typed;
        if (c.after == TEditorScreen::NewCard) { // the card stays on screen as typed
            EXPECT_EQ(memo->toPlainText(), QString::fromLatin1(c.typed));
        }
    }
}

// "Select more" explains itself in a message window of its own, over the
// main window, which waits until its OK.
TEST_F(Cards, SelectMoreExplainsInAWindowOverTheMainWindow)
{
    Add(QStringLiteral("q0"), QStringLiteral("a0"));
    ShowList();
    QWidget* viewport = List()->viewport();
    const QPoint at = List()->visualRect(Model()->index(0, 2)).center();
    // The context menu is opened at the centre of row 0's question cell; processEvents lets the
    // pop-up show before it is looked up.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &menuEvent);
    QApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* selectMore = FEditor->CardList.Oznaitvce1();
    ASSERT_EQ(selectMore->text(), QStringLiteral("Select more"));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(selectMore).center());
    QApplication::processEvents();

    auto* notice = ShownWindow<TLogzprava>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->windowTitle(), QStringLiteral("Info"));
    EXPECT_TRUE(notice->zprava->text().startsWith(
        QStringLiteral("To select more flashcards press and hold the ctrl or the shift key")));
    // The main window is disabled while the notice is open. No message box went through answers_,
    // which shows the notice is a window of its own.
    EXPECT_FALSE(FMain->isEnabled());
    EXPECT_TRUE(answers_.asked().empty());
    QTest::mouseClick(notice->BZnalost1, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(ShownWindow<TLogzprava>(), nullptr);
    EXPECT_TRUE(FMain->isEnabled());
}

TEST_F(Cards, DoneWithoutChangesAddsNoCopy)
{
    Add(QStringLiteral("q0"), QStringLiteral("a0"), 1, 0);
    ShowList();
    // The card is selected but nothing in it is changed before "Done".
    List()->SelectOnly({0});
    Click(FEditor->CardList.SeznamEdituj()); // "Edit"
    Click(FEditor->CardEdit.Bstorno());      // "Done"
    EXPECT_EQ(FEditor->Screen, TEditorScreen::CardList);
    EXPECT_EQ(CardCount(), 1);
    EXPECT_EQ(Card(0).TextsChanged, 0);
    EXPECT_EQ(Card(0).StateChanged, 0);
}

TEST_F(Cards, NothingSelected)
{
    Add(QStringLiteral("q0"), QStringLiteral("a0"));
    ShowList();
    List()->clearSelection();
    Click(FEditor->CardList.SeznamEdituj());
    Click(FEditor->CardList.SeznamSmaz());
    ASSERT_EQ(answers_.asked().size(), 2u);
    for (const auto& asked : answers_.asked()) {
        EXPECT_EQ(asked.text, QStringLiteral("No flashcard selected."));
        EXPECT_EQ(asked.caption, QStringLiteral("Info"));
    }
    EXPECT_EQ(FEditor->Screen, TEditorScreen::CardList);
    EXPECT_EQ(CardCount(), 1);
    // The help bar tells what a list button does while the mouse is over it.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(FEditor->CardList.SeznamSmaz(), &enter);
    EXPECT_EQ(FMain->HelpLabel->Caption().trimmed(), QStringLiteral("Delete selected flashcards"));
    Session->SelectFolder({});
    Click(FEditor->CardList.SeznamInfo());
    EXPECT_EQ(answers_.asked().back().text, QStringLiteral("Please choose the folder for the created flashcard."));
    EXPECT_EQ(FEditor->Screen, TEditorScreen::CardList);
}

TEST_F(Cards, DeleteOneFromTheEditorAndSeveralFromTheList)
{
    // Card 2 goes to folder 2, so five of the six are listed.
    for (int i = 0; i < 6; ++i)
        Add(QStringLiteral("q%1").arg(i), QStringLiteral("a"), i == 2 ? 2 : 1);
    ShowList();
    ASSERT_EQ(Model()->rowCount(), 5);

    // From the editor, answered No then Yes.
    List()->SelectOnly({0});
    Click(FEditor->CardList.SeznamEdituj());
    // Each queued answer is consumed by one confirmation. No leaves the card and the editor in
    // place; Yes deletes the card and returns to the list.
    answers_.push(mq::IdNo);
    Click(FEditor->CardEdit.BSmaz());
    EXPECT_EQ(CardCount(), 6);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::EditCard);
    answers_.push(mq::IdYes);
    Click(FEditor->CardEdit.BSmaz());
    EXPECT_EQ(FEditor->Screen, TEditorScreen::CardList);
    ASSERT_EQ(CardCount(), 5);
    EXPECT_EQ(Card(0).Question, QStringLiteral("q1"));
    EXPECT_EQ(answers_.asked().back().text, QStringLiteral("Do you really want to delete this flashcard?"));

    // Rows now: q1 q3 q4 q5 (q2 is in another folder). Delete q3 and q5.
    ASSERT_EQ(Model()->rowCount(), 4);
    // Rows 1 and 3 are q3 and q5.
    List()->SelectOnly({1, 3});
    answers_.push(mq::IdYes);
    Click(FEditor->CardList.SeznamSmaz());
    EXPECT_EQ(answers_.asked().back().text, QStringLiteral("Do you really want to delete selected flashcards?"));
    QStringList left;
    for (const TVocabulary& c : DMan->CardTable)
        left << c.Question;
    EXPECT_EQ(left, (QStringList{"q1", "q2", "q4"}));
    EXPECT_FALSE(FEditor->CardList.DeletingCards());
    ASSERT_EQ(Model()->rowCount(), 2);

    // Deleting the last row focuses the row before it.
    List()->SelectOnly({1});
    List()->setCurrentIndex(Model()->index(1, 0));
    answers_.push(mq::IdYes);
    QTest::keyClick(List(), Qt::Key_Delete);
    ASSERT_EQ(Model()->rowCount(), 1);
    EXPECT_EQ(List()->SelectedRows(), std::vector<int>{0});
    // Every queued answer was consumed, so no confirmation was skipped.
    EXPECT_TRUE(answers_.allUsed());
}

TEST_F(Cards, TurnRoundAndDuplicateTheSelectedCards)
{
    Add(QStringLiteral("q0"), QStringLiteral("a0"), 1, 2);
    Add(QStringLiteral("q1"), QStringLiteral("a1"), 1, 3);
    Add(QStringLiteral("q2"), QStringLiteral("a2"), 1, 2);
    Card(1).QuestionLanguage = 5;
    Card(1).AnswerLanguage = 7;
    Card(1).KnowledgeLevel = 20000;
    ShowList();
    List()->SelectOnly({1, 2});
    FEditor->CardList.Prohoditotzkaodpov1()->trigger(); // the list's menu: "Switch question<->answer"
    EXPECT_EQ(Card(1).Question, QStringLiteral("a1"));
    EXPECT_EQ(Card(1).Answer, QStringLiteral("q1"));
    // The languages are swapped along with the texts.
    EXPECT_EQ(Card(1).QuestionLanguage, 7);
    EXPECT_EQ(Card(1).AnswerLanguage, 5);
    EXPECT_EQ(Card(1).TextsChanged, 1);
    EXPECT_EQ(Card(0).TextsChanged, 0);
    EXPECT_EQ(List()->SelectedRows(), (std::vector<int>{1, 2}));
    EXPECT_EQ(Cell(1, 2), QStringLiteral("a1"));

    FEditor->CardList.Vytvorkopii()->trigger(); // "Create a copy"
    ASSERT_EQ(CardCount(), 5);
    // The copies are appended in the order of the selected rows, so card 3 copies the turned card
    // 1 and card 4 copies card 2.
    EXPECT_EQ(Card(3).Question, QStringLiteral("a1"));
    EXPECT_EQ(Card(3).LearningState, 1); // keeps the daily-practice switch, new again
    EXPECT_EQ(Card(3).KnowledgeLevel, 0);
    // A copy gets an id of its own.
    EXPECT_NE(Card(3).CardId, Card(1).CardId);
    EXPECT_EQ(Card(4).LearningState, 0);
    // The selection moves to the copies, with the last one current.
    EXPECT_EQ(List()->SelectedRows(), (std::vector<int>{3, 4}));
    EXPECT_EQ(List()->currentIndex().row(), 4);
}

TEST_F(Cards, MemosKeepWithinTheCardFileLimit)
{
    ShowList();
    Click(FEditor->CardList.SeznamInfo()); // "Create new"
    TARichEdit* memo = FEditor->CardEdit.MCesky();
    memo->setFocus();
    // 1000 characters are pasted at position 1, between "a" and "b". Only as much as fits within
    // kMaxCardTextUnits is inserted, and both typed letters are kept.
    QApplication::clipboard()->setText(QString(1000, QLatin1Char('x')));
    memo->setPlainText(QStringLiteral("ab"));
    QTextCursor at = memo->textCursor();
    at.setPosition(1);
    memo->setTextCursor(at);
    FEditor->CardEdit.Vloit1()->trigger(); // the memo's menu: paste
    EXPECT_EQ(memo->toPlainText().size(), kMaxCardTextUnits);
    EXPECT_TRUE(memo->toPlainText().startsWith(QLatin1Char('a')));
    EXPECT_TRUE(memo->toPlainText().endsWith(QLatin1Char('b'))); // the typed text stays whole
    FEditor->CardEdit.MAnglicky()->setPlainText(QString(2000, QLatin1Char('y')));
    // Setting the text directly is capped in the same way.
    EXPECT_EQ(FEditor->CardEdit.MAnglicky()->toPlainText().size(), kMaxCardTextUnits);
    Click(FEditor->CardEdit.Vlozit()); // "Create next"
    ASSERT_EQ(CardCount(), 1);
    EXPECT_EQ(Card(0).Question.size(), kMaxCardTextUnits);
    EXPECT_EQ(Card(0).Answer.size(), kMaxCardTextUnits);
}

// The memos' pop-up menu works on the memo in focus: copy takes its selection
// with the line breaks as typed, paste goes over the selection, and select all
// selects the question, wherever the focus is.
TEST_F(Cards, TheMemoMenuCopiesPastesAndSelectsInTheFocusedMemo)
{
    ShowList();
    Click(FEditor->CardList.SeznamInfo()); // "Create new"
    const TCardEditScreen& e = FEditor->CardEdit;
    QApplication::setActiveWindow(FMain);
    e.MAnglicky()->setPlainText(QStringLiteral("one\ntwo"));
    e.MAnglicky()->setFocus();
    ASSERT_TRUE(e.MAnglicky()->hasFocus());
    e.MAnglicky()->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("before"));
    e.Koprovat1()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("one\ntwo"));

    e.MCesky()->setPlainText(QStringLiteral("dog"));
    e.MCesky()->setFocus();
    e.MCesky()->selectAll();
    e.Vloit1()->trigger();
    EXPECT_EQ(e.MCesky()->toPlainText(), QStringLiteral("one\ntwo"));
    EXPECT_EQ(e.MAnglicky()->toPlainText(), QStringLiteral("one\ntwo"));

    // A copy from a control that is not a memo leaves the clipboard alone.
    FEditor->CardList.ListView1()->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    e.Koprovat1()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));

    QTextCursor answerCursor = e.MAnglicky()->textCursor();
    answerCursor.clearSelection();
    e.MAnglicky()->setTextCursor(answerCursor);
    e.MAnglicky()->setFocus();
    e.Oznaitve1()->trigger();
    // QTextCursor::selectedText reports line breaks as U+2029, so this is the whole question
    // "one\ntwo" selected.
    EXPECT_EQ(e.MCesky()->textCursor().selectedText(), QStringLiteral("one\u2029two"));
    EXPECT_FALSE(e.MAnglicky()->textCursor().hasSelection());
}

TEST_F(Cards, ALongFolderKeepsItsRowAfterARefill)
{
    // Every fifth card (i % 5 == 0) goes to folder 2, leaving 4000 rows.
    for (int i = 0; i < 5000; ++i)
        Add(QStringLiteral("q%1").arg(i), QStringLiteral("a"), i % 5 == 0 ? 2 : 1);
    ShowList();
    ASSERT_EQ(Model()->rowCount(), 4000);
    List()->SelectOnly({3500});
    List()->setCurrentIndex(Model()->index(3500, 0));
    // Rows skip the folder-2 cards. Row r is card r + r/4 + 1, so row 3500 is card 4376, and the
    // check goes through CardIndex rather than the row number.
    const int card = Model()->CardIndex(3500);
    Click(FEditor->CardList.SeznamEdituj());
    Type(FEditor->CardEdit.MCesky(), QStringLiteral("changed"));
    Click(FEditor->CardEdit.UlozeniSl());
    ASSERT_EQ(FEditor->Screen, TEditorScreen::CardList);
    EXPECT_EQ(Card(card).Question, QStringLiteral("changed"));
    EXPECT_EQ(List()->SelectedRows(), std::vector<int>{3500});
    EXPECT_EQ(List()->currentIndex().row(), 3500);
    // After the refill the row is back in view, and RowToRestore is cleared to -1.
    EXPECT_TRUE(List()->viewport()->rect().intersects(List()->visualRect(Model()->index(3500, 2))));
    EXPECT_EQ(FEditor->CardList.RowToRestore(), -1);
}

TEST_F(Cards, DragCarriesTheSelectedCards)
{
    Add(QStringLiteral("q0"), QStringLiteral("a0"));
    Add(QStringLiteral("q1"), QStringLiteral("a1"));
    ShowList();
    List()->SelectOnly({1});
    EXPECT_EQ(FEditor->CardList.SelectedCardIndices(), std::vector<int>{1});
    // Pressing on row 0 while row 1 is selected must still start a drag.
    QTest::mousePress(List()->viewport(), Qt::LeftButton, {}, List()->visualRect(Model()->index(0, 2)).center());
    EXPECT_TRUE(FEditor->CardList.ListDragging());
    std::unique_ptr<QMimeData> data(Model()->mimeData({Model()->index(1, 0)}));
    // The drag data holds the card's table index as text.
    EXPECT_EQ(data->data(Model()->mimeTypes().front()), QByteArray("1"));
    QTest::mouseRelease(List()->viewport(), Qt::LeftButton);

    // Dropped on folder 2: the card leaves the list, the other stays.
    List()->SelectOnly({1});
    const std::uint64_t generation = DMan->TableGeneration();
    FEditor->MoveSelectedCardsTo({2});
    EXPECT_EQ(Card(1).BranchPath, (TBranchPath{2}));
    EXPECT_EQ(Card(0).BranchPath, (TBranchPath{1}));
    // The move changes the table generation, and the list drops the moved card and ends the drag.
    EXPECT_NE(DMan->TableGeneration(), generation);
    EXPECT_EQ(Model()->rowCount(), 1);
    EXPECT_FALSE(FEditor->CardList.ListDragging());
}

TEST_F(Cards, RowsOfCardsGoneSinceTheFillShowNothing)
{
    Add(QStringLiteral("q0"), QStringLiteral("a0"));
    Add(QStringLiteral("q1"), QStringLiteral("a1"));
    ShowList();
    // The card is removed behind the model's back, so its row is now stale.
    DMan->CardTable.pop_back();
    // A stale row yields no data, and selecting it maps to no card index.
    EXPECT_FALSE(Model()->index(1, 2).data().isValid());
    List()->SelectOnly({1});
    EXPECT_TRUE(FEditor->CardList.SelectedCardIndices().empty());
}

// Cards that change while another window is in front (a download's catalogue)
// show once the main window comes back.
TEST_F(Cards, ChangesBehindAnotherWindowShowWhenTheMainWindowComesBack)
{
    Add(QStringLiteral("q0"), QStringLiteral("a0"));
    ShowList();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(FMain->isActiveWindow());
    // Called while the main window is inactive, the refill leaves the list as it was.
    FEditor->RefillAfterDownload();
    ASSERT_EQ(Model()->rowCount(), 1);
    Add(QStringLiteral("q1"), QStringLiteral("a1"));
    QEvent activated(QEvent::WindowActivate);
    // A WindowActivate sent by hand refills the list, which picks up q1, added in between.
    QApplication::sendEvent(FMain, &activated);
    EXPECT_EQ(Model()->rowCount(), 2);
}

} // namespace
