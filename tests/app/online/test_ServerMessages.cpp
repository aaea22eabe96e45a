/*
 * Tests the server's message window, and the advertisement update that the running program
 * performs against the test server. The first fixture starts the program with its forms hidden and
 * lets dialogs really show, so that window size, layout, buttons and link handling can be
 * measured. TextOfWidth builds texts of a chosen pixel width, which drive the sizing cases. The
 * second fixture points the program at the test server with a stored account, an empty
 * advertisement list, and a server that offers one advert. Its tests then check what arrives,
 * which box or notice appears, and the state left behind on success, refusal, a cut exchange or a
 * missing account.
 */
#include "../online/OnlineTestSupport.h"
#include "RunningProgram.h"
#include "ShownWindows.h"
#include "UrlCatcher.h"
#include "app/dialogs/UMessageForms.h"
#include "app/editor/UEditor.h"
#include "app/online/AccountStore.h"
#include "app/online/OnlineCommands.h"
#include "app/online/OnlineHooks.h"
#include "app/online/RegistraceNoveho.h"
#include "app/online/SledovatZPRAVA.h"
#include "app/online/UInternetBrowser.h"
#include "app/online/UWaiting.h"
#include "app/online/Uautorizace.h"
#include "app/online/uAktualizaceReklamyDialog.h"
#include "app/shell/ProgramForms.h"
#include "app/shell/ProgramObjects.h"
#include "common/Messages.h"
#include "platform/HotKeys.h"
#include "store/uloc.h"
#include "widgets/ALabel.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

using namespace mqtest;

namespace {

// Account that AdUpdate stores before each test and clears in TearDown, so the update has
// credentials to send.
const QString kEmail = QStringLiteral("ann@example.org");
const QString kPassword = QStringLiteral("secret5");

// ---------------------------------------------------------------- the window

int Width(const QString& text)
{
    // Measures the fitted width of the text on a fresh label with a size-10 font; TextOfWidth
    // depends on this measure.
    TALabel probe;
    mq::TFont font;
    font.Size = 10;
    probe.setFont(font);
    probe.setCaption(text);
    return probe.FitWidth();
}

// A text of about the given width.
QString TextOfWidth(int pixels)
{
    // Adds one 'n' at a time while the text still fits, so the result is the longest run no wider
    // than pixels; for a very small width it stays empty.
    QString text;
    while (Width(text + QLatin1Char('n')) <= pixels)
        text += QLatin1Char('n');
    return text;
}

// The message window in the running program: it stands over the main window
// and its links reach the program's catalogue.
class MessageWindow : public RunningProgram {
protected:
    MessageWindow() : RunningProgram(false) {}

