// The dictionary pop-up over a small dictionary and a database of its own.
#include "RunningProgram.h"

#include "app/imports/uHledaniSlovicek.h"
#include "app/layout/Upaint.h"
#include "app/session/DatabaseSession.h"
#include "common/EventPump.h"
#include "common/Paths.h"
#include "store/uloc.h"
#include "widgets/SmoothButton.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <random>

namespace {

class DictionaryPopup : public RunningProgram {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        OpenDatabase();
        Fstrom->Tree.NewSubBranch(0, QStringLiteral("Sub"));
        // The card list of the top folder, as after an open.
        FEditor->NastavVzhled(TEditorScreen::CardList);
        Fstrom->SelectNode(0);
        if (FEditor->PaintEngine)
            FEditor->PaintEngine->LayoutMode = 2;
        // The pair's files, read as an open reads them.
        dir_->write(
            QStringLiteral("Dict/English-French.dic"),
            mqtest::DicFile({}, {}, {{"cat", "CAT"}, {"catalogue", "CATALOGUE"}, {"dog", "DOG"}, {"house", "HOUSE"}}));
        dir_->write(QStringLiteral("Dict/English-French_rev.dic"), mqtest::DicFile({}, {}, {{"chat", "cat"}}));
        FEditor->NactiSlovniky();
        Session->DictionaryLoader()->Finish();
        FMain->WMHotKey(FMain->HotKey2); // Ctrl+D
        popup_ = HledaniPolozek;
        ASSERT_NE(popup_, nullptr);
    }

    void Card(const QString& q, const QString& a, int qLanguage, int aLanguage, const TBranchPath& path)
    {
        TVocabulary c;
        c.Question = q;
        c.Answer = a;
        c.QuestionLanguage = static_cast<std::uint16_t>(qLanguage);
        c.AnswerLanguage = static_cast<std::uint16_t>(aLanguage);
        c.BranchPath = path;
        DMan->AddWord(c);
    }

    QString Line(int i) const { return popup_->otazka[i]->text() + "|" + popup_->odpoved[i]->text(); }

    // The new card the editor shows: its two boxes.
    static std::pair<QString, QString> NewCard()
    {
        EXPECT_EQ(FEditor->Screen, TEditorScreen::NewCard);
        return {FEditor->CardEdit.MCesky()->toPlainText(), FEditor->CardEdit.MAnglicky()->toPlainText()};
    }

    THledaniPolozek* popup_ = nullptr;
};

TEST_F(DictionaryPopup, HotKeyShowsItAndTypingLooksUpThreeNeighbours)
{
    EXPECT_TRUE(popup_->isVisible());
    EXPECT_EQ(popup_->JazykZ->text(), LanguageNames[kEnglish] + ":");
    EXPECT_EQ(popup_->JazykDo->text(), "-> " + LanguageNames[kFrench]);
    QTest::keyClicks(popup_->Edit1, "cat");
    EXPECT_EQ(popup_->Typing, 1);
    EXPECT_EQ(Line(0), "cat|CAT");
    EXPECT_EQ(Line(1), "catalogue|CATALOGUE");
    EXPECT_EQ(Line(2), "dog|DOG");
    popup_->Edit1->setText("hou");
    EXPECT_EQ(Line(0), "house|HOUSE");
    EXPECT_EQ(Line(1), "|"); // beyond the end
    popup_->Edit1->setText("zzz");
    EXPECT_EQ(popup_->LastPosition, -1);
    EXPECT_EQ(Line(0), "|");

    // Quick add of a line: translations become the question in this direction.
    popup_->Edit1->setText("dog");
    QTest::mouseClick(popup_->SmoothButton1, Qt::LeftButton);
    EXPECT_FALSE(popup_->isVisible());
    EXPECT_EQ(NewCard(), (std::pair<QString, QString>{"DOG", "dog"}));
    // Stored, the card goes into the folder of the card list.
    ASSERT_TRUE(FEditor->KliknutiNaUlozSlovicko());
    ASSERT_EQ(DMan->CardTable.size(), 1u);
    EXPECT_EQ(DMan->CardTable[0].Question, "DOG");
    EXPECT_EQ(DMan->CardTable[0].BranchPath, Path({1}));
}

