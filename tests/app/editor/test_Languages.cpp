// The languages of the card sides in the work form: the boxes, the language
// and speaker menus, the keyboard following the field typed in, and speech.
#include "RunningProgram.h"
#include "ShownWindows.h"
#include "TestServer.h"
#include "UrlCatcher.h"
#include "app/editor/UEditor.h"
#include "app/layout/UBoxVocabulary.h"
#include "app/online/UWaiting.h"
#include "app/shell/ProgramForms.h"
#include "app/shell/ProgramObjects.h"
#include "app/shell/UAForm.h"
#include "app/shell/UMain.h"
#include "common/Messages.h"
#include "online/Communicate.h"
#include "platform/HotKeys.h"
#include "platform/KeyboardLayouts.h"
#include "platform/LanguageKeyboards.h"
#include "platform/MSpeech.h"
#include "store/UDman.h"
#include "store/UReklama.h"
#include "store/UZkouseni.h"
#include "store/uloc.h"
#include "support/TestSupport.h"
#include "support/Xvfb.h"
#include "widgets/ALabel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xtest.h>
// The XKB header names a field "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace {

constexpr std::int32_t kCzechLayout = 0x04050405;
constexpr std::int32_t kRussianLayout = 0x04190419;
constexpr int kEnglish = 0, kFrench = 2, kRussian = 6, kCzech = 8;

class EditorLanguages : public RunningProgram {
protected:
    // Each test writes the keyboard and speech files first, then starts the program.
    EditorLanguages() : RunningProgram(false) {}

    void SetUp() override
    {
        mq::SetKeyboardDisplay(QString());
        mq::LanguageKeyboardLayouts.fill(-1);
        for (int i = 0; i < TMSpeech::kLanguages; ++i)
            TMSpeech::SetAlwaysSpeak(i, 0);
        RunningProgram::SetUp();
    }

    void TearDown() override
    {
        RunningProgram::TearDown();
        mq::LanguageKeyboardLayouts.fill(-1);
        for (int i = 0; i < TMSpeech::kLanguages; ++i)
            TMSpeech::SetAlwaysSpeak(i, 0);
    }

    void OpenCards()
    {
        DMan->Header.Language1 = kCzech;
        DMan->Header.Language2 = kEnglish;
        for (int i = 0; i < 3; ++i) {
            TVocabulary card;
            card.Question = QStringLiteral("otazka %1").arg(i);
            card.Answer = QStringLiteral("answer %1").arg(i);
            card.QuestionLanguage = kCzech;
            card.AnswerLanguage = kEnglish;
            card.BranchPath = {1};
            DMan->AddWord(card);
        }
    }

    static int Tag(QWidget* memo) { return memo->property("tag").toInt(); }
};

TEST_F(EditorLanguages, KeyboardFileIsReadAtStartAndWrittenAtClose)
{
    QByteArray bytes(505, '\xff');
    for (int i = 0; i < 101; ++i)
        bytes[i * 5 + 4] = 0;
    bytes.replace(kCzech * 5, 5, QByteArray("\x05\x04\x05\x04\x01", 5));
    dir_->write(QStringLiteral("Keybords.key"), bytes);
    Start();
    EXPECT_EQ(mq::GetLanguageKeyboard(kCzech), kCzechLayout);
    EXPECT_EQ(TMSpeech::AlwaysSpeak(kCzech), 1);

    mq::SetLanguageKeyboard(kFrench, 0x040C040C);
    FMain->close();
    const QByteArray saved = dir_->read(QStringLiteral("Keybords.key"));
    ASSERT_EQ(saved.size(), 505);
    EXPECT_EQ(saved.mid(kFrench * 5, 5), QByteArray("\x0c\x04\x0c\x04\x00", 5));
    EXPECT_EQ(saved.mid(kCzech * 5, 5), bytes.mid(kCzech * 5, 5));
}

