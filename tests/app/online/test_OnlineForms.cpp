/*
 * Drives the program's online forms (download, share, login and sign-up) end to end against the
 * test server that ServerFixture provides. The fixture starts the whole program pointed at that
 * server, with a stored account and a database open on the card-list screen. Each request the
 * program makes to the user goes through answers_. A test queues answers with push before the
 * action that asks, then reads what was asked through Said for the server's own window and Boxes
 * for message boxes. OnlineCommands checks the menu commands with the forms hidden, and EmailTest
 * checks the e-mail check on its own.
 */
#include "../online/OnlineTestSupport.h"
#include "RunningProgram.h"
#include "ShownWindows.h"
#include "app/editor/UEditor.h"
#include "app/online/AccountStore.h"
#include "app/online/OnlineHooks.h"
#include "app/online/RegistraceNoveho.h"
#include "app/online/UInternetBrowser.h"
#include "app/online/UWaiting.h"
#include "app/online/Uautorizace.h"
#include "app/online/UploadForm.h"
#include "app/online/downloadForm.h"
#include "app/shell/ProgramForms.h"
#include "app/shell/ProgramObjects.h"
#include "app/shell/UMain.h"
#include "app/tree/FormStrom.h"
#include "common/Messages.h"
#include "online/SharedSets.h"
#include "platform/HotKeys.h"
#include "store/UDman.h"
#include "store/UReklama.h"
#include "store/uloc.h"
#include "widgets/ALabel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

using namespace mqtest;

namespace {

// The account the fixture registers on the server and stores as the program's own, so forms that
// need an account find one.
const QString kEmail = QStringLiteral("ann@example.org");
const QString kPassword = QStringLiteral("secret5");

// One message in the server's own window. Said fills the fields from the request's detail, text,
// noText and yesText, so first and second are the texts of the yes and no buttons.
struct ServerWords {
    QString error, message, second, first;
};

// The whole program around the forms: a database open on the card-list
// screen, the program's server client talking to the test server, and the
// user's answers to the server's words recorded and given.
class OnlineForms : public RunningProgram, public ServerFixture {
protected:
    OnlineForms() : RunningProgram(false) {}

    // server.ini is copied in and the account added before Start(), so the program reads that file
    // when it starts. The client's timeouts are copied after Start(), because Communication exists
    // only between Start and Stop.
    void SetUp() override
    {
        RunningProgram::SetUp();
        dir_->write(QStringLiteral("server.ini"), work.read(QStringLiteral("server.ini"))); // the test server
        server->AddAccount(QStringLiteral("Ann"), kEmail, kPassword);
        Start();
        Communication->ReadTimeoutMs = client.ReadTimeoutMs;
        Communication->ExchangeDeadlineMs = client.ExchangeDeadlineMs;
        // The stored credentials that the download, share and follow paths use. Some tests clear
        // them to reach the sign-up path.
        AccountStore.AccountEmail = kEmail;
        AccountStore.AccountPassword = kPassword;
        Reklama->Value3 = 1;
        DatabaseOpen = 1;
        DMan->Header.Language1 = 3;
        DMan->Header.Language2 = 9;
        // Downloads are allowed only from the card-list screen (see
        // CanDownloadOnlyFromTheCardList), so every test starts there.
        FEditor->NastavVzhled(TEditorScreen::CardList);
        // db wraps the program's own tree and DMan, so folders and cards the tests add are the
        // ones the forms see.
        db = std::make_unique<ProgramDatabase>(ProgramDatabase{{}, Fstrom->Tree, *DMan});
        // The server's words wait for an answer only while the wait window is gone.
        answers_.watch([](const mq::MessageRequest& r) {
            if (r.ownWindow) {
                EXPECT_EQ(Waiting, nullptr);
            }
        });
    }
    // Forms a test left open are deleted before the program is torn down. Deleting a null pointer
    // does nothing, so tests that never opened a form are unaffected.
    void TearDown() override
    {
        delete FInternetBrowser;
        delete Upload;
        delete Autorizace;
        delete FRegNoveho;
        db.reset();
        RunningProgram::TearDown();
    }