TEST_F(DictionaryPopup, CardSearchListsAtMostItsCapAndStopsWhenTheUserTypes)
{
    for (int i = 0; i < 100; ++i)
        Card("cat " + QString::number(i), "chat", kEnglish, kFrench, Path({1}));
    popup_->Edit1->setText("CAT");
    QTest::keyClick(popup_->Edit1, Qt::Key_Return);
    EXPECT_EQ(popup_->ListView2->topLevelItemCount(), 39);
    EXPECT_TRUE(popup_->NicNenalezeno->isHidden());
    EXPECT_EQ(EditorSeams.LastSearchText, "CAT");

    // New input while the search lets messages run ends it there.
    mq::SetProcessMessagesHook([this] { popup_->Edit1->setText("ca"); });
    popup_->overitClick();
    mq::SetProcessMessagesHook({});
    EXPECT_EQ(popup_->ListView2->topLevelItemCount(), 20);

    popup_->Edit1->setText("nothing like it");
    popup_->overitClick();
    EXPECT_EQ(popup_->ListView2->topLevelItemCount(), 0);
    EXPECT_FALSE(popup_->NicNenalezeno->isHidden());
}

// While the text grows a search looks again only at the cards the last one
// found and at those it never reached; whatever changed since it is seen.
TEST_F(DictionaryPopup, ASearchForAGrowingTextFindsWhatAFreshSearchFinds)
{
    for (int i = 0; i < 50; ++i)
        Card("cat " + QString::number(i), "chat", kEnglish, kFrench, Path({1}));
    Card("cathedral", "cath\u00e9drale", kEnglish, kFrench, Path({1}));
    auto search = [this](const QString& text) {
        popup_->Edit1->setText(text);
        popup_->overitClick();
        QStringList listed;
        for (int i = 0; i < popup_->ListView2->topLevelItemCount(); ++i)
            listed << popup_->ListView2->topLevelItem(i)->text(0);
        return listed;
    };
    EXPECT_EQ(search("ca").size(), 39);
    EXPECT_EQ(search("cat").size(), 39);
    EXPECT_EQ(search("cath"), QStringList{"cathedral"}); // beyond where the last search stopped
    EXPECT_EQ(search("cat 4").size(), 11);               // a text that does not grow from the last
    EXPECT_EQ(search("cat 4"),
              (QStringList{"cat 4", "cat 40", "cat 41", "cat 42", "cat 43", "cat 44", "cat 45", "cat 46", "cat 47",
                           "cat 48", "cat 49"}));
    // A card added meanwhile, and one changed while the window was away.
    Card("cat 4 new", "chat", kEnglish, kFrench, Path({1}));
    EXPECT_EQ(search("cat 4 ").size(), 1);
    DMan->CardTable[0].Question = "cat 4 changed";
    popup_->hide();
    popup_->show();
    EXPECT_EQ(search("cat 4 "), (QStringList{"cat 4 changed", "cat 4 new"}));
    // A whole word within a longer text is no whole word of its own.
    popup_->CheckBox1->setChecked(true);
    EXPECT_EQ(search("cathedral"), QStringList{"cathedral"});
    EXPECT_EQ(search("cathedral ").size(), 0);
    EXPECT_EQ(search("cat").size(), 39);
    EXPECT_EQ(search("cat 4"), (QStringList{"cat 4 changed", "cat 4", "cat 4 new"}));
}

