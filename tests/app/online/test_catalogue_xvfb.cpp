// The catalogue window with its real browser, on the test server's web pages:
// the search page, a set's page (its id copied into the id field) and the
// download link (the download started instead of the page). The browser needs
// a real X server: the test starts its own Xvfb and runs this program again on
// it. MQ_SCREENS_DIR keeps the screenshot in a folder of one's choice.
#include "../online/OnlineTestSupport.h"
#include "CatalogueSite.h"
#include "ShownWindows.h"
#include "app/editor/UEditor.h"
#include "app/online/CatalogueEngine.h"
#include "app/online/OnlineHooks.h"
#include "app/online/SledovatZPRAVA.h"
#include "app/online/UInternetBrowser.h"
#include "app/online/UVlozeneOknoSBrowserem.h"
#include "app/shell/ProgramForms.h"
#include "app/shell/ProgramObjects.h"
#include "app/shell/UMain.h"
#include "app/tree/FormStrom.h"
#include "common/Messages.h"
#include "platform/HotKeys.h"
#include "store/UReklama.h"
#include "support/TestSupport.h"
#include "support/Xvfb.h"
#include "widgets/ALabel.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWebEngineView>
#include <gtest/gtest.h>

using namespace mqtest;

namespace {

constexpr const char* kChildVariable = "MQ_CATALOGUE_CHILD";
constexpr int kPageWaitMs = 30000;

QString AssetsDir() { return QDir::cleanPath(QStringLiteral(MQ_FIXTURES_DIR "/../../assets")); }

// ---------------------------------------------------------------- the id in an address

TEST(CatalogueAddresses, IdIsTheNumberAfterThePrefixUpToADash)
{
    const QString prefix = QStringLiteral("https://site/downloaddb/");
    struct Case {
        const char* address;
        bool found;
        std::int32_t id;
    } cases[] = {
        {"https://site/downloaddb/1000-animals", true, 1000},
        {"https://site/downloaddb/7-", true, 7},
        {"https://site/downloaddb/1000", false, 0}, // no dash after the id
        {"https://site/downloaddb/", false, 0},
        {"https://site/downloaddb/12a-x", false, 0}, // not a number
        {"http://site/downloaddb/5-x", false, 0},    // another prefix
        {"https://SITE/downloaddb/5-x", false, 0},   // compared character for character
        {"https://site/flashcards-vocabulary/5-x", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        std::int32_t id = -1;
        EXPECT_EQ(TFInternetBrowser::SearchIDDatabaze(prefix, QString::fromLatin1(c.address), id), c.found);
        if (c.found)
            EXPECT_EQ(id, c.id);
        else
            EXPECT_EQ(id, -1);
    }
    // Only the first 255 characters are looked at.
    std::int32_t id = -1;
    const QString longAddress = prefix + QString(240, QLatin1Char('1'));
    EXPECT_FALSE(TFInternetBrowser::SearchIDDatabaze(prefix, longAddress + QStringLiteral("-x"), id));
}

TEST(CatalogueAddresses, DefaultSearchNamesBothLanguagesOnTheConfiguredSite)
{
    TempWorkDir work;
    work.write(QStringLiteral("server.ini"), "[Server]\r\nHost=127.0.0.1\r\nSite=http://127.0.0.1:8080/\r\n");
    EXPECT_EQ(TFInternetBrowser::VychoziOdkazProStahovani(3, 9),
              QStringLiteral("http://127.0.0.1:8080/search?language1=3&language2=9&query=&search=Hledat"));
    work.write(QStringLiteral("server.ini"), "[Server]\r\nSite=file:///etc\r\n");
    EXPECT_EQ(TFInternetBrowser::Site(), kDefaultSiteAddress);
}

// ---------------------------------------------------------------- the real browser

bool WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, kPageWaitMs); }