    // The folder selected in the program's tree.
    static int Selected() { return Fstrom->SelectedNode(); }
    // Processing events after selecting lets the tree's selection handling run before the test
    // goes on.
    static void Select(int node)
    {
        Fstrom->SelectNode(node);
        QApplication::processEvents();
    }

    // A set of the "Animals" folder shared on the server (id 1000).
    void ShareAnimals()
    {
        // The set is built in a separate TestDatabase, so the program's own tree stays empty of it
        // until a download.
        TestDatabase source;
        const int animals = MakeAnimals(source);
        testserver::TStoredSet set;
        set.Owner = kEmail;
        set.Name = QStringLiteral("Animals");
        TTREE folders;
        TVoc cards;
        int depth = 0;
        // BuildShare flattens the folder into folder and card lists and reports their depth. The
        // depth is narrowed to a byte for the stored set.
        BuildShare(source.Tree, source.Store, animals, folders, cards, depth);
        set.Depth = static_cast<std::uint8_t>(depth);
        for (const TTreRec& f : folders)
            set.Folders.push_back({f.Name, f.Parent});
        for (const TVocRec& c : cards)
            set.Cards.push_back({c.Question, c.Answer, c.Folder, c.Language1, c.Language2});
        server->AddSet(set);
    }

    // The server's words in its message window, and the message boxes, since
    // the request numbered `from`.
    std::vector<ServerWords> Said() const
    {
        // Takes every request shown in the server's own window, from the first request on.
        std::vector<ServerWords> said;
        for (const mq::MessageRequest& r : answers_.asked())
            if (r.ownWindow)
                said.push_back({r.detail, r.text, r.noText, r.yesText});
        return said;
    }
    // Takes only message boxes (requests not in the server's window) from index from on. Tests
    // save answers_.asked().size() as a mark before an action, so only that action's boxes are
    // counted.
    std::vector<mq::MessageRequest> Boxes(std::size_t from = 0) const
    {
        std::vector<mq::MessageRequest> boxes;
        for (std::size_t i = from; i < answers_.asked().size(); ++i)
            if (!answers_.asked()[i].ownWindow)
                boxes.push_back(answers_.asked()[i]);
        return boxes;
    }