// The card search finds, in table order, the cards that folding each text whole
// and looking for the folded pattern finds, on accented texts, in one piece or
// in many.
TEST_F(DictionaryPopup, CardSearchOnAccentedTextsListsWhatAPlainScanFinds)
{
    std::mt19937 rng(43);
    const QStringList letters = QString::fromUtf16(u"abcdefghijklmnopqrstuvwxyz      áčďéěíňóř"
                                                   u"šťúůýžÁČŽßŉﬁäöü")
                                    .split(QString(), Qt::SkipEmptyParts)
        + QStringList{QString::fromUtf16(u"😀"), QString(QChar(0xC5)), QString(QChar(0x17F))};
    auto text = [&] {
        QString t;
        for (int n = std::uniform_int_distribution<int>(5, 40)(rng); n > 0; --n)
            t += letters[std::uniform_int_distribution<qsizetype>(0, letters.size() - 1)(rng)];
        return t;
    };
    auto addCards = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const bool english = rng() % 2 == 0;
            Card(text(), text(), english ? kEnglish : kFrench, english ? kFrench : kEnglish, Path({1}));
        }
    };
    // The cards a plain look at every card lists, in the popup's direction.
    auto scanned = [&](const QString& typed, bool whole, bool matchCase, bool fold) {
        const QString pattern = FoldSearchText(typed, matchCase, fold);
        const int language = popup_->Direction == 1 ? kFrench : kEnglish;
        std::vector<int> found;
        for (std::size_t i = 0; i < DMan->CardTable.size() && found.size() < 39; ++i) {
            const TVocabulary& c = DMan->CardTable[i];
            if ((c.QuestionLanguage == language
                 && ContainsText(FoldSearchText(c.Question, matchCase, fold), pattern, whole))
                || (c.AnswerLanguage == language
                    && ContainsText(FoldSearchText(c.Answer, matchCase, fold), pattern, whole)))
                found.push_back(int(i));
        }
        return found;
    };
    auto listed = [&](const QString& typed, bool whole, bool matchCase, bool fold) {
        popup_->CheckBox1->setChecked(whole);
        popup_->CheckBox2->setChecked(matchCase);
        popup_->CheckBox3->setChecked(!fold);
        popup_->Edit1->setText(typed);
        popup_->Edit1->setFocus();
        QTest::keyClick(popup_->Edit1, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !popup_->Searching(); }, 60000));
        std::vector<int> found;
        for (int i = 0; i < popup_->ListView2->topLevelItemCount(); ++i)
            found.push_back(popup_->ListView2->topLevelItem(i)->data(0, Qt::UserRole).toInt());
        return found;
    };
    const struct {
        const char* typed;
        bool whole, matchCase, fold;
    } cases[] = {
        {"ce", false, false, true}, {"čE", false, false, true}, {"če", false, true, false}, {"šť", false, false, true},
        {"ss", false, false, true}, {"FI", false, false, true}, {"Å", false, true, true},   {"n", true, false, true},
        {"😀", false, false, true},  {"ä", true, false, false},
    };
    addCards(3000);
    for (const auto& c : cases)
        for (int direction = 0; direction < 2; ++direction) {
            if (popup_->Direction != direction)
                popup_->ProhoditClick();
            const QString typed = QString::fromUtf8(c.typed);
            EXPECT_EQ(listed(typed, c.whole, c.matchCase, c.fold), scanned(typed, c.whole, c.matchCase, c.fold))
                << c.typed << " direction " << direction;
        }

    // A table that takes many pieces, the one card holding the word far in.
    addCards(150000);
    Card(text() + " okapi", text(), kEnglish, kFrench, Path({1}));
    addCards(10000);
    if (popup_->Direction != 0)
        popup_->ProhoditClick();
    EXPECT_EQ(listed("okapi", false, false, true), scanned("okapi", false, false, true));
}

TEST_F(DictionaryPopup, GoingToACardSelectsItsFolderAndSwitchingSearchesTheOtherLanguage)
{
    Card(QString::fromUtf16(u"maison\u00B6bleue"), "house", kFrench, kEnglish, Path({1, 1}));
    popup_->Edit1->setText("house");
    popup_->overitClick();
    ASSERT_EQ(popup_->ListView2->topLevelItemCount(), 1);
    // The column shows the side in the searched language first.
    EXPECT_EQ(popup_->ListView2->topLevelItem(0)->text(0), "house");
    EXPECT_EQ(popup_->ListView2->topLevelItem(0)->text(1), "maison | bleue");
    popup_->JakoNovouKartClick();
    EXPECT_EQ(NewCard(), (std::pair<QString, QString>{"maison\nbleue", "house"}));
    FEditor->CardEdit.MCesky()->clear();
    FEditor->CardEdit.MAnglicky()->clear();
    FEditor->NastavVzhled(TEditorScreen::CardList);

    // Going to the card selects its folder in the tree and the card in the list,
    // so a new card made next goes into that folder too.
    popup_->show();
    QTest::keyClick(popup_->ListView2, Qt::Key_Return);
    EXPECT_FALSE(popup_->isVisible());
    EXPECT_EQ(Fstrom->SelectedNode(), 1);
    EXPECT_EQ(Session->CurrentBranchPath(), Path({1, 1}));
    EXPECT_EQ(FEditor->CardList.SelectedCardIndices(), std::vector<int>{0});
    FEditor->MenuPridejSlovicko();
    QTest::keyClicks(FEditor->CardEdit.MCesky(), "door");
    ASSERT_TRUE(FEditor->KliknutiNaUlozSlovicko());
    EXPECT_EQ(DMan->CardTable.back().BranchPath, Path({1, 1}));
    FEditor->NastavVzhled(TEditorScreen::CardList);

    popup_->show();
    popup_->ProhoditClick();
    EXPECT_EQ(popup_->Direction, 1);
    EXPECT_EQ(popup_->JazykZ->text(), LanguageNames[kFrench] + ":");
    EXPECT_TRUE(popup_->Edit1->text().isEmpty());
    popup_->Edit1->setText("chat");
    EXPECT_EQ(Line(0), "chat|cat"); // the reverse dictionary
    popup_->Edit1->setText("maison");
    popup_->overitClick();
    EXPECT_EQ(popup_->ListView2->topLevelItemCount(), 1);
    // In this direction the headword is the question.
    popup_->Edit1->setText("chat");
    popup_->SmoothButton1Click();
    EXPECT_EQ(NewCard(), (std::pair<QString, QString>{"chat", "cat"}));
}