    void SetUp() override
    {
        RunningProgram::SetUp();
        Start(StartAs::FormsHidden);
        answers_.letDialogsShow(); // these tests are of the window itself
    }
};

TEST_F(MessageWindow, WidthFollowsTheMessageBetween250And600)
{
    // The cases cover the 250 floor (60 and 240), the 600 cap (560 and 900), and the middle range
    // where the window follows the message.
    struct Case {
        int width;
        int expected; // -1: m + 80
    } cases[] = {{60, 250}, {240, 250}, {300, -1}, {500, -1}, {560, 600}, {900, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        TSledovaciZprava w;
        const QString text = TextOfWidth(c.width);
        w.ZpravaText(QString(), text, QString(), QStringLiteral("Ok"));
        // The expected width is taken from the label's own fitted width, not from c.width, because
        // TextOfWidth only reaches a width at or just below the one asked for.
        const int m = w.zprava->FitWidth();
        EXPECT_EQ(w.width(), c.expected < 0 ? m + 80 : c.expected);
        EXPECT_TRUE(w.Chybove_Hlaseni->isHidden());
        // The message has 25 px of margin on each side and 10 px above it, hence the label width
        // of w.width() - 50.
        EXPECT_EQ(w.zprava->geometry().topLeft(), QPoint(25, 10));
        EXPECT_EQ(w.zprava->width(), w.width() - 50);
        // One button, centred below the message.
        EXPECT_TRUE(w.BZnalost2->isHidden());
        EXPECT_EQ(w.BZnalost1->x(), (w.width() - 150) / 2);
        EXPECT_EQ(w.BZnalost1->y(), w.zprava->height() + 20);
        // Height is the message plus 10 px of gap, the 32 px button and 25 px below it; a 20 px
        // message gives 87.
        EXPECT_EQ(w.height(), w.zprava->height() + 10 + 32 + 25);
    }
}

TEST_F(MessageWindow, ErrorLineAboveTheMessageAndTwoButtonsCentred)
{
    // A non-empty error argument makes the window 600 wide even with a short message, as the
    // shortError case below shows.
    TSledovaciZprava w;
    w.ZpravaText(QStringLiteral("Something failed"), QStringLiteral("Author: Ann"), QStringLiteral("Don't follow"),
                 QStringLiteral("Follow"));
    EXPECT_EQ(w.width(), 600);
    ASSERT_FALSE(w.Chybove_Hlaseni->isHidden());
    const int e = w.Chybove_Hlaseni->height();
    const int m = w.zprava->height();
    EXPECT_EQ(w.Chybove_Hlaseni->geometry(), QRect(25, 10, 550, e));
    EXPECT_EQ(w.zprava->geometry().topLeft(), QPoint(25, e + 20));
    // The two 150 px buttons with a 10 px gap span 310 px, so in a 600 window they start at x 145
    // and 305. Their y is 10 above the error line, 10 between it and the message, and 10 below the
    // message, plus e and m.
    EXPECT_EQ(w.BZnalost1->geometry(), QRect((600 - 310) / 2, m + e + 30, 150, 32));
    EXPECT_EQ(w.BZnalost2->geometry(), QRect((600 - 310) / 2 + 160, m + e + 30, 150, 32));
    EXPECT_EQ(w.BZnalost1->text(), QStringLiteral("Follow"));
    EXPECT_EQ(w.height(), e + m + 10 + 32 + 25);
    EXPECT_EQ(w.windowTitle(), UiTexts::MessageFrom + UiTexts::WebSiteName);

    // Two characters of error: not shown, yet the window is as wide.
    TSledovaciZprava shortError;
    // The error line stays hidden when it is this short, so the message moves up to the 10 px top
    // margin.
    shortError.ZpravaText(QStringLiteral("x."), QStringLiteral("Hi"), QString(), QStringLiteral("Ok"));
    EXPECT_TRUE(shortError.Chybove_Hlaseni->isHidden());
    EXPECT_EQ(shortError.width(), 600);
    EXPECT_EQ(shortError.zprava->y(), 10);
}

TEST_F(MessageWindow, ButtonsAnswerOneOrTwoAndClosingAnswersTwo)
{
    for (const char* press : {"BZnalost1", "BZnalost2", "escape"}) {
        SCOPED_TRACE(press);
        int answer = 0;
        // A zero-delay timer runs once the modal loop inside ShowServerMessage has started, so the
        // dialog is by then the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* w = dynamic_cast<TSledovaciZprava*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            if (QByteArray(press) == "escape")
                QTest::keyClick(w->BZnalost1, Qt::Key_Escape);
            else
                w->findChild<QPushButton*>(QString::fromLatin1(press))->click();
        });
        answer = ShowServerMessage(QString(), QStringLiteral("Follow the author?"), QStringLiteral("No"),
                                   QStringLiteral("Yes"));
        // Only the first button answers 1; the second button and Escape both answer 2.
        EXPECT_EQ(answer, QByteArray(press) == "BZnalost1" ? 1 : 2);
    }
}

TEST_F(MessageWindow, ErrorLinksGoToTheBrowserAndMessageLinksOnlyToWebPages)
{
    // Collects the addresses handed to the desktop browser in place of opening them.
    UrlCatcher browser;
    TSledovaciZprava w;
    w.ZpravaText(QStringLiteral("See [help]https://www.memoquill.com/help]"),
                 QStringLiteral("[Set]http://127.0.0.1/flashcards-vocabulary/5-x]"), QString(), QStringLiteral("Ok"));
    // Of the error line's addresses, only the https one reaches the browser; the file address and
    // the empty one are dropped.
    w.Chybove_Hlaseni->OnAddress(QStringLiteral("https://www.memoquill.com/help"));
    w.Chybove_Hlaseni->OnAddress(QStringLiteral("file:///etc/passwd"));
    w.Chybove_Hlaseni->OnAddress(QString());
    EXPECT_EQ(browser.opened, QStringList{QStringLiteral("https://www.memoquill.com/help")});
    // A script address opens nothing: no catalogue window is made for it. A
    // web address opens the catalogue there: seen with the real browser under
    // Xvfb (test_catalogue_xvfb).
    w.zprava->OnAddress(QStringLiteral("javascript:alert(1)"));
    w.zprava->OnAddress(QStringLiteral("file:///etc/passwd"));
    EXPECT_EQ(FInternetBrowser, nullptr);
    EXPECT_EQ(browser.opened.size(), 1);
}

TEST_F(MessageWindow, EmptyMessageLinkClosesItAndTheLoginFormAndOpensSignUp)
{
    // A login form is open, so the test can see the sign-up link closing it.
    auto* login = new TAutorizace();
    login->FormCreate();
    login->show();
    TSledovaciZprava w;
    w.ZpravaText(QString(), QStringLiteral("No account yet? [Sign up]]"), QString(), QStringLiteral("Ok"));
    w.show();
    // An empty address rejects and hides the message, closes the login form and opens the sign-up
    // form in mode 0.
    w.zprava->OnAddress(QString());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
    // Runs pending deferred deletions, so the login form's deletion has happened before Autorizace
    // is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Autorizace, nullptr); // the login form deletes itself on close
    ASSERT_NE(FRegNoveho, nullptr);
    EXPECT_EQ(FRegNoveho->Mode, 0);
    // The test owns the sign-up form that the link opened and must free it.
    delete FRegNoveho;
}

// ---------------------------------------------------------------- the explicit update