TEST_F(EditorLanguages, BoxesShowTheSidesLanguagesAndKeyboards)
{
    Start();
    OpenCards();
    mq::SetLanguageKeyboard(kCzech, kCzechLayout);
    FEditor->NastavVzhled(TEditorScreen::EditCard);
    // The boxes of the editor exist once its layout has been shown.
    BoxVocabulary->AddMemoBox(FEditor->CardEdit.MCesky(), 0);
    BoxVocabulary->AddMemoBox(FEditor->CardEdit.MAnglicky(), 1);
    FEditor->NaplnJazyky(true, 1);
    const TBoxRecord* question = BoxVocabulary->Find(FEditor->CardEdit.MCesky());
    const TBoxRecord* answer = BoxVocabulary->Find(FEditor->CardEdit.MAnglicky());
    EXPECT_EQ(question->LanguageName->text(), QStringLiteral("Czech"));
    EXPECT_EQ(question->KeyboardCode->text(), QStringLiteral("[CS]"));
    EXPECT_FALSE(question->SpeakerEnabled); // no voice has Czech's language identifier
    EXPECT_EQ(answer->LanguageName->text(), QStringLiteral("English"));
    EXPECT_EQ(answer->KeyboardCode->text(), QStringLiteral("[--]"));
    EXPECT_EQ(answer->SpeakerEnabled, Speech->EnumeratorReady());
    EXPECT_EQ(Tag(FEditor->Drill.MZKC()), kCzech);

    FEditor->NaplnJazykyPrimo(true, 68, -1);
    EXPECT_EQ(question->LanguageName->text(), UiTexts::NotDefined);
    EXPECT_EQ(Tag(FEditor->CardEdit.MCesky()), -1);
    EXPECT_EQ(Tag(FEditor->CardEdit.MAnglicky()), -1);
}

TEST_F(EditorLanguages, SwitchOptionExchangesTheSidesOfTestsButNotOfDailyPractice)
{
    Start();
    OpenCards();
    TestOptions.Switch = 1;
    struct Case {
        TEditorScreen screen;
        int mode;
        int side1;
    };
    std::uint8_t capped = 0;
    TestSelectionChanged = 0; // no new pick of folders stops the build
    Zkouseni->StartTest(kModeAllCards, 0, 0, 0, 0, {TBranchPath{1}}, 1, 0, capped);
    FEditor->EditedCardIndex = 0;
    for (const Case& c : {Case{TEditorScreen::SelfGradedDrill, kModeAllCards, kEnglish},
                          Case{TEditorScreen::WrittenDrill, kModeNewCards, kEnglish},
                          Case{TEditorScreen::SelfGradedDrill, kModeDailyPractice, kCzech},
                          Case{TEditorScreen::EditCard, kModeAllCards, kCzech}}) {
        FEditor->NastavVzhled(c.screen, IsDrill(c.screen) ? TTestStep::Question : TTestStep::First);
        Zkouseni->Options.mode = c.mode;
        EXPECT_EQ(FEditor->Languages.DisplayedSideLanguage(1, 0), c.side1) << int(c.screen) << " " << c.mode;
        EXPECT_EQ(FEditor->Languages.DisplayedSideLanguage(2, 0), c.side1 == kCzech ? kEnglish : kCzech);
    }
    TestOptions.Switch = 0;
}

TEST_F(EditorLanguages, LanguageMenusOfTheEditorSetTheCurrentAndNewCardLanguages)
{
    Start();
    OpenCards();
    FEditor->NastavVzhled(TEditorScreen::NewCard);
    FEditor->onclickLanguageOtazka();
    EXPECT_EQ(FEditor->Languages.MenuJazyk1()->text(), QStringLiteral("Czech"));
    EXPECT_EQ(FEditor->Languages.Menujazyk2()->text(), QStringLiteral("English"));
    FEditor->Languages.jazykyPopUp()->hide();
    FEditor->Languages.Menujazyk2()->trigger();
    EXPECT_EQ(FEditor->Languages.CurrentQuestionLanguage(), kEnglish);
    EXPECT_EQ(FEditor->Languages.NewCardQuestionLanguage(), kEnglish);
    EXPECT_EQ(Tag(FEditor->CardEdit.MCesky()), kEnglish);
    FEditor->Languages.MenuJazyk1Odp()->trigger();
    EXPECT_EQ(FEditor->Languages.CurrentAnswerLanguage(), kCzech);
    EXPECT_EQ(FEditor->Languages.NewCardAnswerLanguage(), kCzech);

    // An edited card: the new-card languages stay.
    FEditor->NastavVzhled(TEditorScreen::EditCard);
    FEditor->Languages.MenuJazyk1()->trigger();
    EXPECT_EQ(FEditor->Languages.CurrentQuestionLanguage(), kCzech);
    EXPECT_EQ(FEditor->Languages.NewCardQuestionLanguage(), kEnglish);

    // A database whose second language is unset.
    DMan->Header.Language2 = kLanguageUnset;
    FEditor->onclickLanguageOdpoved();
    EXPECT_EQ(FEditor->Languages.MenuJazyk2Odp()->text(), UiTexts::NotDefined);
    FEditor->Languages.jazykyPopMenuOdpoved()->hide();
    // Cards in the table are not touched from the editor.
    EXPECT_EQ(DMan->CardTable[0].QuestionLanguage, kCzech);
}