// The found cards' columns hold the searched language's side first, and
// their captions say so: a card asked in French lists its English answer under
// "English", in either direction.
TEST_F(DictionaryPopup, FoundCardsColumnsAreCaptionedWithTheirLanguages)
{
    Card("chien", "dog", kFrench, kEnglish, Path({1}));
    Card("dogma", "dogme", kEnglish, kFrench, Path({1}));
    const struct {
        const char* typed;
        int from, to;
        QStringList first, second;
    } cases[] = {
        {"do", kEnglish, kFrench, {"dog", "dogma"}, {"chien", "dogme"}},
        {"chi", kFrench, kEnglish, {"chien"}, {"dog"}},
    };
    for (const auto& c : cases) {
        if (popup_->Direction != (c.from == kEnglish ? 0 : 1))
            popup_->ProhoditClick();
        QTest::keyClicks(popup_->Edit1, c.typed);
        QTest::keyClick(popup_->Edit1, Qt::Key_Return);
        const QTreeWidgetItem* header = popup_->ListView2->headerItem();
        EXPECT_EQ(header->text(0), LanguageNames[c.from]) << c.typed;
        EXPECT_EQ(header->text(1), LanguageNames[c.to]) << c.typed;
        QStringList first, second;
        for (int i = 0; i < popup_->ListView2->topLevelItemCount(); ++i) {
            first << popup_->ListView2->topLevelItem(i)->text(0);
            second << popup_->ListView2->topLevelItem(i)->text(1);
        }
        EXPECT_EQ(first, c.first) << c.typed;
        EXPECT_EQ(second, c.second) << c.typed;
        popup_->Edit1->clear();
    }
}

// Switch turns the captions round; a list found in the old direction would
// then stand under the wrong languages, so whatever is listed after it, before
// or after a new search, has each card's sides under their own languages.
TEST_F(DictionaryPopup, AfterSwitchEveryListedCardStandsUnderItsLanguages)
{
    Card("dog", "chien", kEnglish, kFrench, Path({1}));
    Card("chien de garde", "watchdog", kFrench, kEnglish, Path({1}));
    const auto expectConsistent = [this](const char* when) {
        const QTreeWidgetItem* header = popup_->ListView2->headerItem();
        for (int i = 0; i < popup_->ListView2->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = popup_->ListView2->topLevelItem(i);
            const TVocabulary& card = DMan->CardTable[std::size_t(row->data(0, Qt::UserRole).toInt())];
            const auto side = [&card](const QString& language) {
                return language == LanguageNames[card.QuestionLanguage] ? card.Question : card.Answer;
            };
            EXPECT_EQ(row->text(0).toStdString(), side(header->text(0)).toStdString()) << when << " row " << i;
            EXPECT_EQ(row->text(1).toStdString(), side(header->text(1)).toStdString()) << when << " row " << i;
        }
    };
    QTest::keyClicks(popup_->Edit1, "dog");
    QTest::keyClick(popup_->Edit1, Qt::Key_Return);
    ASSERT_EQ(popup_->ListView2->topLevelItemCount(), 2); // "dog" and "watchdog"
    expectConsistent("searched");

    QTest::mouseClick(popup_->Prohodit, Qt::LeftButton);
    EXPECT_EQ(popup_->ListView2->headerItem()->text(0), LanguageNames[kFrench]);
    EXPECT_EQ(popup_->ListView2->topLevelItemCount(), 0);
    EXPECT_TRUE(popup_->NicNenalezeno->isHidden());
    expectConsistent("switched");

    QTest::keyClicks(popup_->Edit1, "chien");
    QTest::keyClick(popup_->Edit1, Qt::Key_Return);
    ASSERT_EQ(popup_->ListView2->topLevelItemCount(), 2);
    expectConsistent("searched again");

    // A search that found nothing leaves no "Nothing found" over the new direction.
    popup_->Edit1->setText("zebra");
    popup_->overitClick();
    ASSERT_FALSE(popup_->NicNenalezeno->isHidden());
    QTest::mouseClick(popup_->Prohodit, Qt::LeftButton);
    EXPECT_TRUE(popup_->NicNenalezeno->isHidden());
}