TEST(XvfbCatalogueChild, BrowseCopyTheIdAndDownload)
{
    const QString out = qEnvironmentVariable(kChildVariable);
    if (out.isEmpty())
        GTEST_SKIP() << "runs inside the Xvfb catalogue test";
    ServerFixture f;
    mqtest::CopyTree(AssetsDir() + QStringLiteral("/images"), f.work.file(QStringLiteral("images")));
    testserver::TCatalogueSite site(*f.server);
    site.Start();
    f.work.write(QStringLiteral("server.ini"),
                 QStringLiteral("[Server]\r\nHost=127.0.0.1\r\nPort=%1\r\nSite=%2\r\n")
                     .arg(f.server->Port())
                     .arg(site.Address())
                     .toUtf8());
    // A set on the server, and the open database to download it into.
    TestDatabase source;
    const int animals = MakeAnimals(source);
    testserver::TStoredSet set;
    set.Name = QStringLiteral("Animals");
    set.Comment = QStringLiteral("Czech animals");
    set.Folders = {{QStringLiteral("Animals"), -1}};
    for (const TVocabulary& c : source.Store.CardTable)
        if (source.Tree.NodeOfPath(c.BranchPath) == animals)
            set.Cards.push_back({c.Question, c.Answer, 0, c.QuestionLanguage, c.AnswerLanguage});
    const std::int32_t id = f.server->AddSet(set);
    // The whole program on the card list, with a database open and its folder
    // "Mine" selected: the download goes there.
    mq::SetHotKeyDisplay(QString());
    CreateProgramObjects();
    CreateProgramForms();
    FMain->show();
    QApplication::processEvents();
    DismissWelcomeBoard();
    Communication->ReadTimeoutMs = 5000;
    DatabaseOpen = 1;
    DMan->Header.Language1 = 3;
    DMan->Header.Language2 = 9;
    ProgramDatabase db{{}, Fstrom->Tree, *DMan};
    const int mine = db.Folder(-1, QStringLiteral("Mine"));
    FEditor->NastavVzhled(TEditorScreen::CardList);
    Fstrom->SelectNode(mine);
    ASSERT_EQ(Fstrom->SelectedNode(), mine);
    Reklama->Value3 = 0;
    mq::PreparedAnswers boxes;
    for (int download = 0; download < 2; ++download)
        boxes.push(mq::IdNo); // don't follow the author
    const auto said = [&] {
        QStringList words;
        for (const mq::MessageRequest& r : boxes.asked())
            if (r.ownWindow)
                words << r.text;
        return words;
    };

    // A placement stored on a larger screen (or damaged) is fitted to this one.
    Reklama->CatalogueLeft = 3000;
    Reklama->CatalogueTop = 2500;
    Reklama->CatalogueWidth = 0xFFFFFFF0u;
    Reklama->CatalogueHeight = 5000;
    QPointer<TFInternetBrowser> window = new TFInternetBrowser();
    window->FormCreate();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(available.contains(window->geometry()))
        << window->geometry().x() << "," << window->geometry().y() << " " << window->geometry().width() << "x"
        << window->geometry().height();
    window->setGeometry(0, 0, 1100, 640);
    window->show();
    // The browser is the engine's own view, from the module the window loaded.
    auto* view = qobject_cast<QWebEngineView*>(window->Browser->WebBrowser1->View());
    ASSERT_NE(view, nullptr);
    // The open database's languages choose the first page.
    ASSERT_TRUE(WaitFor([&] { return window->FirstLoadDone; }));
    EXPECT_TRUE(view->url().toString().startsWith(site.Address() + QStringLiteral("/search?language1=3&language2=9")))
        << view->url().toString().toStdString();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Download flashcards into folder \"Mine\""));
    EXPECT_TRUE(window->EditId->toPlainText().isEmpty());

    // A set's page: its id goes into the id field.
    bool loaded = false;
    QObject::connect(view, &QWebEngineView::loadFinished, window, [&](bool ok) { loaded = ok; });
    view->page()->runJavaScript(QStringLiteral("document.getElementById('set%1').click()").arg(id));
    ASSERT_TRUE(
        WaitFor([&] { return loaded && view->url().path().startsWith(QStringLiteral("/flashcards-vocabulary/")); }));
    EXPECT_EQ(window->EditId->toPlainText(), QString::number(id));
    QTest::qWait(300);
    const QPixmap shot = window->screen()->grabWindow(window->winId());
    shot.save(out + QStringLiteral("/catalogue.png"));

    // The download link: the set comes into the selected folder and the page stays.
    const QUrl setPage = view->url();
    view->page()->runJavaScript(QStringLiteral("document.getElementById('download').click()"));
    ASSERT_TRUE(WaitFor([&] { return db.Tree.Count() > 1 && !said().isEmpty(); }));
    QTest::qWait(200);
    EXPECT_EQ(db.Snapshot().mid(0, 2), (QStringList{QStringLiteral("Mine"), QStringLiteral(" Animals")}));
    EXPECT_EQ(site.DownloadPageRequests(), 0);
    EXPECT_EQ(view->url(), setPage);
    EXPECT_TRUE(window->Adresa->text().contains(QStringLiteral("/downloaddb/%1-").arg(id)));

    // Enter in the site's search box sends its form, as in any browser.
    loaded = false;
    view->load(QUrl(site.Address() + QStringLiteral("/search")));
    ASSERT_TRUE(WaitFor([&] { return loaded && view->url().path() == QStringLiteral("/search"); }));
    window->activateWindow();
    view->setFocus();
    bool focused = false;
    ASSERT_TRUE(WaitFor([&] {
        view->page()->runJavaScript(QStringLiteral("var q = document.querySelector('input[name=query]'); q.focus(); "
                                                   "document.activeElement === q"),
                                    [&focused](const QVariant& v) { focused = v.toBool(); });
        return focused;
    }));
    QWidget* keys = view->focusProxy() ? view->focusProxy() : view;
    QTest::keyClicks(keys, QStringLiteral("cats"));
    QTest::keyClick(keys, Qt::Key_Return);
    EXPECT_TRUE(WaitFor([&] { return view->url().query().contains(QStringLiteral("query=cats")); }))
        << view->url().toString().toStdString();

    // A link in the server's words opens its page in this catalogue window.
    loaded = false;
    TSledovaciZprava message;
    message.ZpravaText(QString(), QStringLiteral("[Set]%1]").arg(setPage.toString()), QString(), QStringLiteral("Ok"));
    message.zprava->OnAddress(setPage.toString());
    ASSERT_TRUE(WaitFor([&] { return loaded && view->url() == setPage; })) << view->url().toString().toStdString();
    EXPECT_EQ(FInternetBrowser, window.data());
    EXPECT_EQ(window->EditId->toPlainText(), QString::number(id));

    // Escape closes the window as its title bar's close button does, from the
    // page as from the tool bar: the window has no button of its own.
    window->activateWindow();
    view->setFocus();
    QWidget* pageKeys = view->focusProxy() ? view->focusProxy() : view;
    QTest::keyClick(pageKeys, Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return !window->isVisible(); }));
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window->EditId, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    window->show();

    // When the state store says so, the catalogue closes after a download.
    Reklama->Value3 = 1;
    const int downloadsBefore = Fstrom->Tree.ChildCount(mine);
    view->page()->runJavaScript(QStringLiteral("document.getElementById('download').click()"));
    ASSERT_TRUE(WaitFor([&] { return Fstrom->Tree.ChildCount(mine) > downloadsBefore; }));
    EXPECT_TRUE(WaitFor([&] { return !window || !window->isVisible(); }));

    delete window.data();
    FreeProgramForms();
    FreeProgramObjects();
}

TEST(XvfbCatalogue, BrowserFollowsTheTestSitesLinks)
{
    XvfbServer server;
    if (server.display().isEmpty())
        GTEST_SKIP() << "Xvfb missing";
    const mqtest::ScreensFolder screens;
    const QString out = screens.path();
    QProcessEnvironment env;
    env.insert(QString::fromLatin1(kChildVariable), out);
    // The browser's sandbox cannot run as root (CI); here only, it is switched off.
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
    // Under the sanitizers the browser's engine frees some of its objects through
    // a base of another size and keeps others for the life of the process, some
    // allocated from code that leaves no stack to name it by. None of it is ours;
    // these checks are off for this child only.
    const auto run =
        server.runQt(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=XvfbCatalogueChild.*")},
                     env, QStringLiteral(":new_delete_type_mismatch=0:detect_leaks=0"), 120000);
    const QByteArray& log = run.log;
    ASSERT_TRUE(run.finished) << log.constData();
    EXPECT_EQ(run.exitCode, 0) << log.constData();
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/catalogue.png"))) << log.constData();
}

} // namespace