// Before the user picks languages for new cards they follow the database: the
// question in the language learnt, the answer in the one known.
TEST_F(EditorLanguages, NewCardAsksInTheLanguageLearnt)
{
    Start();
    OpenCards();
    DatabaseOpen = 1;
    FEditor->Languages.SetNewCardLanguages(-1, -1);
    FEditor->NastavVzhled(TEditorScreen::NewCard);
    EXPECT_EQ(FEditor->Languages.CurrentQuestionLanguage(), kEnglish);
    EXPECT_EQ(FEditor->Languages.CurrentAnswerLanguage(), kCzech);
    EXPECT_EQ(Tag(FEditor->CardEdit.MCesky()), kEnglish);
    FEditor->NastavJazykyDatabaze(); // as an open sets them: the same pair
    EXPECT_EQ(FEditor->Languages.NewCardQuestionLanguage(), kEnglish);
    EXPECT_EQ(FEditor->Languages.NewCardAnswerLanguage(), kCzech);
    DatabaseOpen = 0;
}

TEST_F(EditorLanguages, LanguageMenusOfATestChangeTheCardAskedOnTheSideShown)
{
    Start();
    OpenCards();
    std::uint8_t capped = 0;
    TestSelectionChanged = 0; // no new pick of folders stops the build
    Zkouseni->StartTest(kModeAllCards, 0, 0, 0, 0, {TBranchPath{1}}, 1, 0, capped);
    const int asked = Zkouseni->FrontIndex();
    ASSERT_GE(asked, 0);
    FEditor->NastavVzhled(TEditorScreen::SelfGradedDrill, TTestStep::Question);
    TestOptions.Switch = 1; // the question box shows the answer side
    FEditor->Languages.Menujazyk2()->trigger();
    TVocabulary& card = DMan->CardTable[size_t(asked)];
    EXPECT_EQ(card.AnswerLanguage, kEnglish);
    EXPECT_EQ(card.QuestionLanguage, kCzech);
    FEditor->Languages.MenuJazyk1()->trigger();
    EXPECT_EQ(card.AnswerLanguage, kCzech);
    EXPECT_EQ(card.TextsChanged, 1); // the phone learns it at the next sync
    EXPECT_EQ(Zkouseni->FrontCard()->AnswerLanguage, kCzech);
    EXPECT_EQ(Tag(FEditor->Drill.MZKC()), kCzech); // shown over the question box

    TestOptions.Switch = 0;
    FEditor->Languages.MenuJazyk2Odp()->trigger();
    EXPECT_EQ(card.AnswerLanguage, kEnglish);
    // A later write-back of the card asked keeps the change.
    Zkouseni->WriteBackFront();
    EXPECT_EQ(DMan->CardTable[size_t(asked)].AnswerLanguage, kEnglish);
    EXPECT_EQ(DMan->CardTable[size_t(asked)].TextsChanged, 1);
}

TEST_F(EditorLanguages, LanguageChoiceListPutsMyLanguagesFirst)
{
    Start();
    Reklama->NumberList = {kCzech, kEnglish, 200};
    QComboBox combo;
    FEditor->NaplnComboJazyky(&combo);
    ASSERT_EQ(combo.count(), 2 + 2 + 68);
    EXPECT_TRUE(combo.itemText(0).startsWith(QStringLiteral("My languages - - -")));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("   Czech"));
    EXPECT_EQ(combo.itemText(2), QStringLiteral("   English"));
    EXPECT_TRUE(combo.itemText(3).startsWith(QStringLiteral("All languages - - -")));
    EXPECT_EQ(combo.itemText(4), QStringLiteral("   Afrikaans"));
    EXPECT_EQ(FEditor->VyberVCombu(QStringLiteral("Czech"), &combo), 1);
    EXPECT_EQ(FEditor->VyberVCombu(QStringLiteral("Welsh"), &combo), combo.findText(QStringLiteral("   Welsh")));
}