TEST_F(DictionaryPopup, WhileTheDictionariesLoadItSaysSoAndAnswersWhenTheyArrive)
{
    FEditor->NactiSlovniky();
    ASSERT_EQ(Session->Dictionaries().Loading, 1);
    popup_->Edit1->setText("dog");
    EXPECT_EQ(Line(0), UiTexts::HledaniDictionaryLoading + "|");
    EXPECT_EQ(Line(1), "|");
    // Handed over on the GUI thread: the typed word is looked up at once.
    Session->DictionaryLoader()->Finish();
    EXPECT_EQ(Session->Dictionaries().Loading, 0);
    EXPECT_EQ(Line(0), "dog|DOG");
    EXPECT_EQ(Line(1), "house|HOUSE");

    // A pair still being read when the database closes never arrives.
    FEditor->NactiSlovniky();
    FEditor->ZavriDatabazi(false);
    ASSERT_EQ(DatabaseOpen, 0);
    Session->DictionaryLoader()->Finish();
    EXPECT_EQ(Session->Dictionaries().Forward, nullptr);
    EXPECT_EQ(Session->Dictionaries().Reverse, nullptr);
    EXPECT_EQ(Session->Dictionaries().Loading, 0);
    popup_->Edit1->setText("do");
    EXPECT_EQ(Line(0), "|");
}

TEST_F(DictionaryPopup, WithoutADictionaryTypingClearsTheLinesAndCardsAreStillFound)
{
    // A foreign file is no dictionary.
    dir_->write(QStringLiteral("Dict/English-French.dic"), "not a dictionary at all, though long enough");
    FEditor->NactiSlovniky();
    Session->DictionaryLoader()->Finish();
    EXPECT_EQ(Session->Dictionaries().Loaded, 1); // the reverse one is still there
    // The lines make way for the words that no dictionary serves the pair.
    EXPECT_TRUE(popup_->NemaSlovnik->isVisible());
    EXPECT_EQ(popup_->NemaSlovnik->text(), "No dictionary available");
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(popup_->otazka[i]->isVisible());
        EXPECT_EQ(Line(i), "|"); // no sample words either
    }
    EXPECT_FALSE(popup_->SmoothButton1->isVisible());
    Card("tree", "arbre", kEnglish, kFrench, Path({1}));
    popup_->Edit1->setText("tr");
    EXPECT_EQ(Line(0), "|");
    popup_->overitClick();
    EXPECT_EQ(popup_->ListView2->topLevelItemCount(), 1);
    QTest::keyClick(popup_->Edit1, Qt::Key_Escape);
    EXPECT_FALSE(popup_->isVisible());
    popup_->CheckBox2Click();
    EXPECT_TRUE(popup_->CheckBox2->isChecked());
}

// A dictionary damaged halfway serves the words before the damage, and the
// user hears why the rest is missing.
TEST_F(DictionaryPopup, ADamagedDictionaryServesTheWordsBeforeItsDamageAndSaysSo)
{
    const QString file = QStringLiteral("Dict/English-French.dic");
    dir_->write(file, mqtest::DicFile({}, {}, {{"cat", "CAT"}, {"dog", "DOG"}}) + QByteArray(1 << 16, '\0'));
    answers_.push(mq::IdOk);
    FEditor->NactiSlovniky();
    Session->DictionaryLoader()->Finish();
    ASSERT_FALSE(answers_.asked().empty());
    EXPECT_EQ(answers_.asked().back().text,
              UiTexts::DictionaryDamaged.arg(QDir::toNativeSeparators(mq::ResolvePath(file))).arg(2));
    popup_->Edit1->setText("dog");
    EXPECT_EQ(Line(0), "dog|DOG");
}

// The pair's dictionary missing from the working folder: the pop-up opened by
// the hot key says so instead of showing its sample lines.
TEST_F(DictionaryPopup, OpenedForAPairWithoutDictionaryFilesSaysSo)
{
    popup_->hide();
    DMan->Header.Language2 = 5; // a pair with no dictionary files here
    FEditor->NactiSlovniky();
    Session->DictionaryLoader()->Finish();
    FMain->WMHotKey(FMain->HotKey2);
    ASSERT_TRUE(popup_->isVisible());
    EXPECT_TRUE(popup_->NemaSlovnik->isVisible());
    EXPECT_FALSE(popup_->otazka[0]->isVisible());
    EXPECT_EQ(Line(0), "|");
    // The other direction has none either.
    popup_->ProhoditClick();
    EXPECT_TRUE(popup_->NemaSlovnik->isVisible());
}

} // namespace