// The running program's advertisement update against the test server.
class AdUpdate : public RunningProgram, public ServerFixture {
protected:
    AdUpdate() : RunningProgram(false) {}

    void SetUp() override
    {
        RunningProgram::SetUp();
        // The test server's settings are copied in before Start, so the program reads them at
        // start-up.
        dir_->write(QStringLiteral("server.ini"), work.read(QStringLiteral("server.ini"))); // the test server
        Start(StartAs::FormsHidden);
        // The client's shorter timeouts are used, so failing exchanges end quickly.
        Communication->ReadTimeoutMs = client.ReadTimeoutMs;
        Communication->ExchangeDeadlineMs = client.ExchangeDeadlineMs;
        AccountStore.AccountEmail = kEmail;
        AccountStore.AccountPassword = kPassword;
        Reklama->Ads.clear(); // none yet: what comes is the update's
        testserver::TAdOffer ad;
        ad.Id = 50;
        ad.Texts[0] = QStringLiteral("New advert");
        // The server announces an update and offers a single advert with id 50, the one expected
        // after a successful update.
        server->SetAdUpdateFlag(1);
        server->SetAdOffer(0, {ad}, 0, {});
    }
    void TearDown() override
    {
        // Removes any login or sign-up form that a test left open.
        delete Autorizace;
        delete FRegNoveho;
        RunningProgram::TearDown();
        // The account is cleared, so later tests do not start with stored credentials.
        AccountStore.AccountEmail.clear();
        AccountStore.AccountPassword.clear();
    }
};

TEST_F(AdUpdate, BringsTheItemsAndShowsNothingWhenTheServerSaysNothing)
{
    // Records every message box asked for, so a test can check that none appeared.
    mq::PreparedAnswers boxes;
    RunAdvertisementUpdate();
    ASSERT_EQ(Reklama->Ads.size(), 1u);
    EXPECT_EQ(Reklama->Ads[0].Texts[0], QStringLiteral("New advert"));
    EXPECT_TRUE(boxes.asked().empty()); // no box, and no word of the server
    // After the update the connection is closed, and the server saw an advert-update handshake.
    EXPECT_FALSE(Communication->Connected());
    EXPECT_EQ(server->LastHandshake().Kind, rkAdvertUpdate);
}

TEST_F(AdUpdate, RefusalShowsTheServersWordsNotTheFirewallBox)
{
    mq::PreparedAnswers boxes;
    // The server refuses the next exchange with its own text, which the program must show in its
    // notice window.
    server->SetForcedRefusal(true, QStringLiteral("Try again tomorrow."));
    RunAdvertisementUpdate();
    // The notice has its own window, without a modal loop.
    auto* notice = ShownWindow<TLogzprava>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->zprava->text(), QStringLiteral("Try again tomorrow."));
    EXPECT_TRUE(boxes.asked().empty());
    EXPECT_TRUE(Reklama->Ads.empty());
}

TEST_F(AdUpdate, CutExchangeShowsTheFirewallBoxAndKeepsTheItems)
{
    // An existing advert with id 7, used to check that a failed update leaves the list as it was.
    Reklama->Ads = {rReklamaVSouboru{}};
    Reklama->Ads[0].Id = 7;
    // The server closes the connection at the "polls" step, cutting the exchange partway.
    server->SetFault({testserver::TFaultKind::Close, QStringLiteral("polls")});
    mq::PreparedAnswers boxes;
    RunAdvertisementUpdate();
    ASSERT_EQ(boxes.asked().size(), 1u);
    EXPECT_EQ(boxes.asked()[0].text, UiTexts::CannotConnectToServer);
    ASSERT_EQ(Reklama->Ads.size(), 1u);
    EXPECT_EQ(Reklama->Ads[0].Id, 7);
    // The waiting window must be gone after the failure.
    EXPECT_EQ(Waiting, nullptr);
    EXPECT_FALSE(Communication->Connected());
}

TEST_F(AdUpdate, DialogLeadsToLoginWithoutAnAccountElseToTheUpdate)
{
    // Without an account, Update only opens the login form and the server sees no exchange.
    AccountStore.AccountEmail.clear();
    AccountStore.AccountPassword.clear();
    {
        TAktualizaceReklamy dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Advertisement update needed"));
        EXPECT_EQ(dialog.Update->text(), QStringLiteral("Update"));
        dialog.show();
        dialog.Update->click();
        EXPECT_FALSE(dialog.isVisible());
        ASSERT_NE(Autorizace, nullptr);
        EXPECT_EQ(server->Exchanges(), 0);
    }
    // The login form is freed before the second run, which has the account and so reaches the
    // server.
    delete Autorizace;
    AccountStore.AccountEmail = kEmail;
    AccountStore.AccountPassword = kPassword;
    TAktualizaceReklamy dialog;
    dialog.show();
    dialog.Update->click();
    EXPECT_EQ(server->LastHandshake().Kind, rkAdvertUpdate);
    EXPECT_EQ(Reklama->Ads.size(), 1u);
}

} // namespace