TEST_F(EditorLanguages, SpeakerMenuTogglesSpeakingAutomaticallyAndOffersAMissingVoice)
{
    Start();
    OpenCards();
    FEditor->NastavVzhled(TEditorScreen::EditCard);
    BoxVocabulary->AddMemoBox(FEditor->CardEdit.MCesky(), 0);
    BoxVocabulary->AddMemoBox(FEditor->CardEdit.MAnglicky(), 1);
    FEditor->NaplnJazykyPrimo(true, kFrench, kRussian);
    if (!Speech->EnumeratorReady())
        GTEST_SKIP() << "no speech synthesiser data";

    emit FEditor->Languages.PopUpReproOtazka()->aboutToShow();
    EXPECT_EQ(FEditor->Languages.VyslovitVzdy1()->text(), QStringLiteral("\"French\" - pronounce automatically"));
    EXPECT_FALSE(FEditor->Languages.VyslovitVzdy1()->isChecked());
    FEditor->Languages.VyslovitVzdy1()->trigger();
    EXPECT_EQ(TMSpeech::AlwaysSpeak(kFrench), 1);
    emit FEditor->Languages.PopUpReproOtazka()->aboutToShow();
    EXPECT_TRUE(FEditor->Languages.VyslovitVzdy1()->isChecked());
    FEditor->Languages.VyslovitVzdy1()->trigger();
    EXPECT_EQ(TMSpeech::AlwaysSpeak(kFrench), 0);

    // Russian without its voice: switching it on offers the download.
    Speech->Engines().clear();
    // The server names the voice package's page; the user's browser opens it.
    QTemporaryDir serverDir;
    testserver::TTestServer server(serverDir.path());
    const std::uint16_t port = server.Start();
    dir_->write(QStringLiteral("server.ini"),
                QStringLiteral("[Server]\r\nHost=127.0.0.1\r\nPort=%1\r\n").arg(port).toUtf8());
    UrlCatcher browser;
    answers_.push(mq::IdYes);
    emit FEditor->Languages.PopUpReproOdpoved()->aboutToShow();
    FEditor->Languages.VyslovitVzdy2()->trigger();
    EXPECT_EQ(TMSpeech::AlwaysSpeak(kRussian), 1);
    ASSERT_EQ(answers_.asked().size(), 2u);
    EXPECT_EQ(answers_.asked()[0].text,
              QStringLiteral("Audio for language \"Russian\" is not installed.\rClick Install to download audio "
                             "support of this language for free."));
    EXPECT_EQ(answers_.asked()[0].caption, QStringLiteral("Info"));
    EXPECT_EQ(answers_.asked()[1].text,
              QStringLiteral("After installing an audio package, please restart this "
                             "\rMemoquill application to activate an audio for this language."));
    EXPECT_EQ(browser.opened, QStringList{QStringLiteral("https://voices.memoquill.example/%1").arg(kRussian)});
    EXPECT_EQ(Waiting, nullptr);

    // Cancel asks the server nothing and opens no page.
    answers_.push(mq::IdNo);
    FEditor->InstalovatHlas(kRussian);
    EXPECT_EQ(browser.opened.size(), 1);

    // With the server gone the user is told, and no page opens.
    server.Stop();
    answers_.push(mq::IdYes);
    FEditor->InstalovatHlas(kRussian);
    ASSERT_FALSE(answers_.asked().empty());
    EXPECT_EQ(answers_.asked().back().text, ConnectionFailedText());
    EXPECT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(Waiting, nullptr);
}

