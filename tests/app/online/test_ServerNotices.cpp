// The server's notices with their links, and the sign-up page of the web site,
// in the running program talking to the test server.
#include "RunningProgram.h"
#include "app/online/AccountStore.h"

#include "TestServer.h"
#include "app/dialogs/UMessageForms.h"
#include "app/online/RegistraceNoveho.h"
#include "app/online/Uautorizace.h"
#include "online/Communicate.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// server.ini stores this site with a trailing slash, yet the sign-up address expected below has a
// single slash before "signup".
const QString kSite = QStringLiteral("http://127.0.0.1:8123");
// Link sent with the refusal; the notice must show it and hand it to the browser when clicked.
const QString kWhy = QStringLiteral("https://example.org/why");

// Takes the addresses handed to the user's browser.
class BrowserCatcher : public QObject {
    Q_OBJECT
public:
    BrowserCatcher()
    {
        // Redirects http and https addresses given to QDesktopServices to open(), so nothing
        // starts a real browser.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    }
    ~BrowserCatcher() override
    {
        // Unregisters the handlers, so that later tests get the default handling back.
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }
    // Addresses received, in the order they were opened.
    QStringList opened;
public slots:
    void open(const QUrl& url) { opened << url.toString(); }
};

class ServerNotices : public RunningProgram {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        // The server keeps its files in a temporary directory; Start returns the port that is
        // written into server.ini.
        server_ = std::make_unique<testserver::TTestServer>(serverDir_.path());
        const std::uint16_t port = server_->Start();
        dir_->write(
            QStringLiteral("server.ini"),
            QStringLiteral("[Server]\r\nHost=127.0.0.1\r\nPort=%1\r\nSite=%2/\r\n").arg(port).arg(kSite).toUtf8());
        // The refusal text has a carriage return, which the notice is expected to show as <br>.
        server_->SetForcedRefusal(true, QStringLiteral("Try again tomorrow.\rThe server rests."), kWhy);
    }
    void TearDown() override
    {
        RunningProgram::TearDown();
        // The program is torn down before the server it talks to.
        server_.reset();
    }

    // The notice box shows the message, its link under it, and no error line.
    void ExpectNotice()
    {
        auto* box = ShownWindow<TLogzprava>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->Chybove_Hlaseni->isHidden());
        EXPECT_EQ(box->Link(), kWhy);
        const QString shown = box->zprava->text();
        EXPECT_TRUE(shown.startsWith("Try again tomorrow.<br>The server rests.<br><a href=")) << shown.toStdString();
        EXPECT_TRUE(shown.contains(kWhy));
        // The main window stays disabled while the notice is open and is enabled again once it is
        // closed with its button.
        EXPECT_FALSE(FMain->isEnabled());
        // Emitting the label's signal stands for the user clicking the link.
        emit box->zprava->linkActivated(kWhy); // the user clicks the link
        EXPECT_EQ(browser_.opened, QStringList{kWhy});
        QTest::mouseClick(box->BZnalost1, Qt::LeftButton);
        EXPECT_EQ(ShownWindow<TLogzprava>(), nullptr);
        EXPECT_TRUE(FMain->isEnabled());
    }

    QTemporaryDir serverDir_;
    std::unique_ptr<testserver::TTestServer> server_;
    BrowserCatcher browser_;
};

TEST_F(ServerNotices, RefusedAdvertisementUpdateShowsTheNoticeWithItsLink)
{
    AccountStore.AccountEmail = QStringLiteral("ann@example.org");
    AccountStore.AccountPassword = QStringLiteral("secret5");
    // The menu action is enabled before being triggered, so the trigger runs the update.
    FMain->aktualizovatreklamu1->setEnabled(true);
    FMain->aktualizovatreklamu1->trigger();
    ExpectNotice();
    EXPECT_TRUE(answers_.asked().empty());
    AccountStore.AccountEmail.clear();
    AccountStore.AccountPassword.clear();
}

TEST_F(ServerNotices, RefusedSignUpShowsTheNoticeWithItsLink)
{
    FMain->Registraceuivatele1->trigger();
    ASSERT_NE(FRegNoveho, nullptr);
    FRegNoveho->Jmeno->setText(QStringLiteral("Bob"));
    FRegNoveho->Email->setText(QStringLiteral("bob@example.org"));
    FRegNoveho->Heslo->setText(QStringLiteral("hunter22"));
    // Sends the sign-up, which the server refuses with the notice.
    FRegNoveho->UploadovatClick();
    ExpectNotice();
    EXPECT_TRUE(answers_.asked().empty());
    delete FRegNoveho;
}

TEST_F(ServerNotices, LoginFormsSignUpLabelOpensTheConfiguredSite)
{
    OpenLoginForm(0, 0);
    ASSERT_NE(Autorizace, nullptr);
    // Clicking the login form's LFast label opens the sign-up page of the configured site in the
    // browser.
    QTest::mouseClick(Autorizace->LFast, Qt::LeftButton);
    EXPECT_EQ(browser_.opened, QStringList{kSite + "/signup"});
    delete Autorizace;
}

} // namespace

#include "test_ServerNotices.moc"