    std::unique_ptr<ProgramDatabase> db;
};

// ---------------------------------------------------------------- download

TEST_F(OnlineForms, DownloadFillsTheSelectedFolderAndOffersToFollow)
{
    // The follow question is answered Yes from the queue, which must be filled before Download
    // asks.
    ShareAnimals();
    Select(db->Folder(-1, QStringLiteral("Mine")));
    TDownloadObject download;
    answers_.push(mq::IdYes); // follow the author
    download.Download(1000);
    const QStringList got = db->Snapshot();
    // Snapshot indents each folder by one space per level, so Animals and its subfolders sit under
    // the selected "Mine".
    EXPECT_EQ(got.mid(0, 5),
              (QStringList{QStringLiteral("Mine"), QStringLiteral(" Animals"), QStringLiteral("  Mammals"),
                           QStringLiteral("   Cats"), QStringLiteral("  Birds")}));
    EXPECT_EQ(db->Store.CardTable.size(), 5u);
    // Two messages: the follow question naming the author, then the confirmation.
    ASSERT_EQ(Said().size(), 2u);
    EXPECT_EQ(Said()[0].message, QStringLiteral("Author: Ann"));
    EXPECT_EQ(Said()[0].first, QStringLiteral("Follow"));
    EXPECT_EQ(Said()[0].second, QStringLiteral("Don't follow"));
    EXPECT_EQ(Said()[1].message, QStringLiteral("You now follow the author of flashcards 1000."));
    // The catalogue window's closing after the download is seen with the real
    // browser (test_catalogue_xvfb).
    EXPECT_EQ(Waiting, nullptr);
    // The download leaves no connection open.
    EXPECT_FALSE(Communication->Connected());
}

TEST_F(OnlineForms, DownloadWithNothingSelectedGoesIntoTheDownloadedFolder)
{
    // Folder creates "Mine" but does not select it, so nothing is selected for the download.
    ShareAnimals();
    db->Folder(-1, QStringLiteral("Mine"));
    TDownloadObject download;
    answers_.push(mq::IdNo); // don't follow, either time
    answers_.push(mq::IdNo);
    download.Download(1000);
    download.Download(1000);
    // Two downloads of the same set make one "- Downloaded -" folder beside "Mine", holding both
    // copies.
    EXPECT_EQ(db->Tree.ChildCount(-1), 2);
    EXPECT_EQ(db->Tree.Node(Selected()).Name, QStringLiteral("- Downloaded -"));
    EXPECT_EQ(db->Tree.ChildCount(Selected()), 2);
}

// With no stored account, answering Yes to follow opens the sign-up form in mode 1 for set 1000
// instead of asking the server.
TEST_F(OnlineForms, FollowWithoutAnAccountOpensTheSignUpFormInFollowMode)
{
    ShareAnimals();
    AccountStore.AccountEmail.clear();
    AccountStore.AccountPassword.clear();
    Select(db->Folder(-1, QStringLiteral("Mine")));
    TDownloadObject download;
    answers_.push(mq::IdYes); // follow the author
    download.Download(1000);
    ASSERT_NE(FRegNoveho, nullptr);
    EXPECT_EQ(FRegNoveho->Mode, 1);
    EXPECT_EQ(FRegNoveho->Target, 1000);
    EXPECT_EQ(FRegNoveho->Uploadovat->text(), QStringLiteral("Sign up and Follow"));
    EXPECT_EQ(Said().size(), 1u); // nothing more than the question
}

// Escape leaves the sign-up form from any of its fields, as its title bar's
// close button does.
TEST_F(OnlineForms, EscapeClosesTheSignUpForm)
{
    OpenSignUpForm(0, 0);
    ASSERT_NE(FRegNoveho, nullptr);
    // The QPointer turns null once the form is deleted, so the check after Escape holds whether
    // the form was only hidden or already destroyed.
    QPointer<TFRegNoveho> form = FRegNoveho;
    QTest::keyClicks(form->Jmeno, "Ann");
    QTest::keyClick(form->Heslo, Qt::Key_Escape);
    EXPECT_FALSE(form && form->isVisible());
    // Running the deferred deletions destroys the closed form, which resets FRegNoveho to null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FRegNoveho, nullptr);

    OpenSignUpForm(0, 0);
    form = FRegNoveho;
    // The second time, Escape is sent from row 0's language box instead of the password field.
    QTest::keyClick(form->Rows.at(0).Language, Qt::Key_Escape);
    EXPECT_FALSE(form && form->isVisible());
}

TEST_F(OnlineForms, DownloadTooDeepOrUnknownChangesNothing)
{
    ShareAnimals(); // depth 3
    int node = db->Folder(-1, QStringLiteral("L0"));
    for (int i = 1; i <= 5; ++i)
        node = db->Folder(node, QStringLiteral("L%1").arg(i));
    Select(node); // level 5: 5 + 3 = 8
    const QStringList before = db->Snapshot();
    const std::size_t mark = answers_.asked().size();
    TDownloadObject download;
    download.Download(1000);
    // A download that is too deep sets Stop to 1.
    EXPECT_EQ(download.Stop, 1);
    // An id the server does not know gives the "do not exist" box and adds no folder.
    download.Download(4242);
    EXPECT_EQ(db->Snapshot(), before);
    ASSERT_EQ(Boxes(mark).size(), 2u);
    EXPECT_EQ(Boxes(mark)[0].text, UiTexts::DownloadTooDeep);
    EXPECT_EQ(Boxes(mark)[1].text, QStringLiteral("Flashcards with this ID do not exist"));
    EXPECT_EQ(Waiting, nullptr);
}

TEST_F(OnlineForms, ServerFaultShowsTheFirewallBoxAndChangesNothing)
{
    ShareAnimals();
    Select(db->Folder(-1, QStringLiteral("Mine")));
    const QStringList before = db->Snapshot();
    // The server drops the connection at each named step in turn. Each pass gets a fresh mark and
    // a fresh download object, so only that pass's box is counted.
    for (const char* step : {"greeting", "set", "status"}) {
        SCOPED_TRACE(step);
        server->SetFault({testserver::TFaultKind::Close, QString::fromLatin1(step)});
        const std::size_t mark = answers_.asked().size();
        TDownloadObject download;
        download.Download(1000);
        EXPECT_EQ(db->Snapshot(), before);
        ASSERT_EQ(Boxes(mark).size(), 1u);
        EXPECT_EQ(Boxes(mark)[0].text,
                  QStringLiteral("Cannot connect to Memoquill server.\rCommunication on port 5432 is probably "
                                 "disabled in your firewall.\rEnable communication on port 5432 and try again."));
        EXPECT_EQ(Boxes(mark)[0].caption, QStringLiteral("Info"));
        EXPECT_EQ(Waiting, nullptr);
    }
}

TEST_F(OnlineForms, CanDownloadOnlyFromTheCardList)
{
    TDownloadObject download;
    // A disabled main window refuses the download without asking anything.
    FMain->setEnabled(false); // a modal board is open
    EXPECT_FALSE(download.CanDownload());
    FMain->setEnabled(true);
    FEditor->NastavVzhled(TEditorScreen::DatabaseList);
    EXPECT_FALSE(download.CanDownload());
    FEditor->NastavVzhled(TEditorScreen::EditCard);
    // Answers are used in queue order. The first check on the edit screen takes No and stays put.
    // The second takes Yes, switches to the card list and returns true.
    answers_.push(mq::IdNo); // not now
    answers_.push(mq::IdYes);
    EXPECT_FALSE(download.CanDownload());
    EXPECT_EQ(FEditor->Screen, TEditorScreen::EditCard);
    EXPECT_TRUE(download.CanDownload()); // Yes: the card list comes first
    EXPECT_EQ(FEditor->Screen, TEditorScreen::CardList);
    ASSERT_EQ(Said().size(), 4u);
    EXPECT_EQ(Said()[0].message, UiTexts::DownloadFinishOther);
    EXPECT_EQ(Said()[1].message, UiTexts::DownloadNoDatabase);
    EXPECT_EQ(Said()[2].first, QStringLiteral("Yes"));
}

// ---------------------------------------------------------------- share

TEST_F(OnlineForms, ShareSendsTheFolderAndShowsTheServersAnswer)
{
    // Selecting the folder first lets start() take the form's name from it.
    Select(MakeAnimals(*db));
    auto* form = new TUpload();
    form->FormCreate();
    ASSERT_TRUE(form->start());
    EXPECT_EQ(form->Nazev->text(), QStringLiteral("Animals"));
    // A one-character key makes the form ask before sending, which takes the queued Yes.
    form->Klic->setText(QStringLiteral("a")); // one character asks first
    answers_.push(mq::IdYes);
    form->UploadovatClick();
    ASSERT_EQ(Said().size(), 1u);
    EXPECT_EQ(Said()[0].error, QStringLiteral("Your flashcards were shared."));
    EXPECT_EQ(Said()[0].message, QStringLiteral("Their ID is 1000."));
    testserver::TStoredSet set;
    ASSERT_TRUE(server->FindSet(1000, set));
    // Empty keywords and comment reach the server as a single space.
    EXPECT_EQ(set.Keywords, QStringLiteral(" "));
    EXPECT_EQ(set.Comment, QStringLiteral(" "));
    EXPECT_EQ(set.Cards.size(), 5u);
    EXPECT_EQ(set.Depth, 3);
    QApplication::processEvents();
    // The form deletes itself later, so events must run before Upload reads null.
    EXPECT_EQ(Upload, nullptr); // closed after the exchange
}

TEST_F(OnlineForms, ShareRefusesAnEmptyOrTooDeepFolder)
{
    // "Deep" plus D1 to D4 make five levels with a card at the bottom. "Empty" has no card.
    const int empty = db->Folder(-1, QStringLiteral("Empty"));
    int deep = db->Folder(-1, QStringLiteral("Deep"));
    const int top = deep;
    for (int i = 1; i < 5; ++i)
        deep = db->Folder(deep, QStringLiteral("D%1").arg(i));
    db->Card(deep, QStringLiteral("q"), QStringLiteral("a"));
    const std::size_t mark = answers_.asked().size();
    for (int node : {empty, top}) {
        Select(node);
        auto* form = new TUpload();
        form->FormCreate();
        EXPECT_FALSE(form->start());
    }
    // Both refusals happen in start(), in selection order, before anything reaches the server.
    ASSERT_EQ(Boxes(mark).size(), 2u);
    EXPECT_EQ(Boxes(mark)[0].text, UiTexts::ShareNoCards);
    EXPECT_EQ(Boxes(mark)[1].text, UiTexts::ShareTooDeep);
    EXPECT_EQ(server->Exchanges(), 0);
}

TEST_F(OnlineForms, ShareFaultRestoresTheFormAndStoresNothing)
{
    // The server stalls before acknowledging the share, so the client's timeout ends the exchange.
    server->SetFault({testserver::TFaultKind::Stall, QStringLiteral("share-ack")});
    Select(MakeAnimals(*db));
    auto* form = new TUpload();
    form->FormCreate();
    ASSERT_TRUE(form->start());
    form->Klic->setText(QStringLiteral("animals"));
    const std::size_t mark = answers_.asked().size();
    form->UploadovatClick();
    ASSERT_EQ(Boxes(mark).size(), 1u);
    EXPECT_EQ(Boxes(mark)[0].text, ConnectionFailedText());
    // After the failure the form shows its send button again and stays open.
    EXPECT_TRUE(form->Uploadovat->isVisibleTo(form));
    EXPECT_TRUE(server->SetIds().empty());
}

// ---------------------------------------------------------------- login

TEST_F(OnlineForms, LoginRightStoresTheAccountWrongKeepsTheFormOpen)
{
    AccountStore.AccountEmail.clear();
    AccountStore.AccountPassword.clear();
    OpenLoginForm(0, 0);
    ASSERT_NE(Autorizace, nullptr);
    Autorizace->Email->setText(kEmail);
    Autorizace->Pass->setText(QStringLiteral("wrong"));
    Autorizace->overitClick();
    // A wrong password keeps the form open, leaves the account unset and writes no account.dat.
    ASSERT_NE(Autorizace, nullptr);
    ASSERT_EQ(Said().size(), 1u);
    EXPECT_EQ(Said()[0].message, QStringLiteral("The e-mail or the password is wrong."));
    EXPECT_TRUE(AccountStore.AccountEmail.isEmpty());
    EXPECT_FALSE(dir_->exists(QStringLiteral("account.dat")));

    // The accepted handshake leaves the caption in the screens' one form.
    const QString title = FMain->windowTitle();
    Autorizace->Pass->setText(kPassword);
    Autorizace->overitClick();
    // The accepted login closes the form only once events are processed.
    QApplication::processEvents();
    EXPECT_EQ(Autorizace, nullptr);
    EXPECT_EQ(FMain->windowTitle(), title);
    EXPECT_EQ(AccountStore.AccountEmail, kEmail);
    EXPECT_EQ(server->LastHandshake().Fresh, 1);
    QString email, password;
    LoadAccount(email, password);
    EXPECT_EQ(password, kPassword);
    struct stat info {};
    ASSERT_EQ(::stat(dir_->file(QStringLiteral("account.dat")).toLocal8Bit().constData(), &info), 0);
    // account.dat is readable and writable only by its owner (mode 0600).
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(Said().size(), 2u);
    EXPECT_EQ(Said()[1].message, QStringLiteral("You are logged in as ann@example.org."));
}

TEST_F(OnlineForms, ValidateAndFollowShowsTheFollowReplyAboveTheMessage)
{
    ShareAnimals();
    // Opening in mode 1 for set 1000 turns the form into "Validate and Follow", and it uses the
    // stored credentials (Fresh 0).
    OpenLoginForm(1, 1000);
    EXPECT_EQ(Autorizace->overit->text(), QStringLiteral("Validate and Follow"));
    Autorizace->overitClick();
    EXPECT_EQ(server->LastHandshake().Fresh, 0); // the stored credentials again
    ASSERT_EQ(Said().size(), 1u);
    // The follow reply comes first and the login message follows after a blank line ("\r\r").
    EXPECT_EQ(Said()[0].message,
              QStringLiteral("You now follow the author of flashcards 1000.\r\rYou are logged "
                             "in as ann@example.org."));
}

TEST_F(OnlineForms, LoginFailureShowsTheFirewallBox)
{
    // The connection closes at the "result" step, so the firewall box shows and the form stays
    // open.
    server->SetFault({testserver::TFaultKind::Close, QStringLiteral("result")});
    OpenLoginForm(0, 0);
    const std::size_t mark = answers_.asked().size();
    Autorizace->overitClick();
    ASSERT_EQ(Boxes(mark).size(), 1u);
    EXPECT_EQ(Boxes(mark)[0].text, ConnectionFailedText());
    EXPECT_NE(Autorizace, nullptr);
}

TEST_F(OnlineForms, ClearCodeForgetsTheStoredAccountOnTheNextKey)
{
    StoreAccount(kEmail, kPassword);
    OpenLoginForm(0, 0);
    Autorizace->Pass->clear();
    Autorizace->Pass->setFocus();
    // Each character is sent as its own key press, so the check can run at the moment the field
    // reads "*clear*". The account is cleared only by the 'x' that follows.
    for (QChar c : QStringLiteral("*clear*x")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(Autorizace->Pass, &press);
        if (c == QLatin1Char('*') && Autorizace->Pass->text() == QLatin1String("*clear*")) {
            EXPECT_EQ(AccountStore.AccountEmail, kEmail); // not before the key that follows the code
        }
    }
    EXPECT_TRUE(AccountStore.AccountEmail.isEmpty());
    QString email, password;
    LoadAccount(email, password);
    EXPECT_TRUE(email.isEmpty());
}

// ---------------------------------------------------------------- sign-up

TEST_F(OnlineForms, SignUpChecksItsFieldsInOrder)
{
    OpenSignUpForm(0, 0);
    TFRegNoveho* form = FRegNoveho;
    ASSERT_NE(form, nullptr);
    // The remove link shows only once AddJazyk has added a second language row.
    EXPECT_FALSE(form->RemoveLink->isVisibleTo(form));
    form->AddJazyk();
    EXPECT_TRUE(form->RemoveLink->isVisibleTo(form));
    struct Case {
        const char* name;
        const char* email;
        const char* password;
        int secondLanguage; // index in the sorted box of row 2
        int secondLevel;
        QString expected;
    };
    // Row 0's current language index. Picking it again for row 1 sets up the language-twice case.
    const int english = form->Rows[0].Language->currentIndex();
    // Each case is valid apart from one field, so its box names the first check that fails: name,
    // e-mail, a 4-character password (5 passes), then the same language twice.
    const Case cases[] = {
        {"", "a@b.cz", "12345", 0, 1, UiTexts::SignUpFillName},
        {"Bo", "a@.cz", "12345", 0, 1, UiTexts::SignUpBadEmail},
        {"Bo", "a@b.cz", "1234", 0, 1, UiTexts::SignUpShortPassword},
        {"Bo", "a@b.cz", "12345", english, 1, UiTexts::SignUpLanguageTwice},
    };
    const std::size_t mark = answers_.asked().size();
    for (const Case& c : cases) {
        form->Jmeno->setText(QString::fromLatin1(c.name));
        form->Email->setText(QString::fromLatin1(c.email));
        form->Heslo->setText(QString::fromLatin1(c.password));
        form->Rows[1].Language->setCurrentIndex(c.secondLanguage);
        form->Rows[1].Level->setCurrentIndex(c.secondLevel);
        form->UploadovatClick();
    }
    // With all the fields valid, changing row 0's level and row 1's language reaches the last
    // check, SignUpNoNative.
    form->Rows[0].Level->setCurrentIndex(1);
    form->Rows[1].Language->setCurrentIndex(0);
    form->UploadovatClick();
    ASSERT_EQ(Boxes(mark).size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Boxes(mark)[i].text, cases[i].expected);
        EXPECT_EQ(Boxes(mark)[i].caption, QStringLiteral("Sign up"));
    }
    EXPECT_EQ(Boxes(mark)[4].text, UiTexts::SignUpNoNative);
    // No validation failure reaches the server.
    EXPECT_EQ(server->Exchanges(), 0);
}