// A language the speech component has an identifier for keeps its speaker and
// its menu when no voice is installed: the menu's "pronounce automatically"
// offers the voice. A language without one shows the disabled speaker. The
// pointer over either says what a click does there.
TEST_F(EditorLanguages, SpeakerOfALanguageWithoutAVoiceStillOffersItsMenu)
{
    Start();
    OpenCards();
    FEditor->NastavVzhled(TEditorScreen::EditCard);
    BoxVocabulary->AddMemoBox(FEditor->CardEdit.MCesky(), 0);
    BoxVocabulary->AddMemoBox(FEditor->CardEdit.MAnglicky(), 1);
    Speech->Engines().clear(); // no voice installed
    FEditor->NaplnJazykyPrimo(true, kCzech, kRussian);
    const TBoxRecord* question = BoxVocabulary->Find(FEditor->CardEdit.MCesky());
    const TBoxRecord* answer = BoxVocabulary->Find(FEditor->CardEdit.MAnglicky());
    EXPECT_FALSE(question->SpeakerEnabled);
    EXPECT_TRUE(answer->SpeakerEnabled);

    const struct {
        QLabel* speaker;
        QString help;
    } hovers[] = {{answer->Speaker, UiTexts::SpeakerHelp}, {question->Speaker, UiTexts::SpeakerNoAudioHelp}};
    for (const auto& h : hovers) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), h.speaker->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(h.speaker, &enter);
        EXPECT_EQ(FMain->HelpLabel->Caption(), h.help + QLatin1Char(' '));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(h.speaker, &leave);
        EXPECT_EQ(FMain->HelpLabel->Caption(), Loc->HelpText + QLatin1Char(' '));
    }

    // The right button opens the answer side's menu; its item switches
    // speaking on and offers the missing voice.
    QTest::mouseClick(answer->Speaker, Qt::RightButton);
    QMenu* menu = FEditor->Languages.PopUpReproOdpoved();
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(FEditor->Languages.VyslovitVzdy2()->text(), QStringLiteral("\"Russian\" - pronounce automatically"));
    answers_.push(mq::IdNo);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                      menu->actionGeometry(FEditor->Languages.VyslovitVzdy2()).center());
    EXPECT_EQ(TMSpeech::AlwaysSpeak(kRussian), 1);
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_TRUE(answers_.asked()[0].text.startsWith(QStringLiteral("Audio for language \"Russian\"")));

    // The question side has no menu to open.
    QTest::mouseClick(question->Speaker, Qt::RightButton);
    EXPECT_FALSE(FEditor->Languages.PopUpReproOtazka()->isVisible());
}

TEST_F(EditorLanguages, SpeakerClickSpeaksTheSideOrLooksForItsVoiceAgain)
{
    Start();
    OpenCards();
    if (!Speech->EnumeratorReady())
        GTEST_SKIP() << "no speech synthesiser data";
    long samples = 0;
    Speech->SetDeviceSink([&](const std::int16_t*, int count) {
        samples += count;
        return true;
    });
    FEditor->NaplnJazykyPrimo(true, kCzech, kFrench);
    FEditor->CardEdit.MAnglicky()->setPlainText(QStringLiteral("Bonjour"));
    FEditor->onclickPovoleneRepro(FEditor->CardEdit.MAnglicky());
    EXPECT_GT(samples, 1000);

    // Czech has no voice at all: nothing is spoken and nothing offered.
    samples = 0;
    FEditor->CardEdit.MCesky()->setPlainText(QStringLiteral("Dobry den"));
    FEditor->onclickPovoleneRepro(FEditor->CardEdit.MCesky());
    EXPECT_EQ(samples, 0);

    // A voice missing at start is found when the engines are looked at again.
    Speech->Engines().clear();
    FEditor->onclickPovoleneRepro(FEditor->CardEdit.MAnglicky());
    EXPECT_GT(samples, 1000);
    EXPECT_TRUE(answers_.asked().empty());
}

// Under a private X server with the keyboard groups us, cz and ru; Caps Lock
// steps to the next group as a user's switch does.
class XvfbEditorKeyboard : public EditorLanguages {
protected:
    static void SetUpTestSuite()
    {
        server_ = new mqtest::XvfbServer;
        if (!server_->display().isEmpty())
            server_->run(QStringLiteral("setxkbmap"),
                         {QStringLiteral("-layout"), QStringLiteral("us,cz,ru"), QStringLiteral("-option"),
                          QStringLiteral("grp:caps_toggle")});
    }

