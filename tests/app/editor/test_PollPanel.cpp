// The advertisements and polls of a drill: the ad line of the main window and
// the poll panel at the answer step, in the running program.
#include "RunningProgram.h"

#include "app/editor/Screens.h"
#include "app/editor/UMenuZk.h"
#include "store/UReklama.h"
#include "store/UZkouseni.h"
#include "store/uloc.h"
#include "widgets/ALabel.h"
#include "widgets/ShapeButton.h"
#include "widgets/SmoothButton.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QTest>
#include <QTextEdit>
#include <QUrl>

namespace {

// Takes the addresses handed to the user's browser.
class AdBrowser : public QObject {
    Q_OBJECT
public:
    AdBrowser() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~AdBrowser() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QStringList opened;
public slots:
    void open(const QUrl& url) { opened << url.toString(); }
};

class PollPanel : public RunningProgram {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        OpenDatabase();
        for (const char* q : {"chien", "chat"}) {
            TVocabulary card;
            card.Question = QString::fromLatin1(q);
            card.Answer = QStringLiteral("animal");
            card.BranchPath = Path({1});
            DMan->AddWord(card);
        }
        rReklamaVSouboru poll;
        poll.Id = 70;
        poll.Texts = {QStringLiteral("Which animal do you like?"), QString(), QString()};
        poll.OptionCount = 3;
        poll.Options[0] = QStringLiteral("Dogs");
        poll.Options[1] = QStringLiteral("Cats");
        poll.Options[2] = QStringLiteral("Birds");
        Reklama->Polls.push_back(poll);
        Reklama->AdsEnabled = 1;
        Reklama->AdFrequency = 1; // every second run shows an item
        Reklama->RunCounter = 2;
        FEditor->NastavVzhled(TEditorScreen::CardList);
        FEditor->NastavVzhled(TEditorScreen::TestPick);
        Fstrom->PickMouseUp(0, Qt::NoModifier);
        Fstrom->Timer_ZkouseniTimer();
        FEditor->IZk1Click();
        FEditor->FrMenuZk->C1->setCurrentIndex(0);
        FEditor->TestStart.Zkousej->click();
    }

    static bool PanelShown() { return FEditor->PollPanel->Anketa()->isVisible(); }
    static void ShowAnswer() { QTest::mouseClick(FEditor->Drill.BtnZobrazOdpoved, Qt::LeftButton); }

    AdBrowser browser_;
};

TEST_F(PollPanel, APollTakesTheAnswerStepAndItsAnswerGoesOnWithTheSameCard)
{
    ASSERT_EQ(FEditor->Screen, TEditorScreen::SelfGradedDrill);
    ASSERT_EQ(FEditor->SubMode, TTestStep::Question);
    const int card = FEditor->EditedCardIndex;
    // The run shows the waiting poll: its words in the ad line, the panel not yet.
    EXPECT_TRUE(FMain->ReklamniLink->isVisible());
    EXPECT_FALSE(FMain->HelpLabel->isVisible());
    EXPECT_EQ(FMain->ReklamniLink->Caption(), "Which animal do you like?");
    EXPECT_GT(FMain->ReklamniLink->width(), 100); // the line is laid out for its text
    EXPECT_FALSE(PanelShown());

    ShowAnswer();
    EXPECT_EQ(FEditor->SubMode, TTestStep::Answer);
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(FEditor->PollPanel->Anketa()->toPlainText(), "Which animal do you like?");
    EXPECT_FALSE(FEditor->Drill.BZnalost1->isVisible()); // the panel stands in the boxes' place
    EXPECT_FALSE(FEditor->Drill.MZKA->isVisible());
    EXPECT_FALSE(FEditor->Drill.BtnZobrazOdpoved->isVisible());
    const QStringList options = {"Dogs", "Cats", "Birds"};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(FEditor->PollPanel->ANKETNI(k)->isVisible(), k < 3) << k;
        if (k < 3) {
            EXPECT_EQ(FEditor->PollPanel->ANKETNI(k)->text(), options[k]);
        }
    }
    EXPECT_FALSE(FEditor->PollPanel->POKRACUJPOREKLAME()->isVisible());
    // Every answer button lies inside the work form, under the text.
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(FEditor->rect().contains(FEditor->PollPanel->ANKETNI(k)->geometry())) << k;
        EXPECT_GT(FEditor->PollPanel->ANKETNI(k)->y(), FEditor->PollPanel->Anketa()->geometry().bottom()) << k;
    }

    QTest::mouseClick(FEditor->PollPanel->ANKETNI(1), Qt::LeftButton);
    const rReklamaVSouboru& answered = Reklama->Polls.back();
    EXPECT_EQ(answered.Answer, 2);
    EXPECT_NE(answered.DayAnswered, 0);
    EXPECT_EQ(Reklama->RunCounter, 3);
    EXPECT_EQ(FEditor->SubMode, TTestStep::Question);
    EXPECT_EQ(FEditor->EditedCardIndex, card); // not graded: asked again
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(FMain->ReklamniLink->isVisible());
    ShowAnswer();
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(FEditor->Drill.BZnalost1->isVisible());
}

TEST_F(PollPanel, AnAdvertisementShowsItsOwnLineLinkAndGoesOnOnceSeen)
{
    Reklama->Polls.back().DayAnswered = 40000; // the poll was answered before
    FEditor->NastavVzhled(TEditorScreen::SelfGradedDrill, TTestStep::Question);
    // The first waiting advertisement, not simply the first one.
    Reklama->Ads[0].DayAnswered = 40000;
    FEditor->NastavVzhled(TEditorScreen::SelfGradedDrill, TTestStep::Question);
    const rReklamaVSouboru& ad = Reklama->Ads[1];
    EXPECT_EQ(FMain->ReklamniLink->Caption(), ad.Texts[0] + ad.Texts[2]);
    ShowAnswer();
    ASSERT_TRUE(PanelShown());
    EXPECT_TRUE(FEditor->PollPanel->POKRACUJPOREKLAME()->isVisible());
    EXPECT_EQ(FEditor->PollPanel->POKRACUJPOREKLAME()->text(), UiTexts::ContinueDots);
    EXPECT_FALSE(FEditor->PollPanel->ANKETNI(0)->isVisible());
    EXPECT_EQ(FEditor->PollPanel->CurrentAdLink(), "https://www.memoquill.com");
    QTest::mouseClick(FEditor->PollPanel->Anketa()->viewport(), Qt::LeftButton);
    EXPECT_EQ(browser_.opened, QStringList{"https://www.memoquill.com"});

    QTest::mouseClick(FEditor->PollPanel->POKRACUJPOREKLAME(), Qt::LeftButton);
    EXPECT_NE(Reklama->Ads[1].DayAnswered, 0);
    EXPECT_EQ(FEditor->SubMode, TTestStep::Question);
    EXPECT_FALSE(PanelShown());
    // Every item seen: the next run shows none, and the next test start asks
    // for the update.
    Reklama->RunCounter = 4;
    FEditor->NastavVzhled(TEditorScreen::SelfGradedDrill, TTestStep::Question);
    EXPECT_FALSE(FMain->ReklamniLink->isVisible());
    ShowAnswer();
    EXPECT_FALSE(PanelShown());
}

} // namespace

#include "test_PollPanel.moc"