TEST_F(OnlineForms, SignUpStoresTheNewAccountAndFollowsInFollowMode)
{
    ShareAnimals();
    AccountStore.AccountEmail.clear();
    AccountStore.AccountPassword.clear();
    OpenSignUpForm(1, 1000);
    TFRegNoveho* form = FRegNoveho;
    form->Jmeno->setText(QStringLiteral("Bob"));
    form->Email->setText(QStringLiteral("bob@example.org"));
    form->Heslo->setText(QStringLiteral("hunter22"));
    // A valid sign-up in mode 1 creates the account, stores it, follows set 1000, and closes the
    // form once events run.
    form->UploadovatClick();
    QApplication::processEvents();
    EXPECT_EQ(FRegNoveho, nullptr);
    EXPECT_EQ(AccountStore.AccountEmail, QStringLiteral("bob@example.org"));
    testserver::TAccount bob;
    ASSERT_TRUE(server->FindAccount(QStringLiteral("bob@example.org"), bob));
    // The default language row reaches the server as the pair {0, 3}.
    EXPECT_EQ(bob.Languages, (std::vector<std::pair<std::int32_t, std::uint8_t>>{{0, 3}}));
    EXPECT_EQ(bob.Following, std::vector<std::int32_t>{1000});
    ASSERT_EQ(Said().size(), 1u);
    EXPECT_TRUE(Said()[0].message.startsWith(QStringLiteral("You now follow the author of flashcards 1000.\r\r")));
}