    static void TearDownTestSuite()
    {
        mq::SetKeyboardDisplay(QString());
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override
    {
        EditorLanguages::SetUp();
        if (server_->display().isEmpty())
            GTEST_SKIP() << "Xvfb missing";
        conn_ = xcb_connect(server_->display().toLocal8Bit().constData(), nullptr);
        free(xcb_xkb_use_extension_reply(conn_, xcb_xkb_use_extension(conn_, 1, 0), nullptr));
        free(xcb_request_check(conn_,
                               xcb_xkb_latch_lock_state_checked(conn_, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1, 0, 0, 0, 0)));
        mq::SetKeyboardDisplay(server_->display());
    }

    void TearDown() override
    {
        EditorLanguages::TearDown();
        if (conn_)
            xcb_disconnect(conn_);
        mq::SetKeyboardDisplay(QString());
    }

    int Group()
    {
        auto* state = xcb_xkb_get_state_reply(conn_, xcb_xkb_get_state(conn_, XCB_XKB_ID_USE_CORE_KBD), nullptr);
        const int group = state ? state->lockedGroup : -1;
        free(state);
        return group;
    }

    void PressGroupKey()
    {
        constexpr xcb_keycode_t kCapsLock = 66;
        xcb_test_fake_input(conn_, XCB_KEY_PRESS, kCapsLock, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(conn_, XCB_KEY_RELEASE, kCapsLock, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
    }

    static void Focus(QTextEdit* memo)
    {
        memo->show();
        memo->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), memo);
    }

    static inline mqtest::XvfbServer* server_ = nullptr;
    xcb_connection_t* conn_ = nullptr;
};

// The container form hears of a layout change from the window system and
// hands it to the card editor, which remembers the layout for the focused
// card side's language.
TEST_F(XvfbEditorKeyboard, ALayoutChangeToldToTheContainerFormIsRememberedForTheFocusedSide)
{
    Start();
    OpenCards();
    FMain->activateWindow();
    FEditor->NastavVzhled(TEditorScreen::EditCard);
    FEditor->NaplnJazyky(true, 0);
    QTextEdit* answer = FEditor->CardEdit.MAnglicky();
    Focus(answer); // English: no layout remembered yet
    // The program's own lock is not reported by the keyboard's notifier.
    mq::ActivateKeyboardLayout(std::uint32_t(kRussianLayout), 0);
    QApplication::processEvents(QEventLoop::AllEvents, 300);
    ASSERT_EQ(Group(), 2);
    ASSERT_LT(mq::GetLanguageKeyboard(kEnglish), 0);

    QEvent change(QEvent::KeyboardLayoutChange);
    QApplication::sendEvent(AForm, &change);
    EXPECT_EQ(mq::GetLanguageKeyboard(kEnglish), kRussianLayout);
    EXPECT_EQ(BoxVocabulary->hooks().KeyboardCode(kEnglish), QStringLiteral("[RU]"));
}

TEST_F(XvfbEditorKeyboard, FocusSwitchesTheLayoutAndAHandSwitchIsRemembered)
{
    Start();
    OpenCards();
    FMain->activateWindow();
    FEditor->NastavVzhled(TEditorScreen::EditCard);
    mq::SetLanguageKeyboard(kCzech, kCzechLayout);
    FEditor->NaplnJazyky(true, 0);
    QTextEdit* question = FEditor->CardEdit.MCesky();
    QTextEdit* answer = FEditor->CardEdit.MAnglicky();

    Focus(question);
    EXPECT_EQ(Group(), 1);
    EXPECT_EQ(FMain->HelpLabel->Caption().trimmed(), UiTexts::HelpQuestionMemo);
    Focus(answer); // English: no layout remembered, nothing switches
    EXPECT_EQ(Group(), 1);

    // The user picks the Russian layout to type the English side.
    PressGroupKey();
    QElapsedTimer timer;
    timer.start();
    while (mq::GetLanguageKeyboard(kEnglish) < 0 && timer.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(Group(), 2);
    EXPECT_EQ(mq::GetLanguageKeyboard(kEnglish), kRussianLayout);
    EXPECT_EQ(BoxVocabulary->hooks().KeyboardCode(kEnglish), QStringLiteral("[RU]"));
    EXPECT_EQ(mq::GetLanguageKeyboard(kCzech), kCzechLayout);

    Focus(question);
    EXPECT_EQ(Group(), 1);
    Focus(answer);
    EXPECT_EQ(Group(), 2);
    FEditor->Languages.SetKeyboardFollowsLanguage(false); // remembering switched off
    PressGroupKey();
    QApplication::processEvents(QEventLoop::AllEvents, 300);
    EXPECT_EQ(mq::GetLanguageKeyboard(kEnglish), kRussianLayout);
}

} // namespace