// The program as it starts, its forms not shown: no server is asked.
class OnlineCommands : public RunningProgram {
protected:
    OnlineCommands() : RunningProgram(false) {}
};

TEST_F(OnlineCommands, RegistrationOrLoginOpensTheFormForTheStoredAccountAndShareWaitsForAFolder)
{
    // Communication exists from Start() until Stop() resets it.
    Start(StartAs::FormsHidden);
    ASSERT_NE(Communication, nullptr);
    EXPECT_TRUE(FMain->Registraceuivatele1->isEnabled());
    // With no stored account the command opens the sign-up form in mode 0. Once an account is
    // stored, it opens the login form filled with that e-mail.
    FMain->Registraceuivatele1->trigger();
    ASSERT_NE(FRegNoveho, nullptr);
    EXPECT_EQ(FRegNoveho->Mode, 0);
    delete FRegNoveho;
    StoreAccount(QStringLiteral("ann@example.org"), QStringLiteral("secret5"));
    FMain->Registraceuivatele1->trigger();
    ASSERT_NE(Autorizace, nullptr);
    EXPECT_EQ(Autorizace->Email->text(), QStringLiteral("ann@example.org"));
    delete Autorizace;
    // Emitting aboutToShow makes the menu update its items. On the database list there is no
    // folder to share, so sharing is disabled.
    emit FMain->Editace1->aboutToShow(); // the database list: nothing to share
    EXPECT_FALSE(FMain->MenuSdiletDatabazi->isEnabled());
    Stop();
    EXPECT_EQ(Communication, nullptr);
}

TEST(EmailTest, AcceptsAnAtSignThenADotTwoLaterThenAnything)
{
    const std::pair<const char*, bool> cases[] = {
        {"a@b.c", true}, {"a@.c", false},      {"@b.c", false}, {"a@b.", false},
        {"ab", false},   {"x.y@a@b.cd", true}, {"a@bc", false}, {" a@b.c ", true},
    };
    for (const auto& [text, ok] : cases)
        EXPECT_EQ(EmailLooksValid(QString::fromLatin1(text)), ok) << text;
}

} // namespace
