// Every window of the program other than the main window's screens, opened as
// a user opens it on a screen of the main window's smallest size (530 x 400)
// and of its first start's size (790 x 540): the X server's screen is that
// size, so that "fits the screen" is meant literally. Each window must lie on
// the screen, each of its controls inside it, apart from its neighbours, with
// its caption whole. MQ_SCREENS_DIR keeps a picture of the screen with each
// window (docs/screens).
#include "../online/OnlineTestSupport.h"
#include "CatalogueSite.h"
#include "ShownWindows.h"
#include "WindowInspector.h"
#include "WlsTestSupport.h"
#include "app/dialogs/FOpen.h"
#include "app/dialogs/UDiagnostika01R.h"
#include "app/dialogs/UDialogAnoNe.h"
#include "app/dialogs/UDialog_NavratNaDatabazi.h"
#include "app/dialogs/UInfoBoards.h"
#include "app/dialogs/UMessageForms.h"
#include "app/dialogs/UNastaveni.h"
#include "app/dialogs/UNew.h"
#include "app/dialogs/UPrejmenuj.h"
#include "app/dialogs/uBackUpDialog.h"
#include "app/editor/EditorSettings.h"
#include "app/editor/Screens.h"
#include "app/editor/UEditor.h"
#include "app/editor/UNavigacni_New.h"
#include "app/imports/importPrubeh.h"
#include "app/imports/uHledaniSlovicek.h"
#include "app/imports/uPajcovac.h"
#include "app/online/AccountStore.h"
#include "app/online/RegistraceNoveho.h"
#include "app/online/SledovatZPRAVA.h"
#include "app/online/UInternetBrowser.h"
#include "app/online/UWaiting.h"
#include "app/online/Uautorizace.h"
#include "app/online/UploadForm.h"
#include "app/online/uAktualizaceReklamyDialog.h"
#include "app/shell/Application.h"
#include "app/shell/ProgramForms.h"
#include "app/shell/ProgramObjects.h"
#include "app/shell/UMain.h"
#include "app/sync/USyncDialogs.h"
#include "app/tree/FormStrom.h"
#include "common/Messages.h"
#include "platform/HotKeys.h"
#include "store/UDman.h"
#include "store/UReklama.h"
#include "support/TestSupport.h"
#include "support/Xvfb.h"
#include "sync/wls/wlsLoaders.h"
#include "widgets/ALabel.h"
#include "widgets/ShapeButton.h"
#include "widgets/SmoothButton.h"
#include "widgets/SmoothMenu.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using inspect::Describe;
using inspect::Global;
using inspect::Inspector;
using inspect::NameOf;

// Checks that every window of the program other than the main window's screens fits an Xvfb screen
// of two sizes. The outer test EveryWindowFitsBothScreens starts an Xvfb server for each size and
// reruns this same executable, filtered to the child test, with kChildVariable holding the
// screenshot folder and kSizeVariable the size's name. The child test, which skips itself when
// kChildVariable is unset, sets up a local server, a catalogue site, a fixture database and a fake
// radio, starts the program, and walks a fixed sequence of Rows through one Visitor. For each row,
// Visitor polls until the window is shown and settled, inspects it, saves a picture of the screen
// and closes it, then closes whatever the row left behind. The rows depend on one another: the
// database made by new-database and the cards imported after it are what most later windows show,
// so their order matters.
const char* const kChildVariable = "MQ_SMALL_WINDOWS_CHILD";
// Holds the size's name in the form WxH, for example 530x400, which begins every screenshot's name
// and every failure message.
const char* const kSizeVariable = "MQ_SMALL_WINDOWS_SIZE";

// MQ_FIXTURES_DIR is a string literal joined to the suffix at compile time, and cleanPath folds
// the two ".." steps, so the result is the assets folder two levels above the fixtures folder.
QString AssetsDir() { return QDir::cleanPath(QStringLiteral(MQ_FIXTURES_DIR "/../../assets")); }

// Runs the event loop for at least ms milliseconds in steps of 10 ms sleeps, so that timers,
// layouts and paints posted in that time are handled, which a plain sleep would not do.
void Settle(int ms = 250)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

// ---------------------------------------------------------------- the windows

// One window: how a user brings it up (which may not return until it is
// closed, as a modal window), which window it is, what the user does in it
// before it is looked at, and how the user closes it.
struct Row {
    // Begins the screenshot's file name after the size prefix and labels this row's failures.
    const char* name;
    // May block in a nested event loop while a modal window runs; Visitor's timer keeps firing
    // inside that loop, so find, prepare and close can all run before open returns.
    std::function<void()> open;
    // Polled every 50 ms; a null or invisible result means the window is not up yet.
    std::function<QWidget*()> find;
    // Runs after the inspection and the picture; any new top-level window still visible afterwards
    // is reported and closed unless leavesOpen is set.
    std::function<void(QWidget*)> close;
    // Called once, on the first tick on which the window is visible, before the settle ticks run
    // out.
    std::function<void(QWidget*)> prepare = nullptr;
    // Passed unchanged to the Inspector; the catalogue row names PanelZavrit here.
    QStringList floating = {};
    // The tick that calls prepare counts as the first of these, so with 6 the window is inspected
    // on its sixth visible tick, five intervals or about 250 ms after prepare.
    int settleTicks = 6;     // of 50 ms: painted and laid out
    bool leavesOpen = false; // what it opened stays for the next row
};

// Makes a finder that returns whatever ShownWindow<T> reports at the moment it is polled.
template <class T> std::function<QWidget*()> Shown()
{
    return [] { return static_cast<QWidget*>(ShownWindow<T>()); };
}

// Used for questions that are built and run modally inside one call, where the test keeps no
// handle on the window; it returns whichever modal window is on top.
std::function<QWidget*()> ShownModal()
{
    return [] { return QApplication::activeModalWidget(); };
}

// Clicks in the middle of the widget's own rectangle, as a user pointing at it would.
void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center()); }

// The user opens a menu of the main window and picks an item.
void Pick(QMenu* menu, QAction* item)
{
    // The menu pops up at the main window's corner as it would for a user, and is hidden again
    // before the trigger, because Visitor waits for as long as any popup is active.
    menu->popup(FMain->mapToGlobal(QPoint(0, 0)));
    Settle(50);
    menu->hide();
    item->trigger();
}

// Holds the screenshot folder and the size name shared by every row; Visit is called once per row,
// in order, and each row starts from the windows that the row before it left.
class Visitor {
public:
    Visitor(QString out, QString size) : out_(std::move(out)), size_(std::move(size)) {}

    void Visit(const Row& row)
    {
        // Failures raised inside the row's callbacks carry the row's name.
        SCOPED_TRACE(row.name);
        // For example 530x400-about, which is the picture's file name and the prefix of every
        // message about this row.
        const QString where = size_ + QLatin1Char('-') + QLatin1String(row.name);
        // The top-level windows visible before the row opens, so that afterwards only the windows
        // this row added count as left over.
        std::set<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                before.insert(w);
        // seen ends the outer wait; ticks counts the 50 ms ticks on which the window was visible
        // and no popup was active, and it is not reset if the window hides again.
        bool seen = false;
        int ticks = 0;
        QTimer watch;
        watch.setInterval(50);
        // The timer also fires inside any nested event loop that open starts, which is how a modal
        // window gets inspected and closed before open returns.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* w = row.find();
            // A box the row did not look for would wait for an answer for ever.
            if (auto* box = ShownWindow<QMessageBox>(); box && box != w) {
                // The row fails, and rejecting the box ends its exec, so the row can still go on.
                ADD_FAILURE() << where.toStdString() << ": " << box->text().toStdString();
                box->reject();
                return;
            }
            // A tick is skipped while a menu popup is open, so that prepare and the inspection
            // never run under an open menu.
            if (!w || !w->isVisible() || QApplication::activePopupWidget())
                return;
            if (ticks++ == 0 && row.prepare)
                row.prepare(w);
            if (ticks < row.settleTicks)
                return;
            // Stopped before close, so no later tick can pick up a second window that find happens
            // to return.
            watch.stop();
            seen = true;
            // The inspection runs before the picture is taken, so the picture shows the window
            // exactly as it was checked.
            Inspector(w, where, row.floating).Run();
            // grabWindow(0) takes the whole screen, so the picture shows the window in its place
            // over the main window.
            const QImage shot = w->screen()->grabWindow(0).toImage();
            EXPECT_TRUE(shot.save(out_ + QLatin1Char('/') + where + QStringLiteral(".png")));
            // Closing the window from inside the tick ends a modal window's exec and so lets open
            // return.
            row.close(w);
        });
        watch.start();
        // Called only after the timer has started, because a modal open does not return until its
        // window is closed.
        row.open();
        QElapsedTimer t;
        t.start();
        // Waits up to 20 s for the inspecting tick; if the window never comes up the row fails,
        // but the run goes on with the next row.
        while (!seen && t.elapsed() < 20000) {
            QApplication::processEvents();
            QThread::msleep(10);
        }
        // Stopped here too for a row that timed out, so its timer cannot fire during the Settle
        // calls below.
        watch.stop();
        EXPECT_TRUE(seen) << where.toStdString() << " never came up";
        Settle(150);
        // What the row left open goes, so that the next starts afresh.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!row.leavesOpen && w->isVisible() && !before.count(w) && w != FMain) {
                // The main window is exempt because the first row shows it, and rows with
                // leavesOpen skip the check entirely, so the windows they opened are neither
                // reported nor closed.
                ADD_FAILURE() << where.toStdString() << " left " << NameOf(w).toStdString() << " open";
                w->close();
            }
        Settle(100);
    }

private:
    QString out_;
    QString size_;
};

// Builds count lines numbered from 1: Lines(2, "a %1") gives "a 1", a newline, then "a 2".
QString Lines(int count, const QString& pattern)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << pattern.arg(i);
    return lines.join(QLatin1Char('\n'));
}

// Runs only as the child process that the outer test starts; its rows run in order, and the later
// rows rely on the state the earlier ones leave.
TEST(XvfbSmallWindowsChild, EveryWindowFitsTheScreen)
{
    const QString out = qEnvironmentVariable(kChildVariable);
    if (out.isEmpty())
        GTEST_SKIP() << "runs inside the Xvfb small-windows test";
    const QString size = qEnvironmentVariable(kSizeVariable);
    mq::SetHotKeyDisplay(QString());
    // The fixture's work folder receives the copied images and server.ini, and its server is the
    // one the program is pointed at.
    mqtest::ServerFixture online;
    mqtest::CopyTree(AssetsDir() + QStringLiteral("/images"), online.work.file(QStringLiteral("images")));
    online.server->SetStallMs(0);
    // The account that the share, login and server-message rows later sign in with.
    online.server->AddAccount(QStringLiteral("Ann"), QStringLiteral("ann@example.org"), QStringLiteral("secret5"));
    // The catalogue's site, and a set of cards on it by an author to follow.
    testserver::TCatalogueSite site(*online.server);
    site.Start();
    online.work.write(QStringLiteral("server.ini"),
                      QStringLiteral("[Server]\r\nHost=127.0.0.1\r\nPort=%1\r\nSite=%2\r\n")
                          .arg(online.server->Port())
                          .arg(site.Address())
                          .toUtf8());
    mqtest::TestDatabase source;
    // MakeAnimals returns the node of the folder it made, and only the cards filed under that node
    // go into the stored set.
    const int animals = mqtest::MakeAnimals(source);
    testserver::TStoredSet set;
    set.Owner = QStringLiteral("ann@example.org");
    set.Name = QStringLiteral("Animals");
    set.Folders = {{QStringLiteral("Animals"), -1}};
    for (const TVocabulary& c : source.Store.CardTable)
        if (source.Tree.NodeOfPath(c.BranchPath) == animals)
            set.Cards.push_back({c.Question, c.Answer, 0, c.QuestionLanguage, c.AnswerLanguage});
    // The follow-question row types setId into the catalogue's id field.
    const std::int32_t setId = online.server->AddSet(set);
    // A radio that the phone will reach.
    QTemporaryDir sockets;
    // The fake stack shares radio's state, and listenPath puts its socket in a temporary folder
    // that lasts until the test ends.
    auto radio = std::make_shared<wlstest::FakeState>();
    radio->listenPath = sockets.filePath(QStringLiteral("rfcomm"));
    // Set back to the default stack factory at the end of the test.
    TwlsBlueZLoader::SetStackFactory([radio] { return std::make_unique<wlstest::FakeStack>(radio); });
    InstallQtMessageBoxes();
    Visitor visitor(out, size);
    const auto close = [](QWidget* w) { w->close(); };

    // The first start: the welcome board over the main window.
    visitor.Visit({"welcome-board",
                   [] {
                       // Made inside open, after the watch timer has started, so the welcome board
                       // is caught as soon as it shows.
                       CreateProgramObjects();
                       CreateProgramForms();
                       FMain->show();
                   },
                   Shown<TStartTabule>(), [](QWidget* w) { static_cast<TStartTabule*>(w)->BOk->click(); }});
    // FMain exists only after the first row, and every row after this one uses it.
    ASSERT_NE(FMain, nullptr);
    Settle();
    EXPECT_TRUE(FMain->screen()->geometry().contains(FMain->frameGeometry()))
        << Describe(FMain->frameGeometry()).toStdString();
    Communication->ReadTimeoutMs = 2000;

    // A new database, made as a user makes one.
    visitor.Visit(
        {"new-database", [] { Click(FEditor->DatabaseList.ButNew()); }, Shown<TNew>(),
         [](QWidget* w) {
             auto* form = static_cast<TNew*>(w);
             form->Edit1->setText(QStringLiteral("German"));
             form->ComboBox2->setCurrentIndex(FEditor->VyberVCombu(QStringLiteral("English"), form->ComboBox2));
             form->ComboBox1->setCurrentIndex(FEditor->VyberVCombu(QStringLiteral("German"), form->ComboBox1));
             Click(form->OK);
         }});
    Settle();
    // Making the database can leave the tree renaming its new node; Escape ends the rename so that
    // later input goes elsewhere.
    if (QWidget* rename = QApplication::focusWidget(); rename && Fstrom->Tree_View1->Renaming())
        QTest::keyClick(rename, Qt::Key_Escape);
    ASSERT_EQ(DatabaseOpen, 1);
    Fstrom->SelectNode(0);
    Settle();

    const auto openImport = [] { Pick(FMain->Editace1, FMain->MenuImport); };
    visitor.Visit({"word-list-import", openImport, Shown<Tpajcovat>(), close});
    // The close is shared with the row above; prepare fills the form from the clipboard with
    // twelve tab-separated pairs before the inspection.
    visitor.Visit({"word-list-preview", openImport, Shown<Tpajcovat>(), close, [](QWidget* w) {
                       auto* form = static_cast<Tpajcovat*>(w);
                       QApplication::clipboard()->setText(Lines(12, QStringLiteral("der Hund %1\tthe dog %1")));
                       Click(form->ZeSchranky);
                       form->SmoothMenu1ItemClick(1);
                   }});
    // Two rows come from one loop; the flag is copied into fromWord because lambdas cannot capture
    // structured bindings before C++20.
    for (const auto& [name, word] : {std::pair{"import-word-board", true}, std::pair{"import-excel-board", false}}) {
        const bool fromWord = word;
        visitor.Visit({name,
                       [openImport, fromWord] {
                           openImport();
                           Settle();
                           Click(fromWord ? pajcovat->ZWordu : pajcovat->ZExcelu);
                       },
                       Shown<TImportWord>(),
                       [](QWidget* w) {
                           // The import window under the board is closed too, or Visitor would
                           // report it as left open.
                           Click(static_cast<TImportWord*>(w)->BOk);
                           Settle(50);
                           pajcovat->close();
                       }});
    }
    // Twelve cards imported: the board with a picture follows.
    visitor.Visit({"picture-board",
                   [openImport] {
                       openImport();
                       Settle();
                       QApplication::clipboard()->setText(Lines(12, QStringLiteral("der Hund %1\tthe dog %1")));
                       Click(pajcovat->ZeSchranky);
                       Click(pajcovat->Provest);
                   },
                   Shown<TTabuleSObrazkem>(), [](QWidget* w) { Click(static_cast<TTabuleSObrazkem*>(w)->BOk); }});
    // The picture-board row's import left at least twelve cards in the database.
    ASSERT_GE(DMan->CardTable.size(), 12u);

    visitor.Visit({"database-properties", [] { Pick(FMain->Konfigurace1, FMain->vlastnostiDatabaze); }, Shown<TNew>(),
                   [](QWidget* w) { Click(static_cast<TNew*>(w)->Cancel); }});
    const char* const tabs[] = {"settings-daily-training", "settings-learning", "settings-general"};
    // One row per tab: prepare clicks the bar, then the tab at index tab, so tabs[] must follow
    // the bar's tab order.
    for (int tab = 0; tab < 3; ++tab)
        visitor.Visit({tabs[tab], [] { Pick(FMain->Konfigurace1, FMain->nastaveni1); }, Shown<TFNastaveni>(),
                       [](QWidget* w) { Click(static_cast<TFNastaveni*>(w)->Storno); },
                       [tab](QWidget* w) {
                           auto* dialog = static_cast<TFNastaveni*>(w);
                           QTabBar* bar = dialog->PCNastaveni->tabBar();
                           Click(bar);
                           QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
                       }});
    visitor.Visit({"diagnostic",
                   [] {
                       // Pick does not return while the modal settings dialog runs, so this single
                       // shot fires 300 ms later inside that dialog's loop, selects the tab
                       // holding ukazkaSeznam, and types each code over its text; the ASSERT
                       // returns only from this lambda.
                       QTimer::singleShot(300, [] {
                           auto* dialog = ShownWindow<TFNastaveni>();
                           ASSERT_NE(dialog, nullptr);
                           QTabBar* bar = dialog->PCNastaveni->tabBar();
                           for (int i = 0; i < bar->count(); ++i)
                               if (dialog->PCNastaveni->widget(i)->isAncestorOf(dialog->ukazkaSeznam))
                                   QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(i).center());
                           for (const char* code : {"*tulip*", "*marble*"}) {
                               dialog->ukazkaSeznam->selectAll();
                               QTest::keyClicks(dialog->ukazkaSeznam, QString::fromLatin1(code));
                           }
                       });
                       Pick(FMain->Konfigurace1, FMain->nastaveni1);
                   },
                   Shown<TDiagnostika01R>(),
                   [](QWidget* w) {
                       // The diagnostic window closes first, and then the settings dialog under
                       // it, whose Storno ends the nested loop that Pick is waiting in.
                       w->close();
                       if (auto* dialog = ShownWindow<TFNastaveni>())
                           Click(dialog->Storno);
                   }});

    // The card list, its folder selected.
    FEditor->NastavVzhled(TEditorScreen::CardList);
    Fstrom->SelectNode(0);
    Settle();
    visitor.Visit({"dictionary", [] { Click(Navigacni_New->Bluetooth); }, Shown<THledaniPolozek>(),
                   [](QWidget* w) { Click(static_cast<THledaniPolozek*>(w)->zavrit); }});
    visitor.Visit({"dictionary-cards", [] { Click(Navigacni_New->Bluetooth); }, Shown<THledaniPolozek>(),
                   [](QWidget* w) { Click(static_cast<THledaniPolozek*>(w)->zavrit); },
                   [](QWidget* w) {
                       // The cards' questions are German: the other direction.
                       auto* popup = static_cast<THledaniPolozek*>(w);
                       Click(popup->Prohodit);
                       QTest::keyClicks(popup->Edit1, QStringLiteral("Hund"));
                       Click(popup->overit);
                   }});
    visitor.Visit({"daily-training-info", [] { Pick(FMain->Napoveda1, FMain->Informaceodennmprocvien1); },
                   Shown<TFDTInfo>(), [](QWidget* w) { Click(static_cast<TFDTInfo*>(w)->BOk); }});
    visitor.Visit({"about", [] { Pick(FMain->Konfigurace1, FMain->Info2); }, Shown<TAboutBox_New>(),
                   [](QWidget* w) { Click(static_cast<TAboutBox_New*>(w)->BOk); }});
    // Uloz1 brings up a message box that is this row's own window, so Visitor's check for
    // unexpected boxes does not fire on it.
    visitor.Visit({"message-box", [] { Pick(FMain->Databaze1, FMain->Uloz1); }, Shown<QMessageBox>(), close});

    // A collection read from a file: its progress stays until its OK.
    {
        // Scoped to this row, so the prepared choice is gone before the later rows run.
        mq::PreparedAnswers file;
        file.pushChoice(mqtest::FixturePath(QStringLiteral("imports/collection.xml")));
        visitor.Visit({"xml-import-progress", [] { FMain->Supermemo1->trigger(); }, Shown<TImport_Prubeh>(),
                       [](QWidget* w) { Click(static_cast<TImport_Prubeh*>(w)->OK); }});
    }
    // The card list and the first node are shown again, as they were before the import.
    FEditor->NastavVzhled(TEditorScreen::CardList);
    Fstrom->SelectNode(0);
    Settle();

    // The catalogue of shared cards, and a set downloaded from it by its id,
    // whose author the user is asked to follow.
    const auto loaded = [] {
        auto* w = ShownWindow<TFInternetBrowser>();
        return static_cast<QWidget*>(w && w->FirstLoadDone ? w : nullptr);
    };
    // The wait-window row below does nothing on close and sets leavesOpen, keeping the browser it
    // opened for the catalogue row, and it is inspected after only 3 ticks, before the notice
    // goes.
    Reklama->Value3 = 1; // the catalogue closes once a set is downloaded
    // The wait notice stands over the catalogue until its first page is in,
    // and goes then by itself.
    visitor.Visit({"wait-window",
                   [] { Pick(FMain->Editace1, FMain->MenuStahnoutDatabaze); },
                   Shown<TWaiting>(),
                   [](QWidget*) {},
                   nullptr,
                   {},
                   3,
                   true});
    // Its "Close when downloaded" switch stands in the page's corner.
    visitor.Visit({"catalogue",
                   [] {},
                   loaded,
                   [](QWidget* w) {
                       // The catalogue row's open does nothing: it finds the browser the wait row
                       // left, and by then the wait notice must be gone.
                       EXPECT_EQ(ShownWindow<TWaiting>(), nullptr);
                       w->close();
                   },
                   nullptr,
                   {QStringLiteral("PanelZavrit")}});
    visitor.Visit({"follow-question",
                   [loaded, setId] {
                       Pick(FMain->Editace1, FMain->MenuStahnoutDatabaze);
                       // The catalogue row closed the browser, so it is opened anew here, and the
                       // id is typed only after its first page is in.
                       EXPECT_TRUE(QTest::qWaitFor([loaded] { return loaded() != nullptr; }, 20000));
                       FInternetBrowser->EditId->setPlainText(QString::number(setId));
                       Click(FInternetBrowser->IcoDownload);
                   },
                   Shown<TSledovaciZprava>(), [](QWidget* w) { Click(static_cast<TSledovaciZprava*>(w)->BZnalost2); }});
    Fstrom->SelectNode(0);

    // The server's forms want an account.
    AccountStore.AccountEmail = QStringLiteral("ann@example.org");
    AccountStore.AccountPassword = QStringLiteral("secret5");
    visitor.Visit({"share", [] { Pick(FMain->Editace1, FMain->MenuSdiletDatabazi); }, Shown<TUpload>(), close});
    // Enabled by hand, because triggering a disabled QAction does nothing.
    FMain->aktualizovatreklamu1->setEnabled(true);
    // The refusal text and link are what the server-notice row shows; the refusal is turned off
    // right after that row, so later rows get normal replies.
    online.server->SetForcedRefusal(true, QStringLiteral("Try again tomorrow.\rThe server rests."),
                                    QStringLiteral("https://memoquill.example/why"));
    visitor.Visit({"server-notice", [] { Pick(FMain->Synchronizace, FMain->aktualizovatreklamu1); },
                   Shown<TLogzprava>(), [](QWidget* w) { Click(static_cast<TLogzprava*>(w)->BZnalost1); }});
    online.server->SetForcedRefusal(false, QString(), QString());
    // Advertisements on and none left to show: a test first asks for new ones.
    Reklama->AdsEnabled = 1;
    Reklama->Ads.clear();
    // Only the work form's older start button asks for them.
    visitor.Visit({"ad-update",
                   [] {
                       FEditor->NastavVzhled(TEditorScreen::TestPick);
                       Settle();
                       FEditor->TestStart.Zkousej()->click();
                   },
                   Shown<TAktualizaceReklamy>(), close});
    // Advertisements are switched off again and the card list restored before the next rows.
    Reklama->AdsEnabled = 0;
    FEditor->NastavVzhled(TEditorScreen::CardList);
    Settle();

    // A new card begun, then the database closed: first the card, then the
    // database itself.
    Pick(FMain->Editace1, FMain->PridejSlovicko1);
    Settle();
    // Text in the new card is what makes closing the database ask about the card first.
    FEditor->CardEdit.MCesky()->setPlainText(QStringLiteral("die Katze"));
    // Storno leaves the database open, and the check that follows depends on that.
    visitor.Visit({"save-card-question", [] { Pick(FMain->Databaze1, FMain->Zavritdatabazi1); },
                   Shown<TDialog_UlozSlovicko>(),
                   [](QWidget* w) { Click(static_cast<TDialog_UlozSlovicko*>(w)->Storno); }});
    FEditor->CardEdit.MCesky()->clear();
    // The second question needs the database still open, which the card question's Storno should
    // have left it.
    if (DatabaseOpen == 1) {
        FEditor->NastavVzhled(TEditorScreen::CardList);
        EditorSettings.UzavreniDatab = 1;
        visitor.Visit({"close-database-question", [] { Pick(FMain->Databaze1, FMain->Zavritdatabazi1); },
                       Shown<TDialog_NavratNaDatabazi>(),
                       [](QWidget* w) { Click(static_cast<TDialog_NavratNaDatabazi*>(w)->Ulozit); }});
    }
    Settle();
    ASSERT_EQ(DatabaseOpen, 0);

    // The start board's database commands.
    FEditor->DatabaseList.LDatabaze()->setCurrentItem(FEditor->DatabaseList.LDatabaze()->topLevelItem(0));
    visitor.Visit({"rename-database", [] { Click(FEditor->DatabaseList.ButReNam()); }, Shown<TFPrejmenuj>(),
                   [](QWidget* w) { Click(static_cast<TFPrejmenuj*>(w)->Cancel); }});
    // Opened once, the database has a restore point to go back to.
    Click(FEditor->DatabaseList.ButOpen());
    Settle();
    ASSERT_EQ(DatabaseOpen, 1);
    FEditor->ZavriDatabazi(true);
    Settle();
    FEditor->DatabaseList.LDatabaze()->setCurrentItem(FEditor->DatabaseList.LDatabaze()->topLevelItem(0));
    visitor.Visit({"backups", [] { FEditor->DatabaseList.backUpDatabaze()->trigger(); }, Shown<TBackUpDialog>(),
                   [](QWidget* w) { Click(static_cast<TBackUpDialog*>(w)->storno); }});
    visitor.Visit({"restore-question",
                   [] {
                       // The click on Ano blocks while the question runs modally; Visitor inspects
                       // that question and answers Ne inside it, and only then does the click
                       // return and storno close the backups dialog. The ASSERTs return only from
                       // this lambda.
                       FEditor->DatabaseList.backUpDatabaze()->trigger();
                       Settle();
                       auto* backups = ShownWindow<TBackUpDialog>();
                       ASSERT_NE(backups, nullptr);
                       ASSERT_GT(backups->ListView1->topLevelItemCount(), 0);
                       backups->ListView1->setCurrentItem(backups->ListView1->topLevelItem(0));
                       Click(backups->Ano);
                       Settle(50);
                       Click(backups->storno);
                   },
                   Shown<TFDialogAnoNe>(), [](QWidget* w) { Click(static_cast<TFDialogAnoNe*>(w)->Ne); }});
    // No command of the program shows the open dialog but its own hidden one.
    visitor.Visit({"open-database", [] { FEditor->OpenClick(); }, Shown<TFOtevriD>(), close});

    // The phone sync's questions, asked by the merge.
    TSyncDialogs questions(FMain);
    visitor.Visit({"sync-copies", [&] { questions.StampMismatch(QStringLiteral("German")); }, ShownModal(),
                   [](QWidget* w) { Click(static_cast<TDialogNesediTimeStampDatabaze*>(w)->PC); }});
    visitor.Visit({"sync-database-name",
                   [&] { questions.DatabaseName(QStringLiteral("German"), QStringLiteral("Deutsch")); }, ShownModal(),
                   [](QWidget* w) { Click(static_cast<TFDotazNazevDat*>(w)->BitBtn1); }});
    visitor.Visit({"sync-folder-name",
                   [&] {
                       questions.FolderName(QStringLiteral("Animals"), QStringLiteral("Tiere"),
                                            QStringLiteral("German / Animals"));
                   },
                   ShownModal(), [](QWidget* w) { Click(static_cast<TFDotazSynchVetvi*>(w)->ZvolitPc); }});
    visitor.Visit({"sync-card",
                   [&] {
                       TVocabulary pc;
                       pc.Question = QStringLiteral("der Hund");
                       pc.Answer = QStringLiteral("the dog");
                       TVocabulary phone = pc;
                       phone.Answer = QStringLiteral("the hound");
                       TSyncCardChoice choice;
                       questions.CardContent(pc, phone, QStringLiteral("German / Animals"), true, true, choice);
                   },
                   ShownModal(), [](QWidget* w) { Click(static_cast<TFDotazSynchSlov*>(w)->BitBtn1); }});

    // The server's forms.
    AccountStore.AccountEmail.clear();
    AccountStore.AccountPassword.clear();
    visitor.Visit(
        {"sign-up", [] { Pick(FMain->Konfigurace1, FMain->Registraceuivatele1); }, Shown<TFRegNoveho>(), close});
    visitor.Visit({"sign-up-three-languages", [] { Pick(FMain->Konfigurace1, FMain->Registraceuivatele1); },
                   Shown<TFRegNoveho>(), close,
                   [](QWidget* w) {
                       auto* form = static_cast<TFRegNoveho*>(w);
                       // Adds a language twice, so the form shows three languages when it is
                       // inspected.
                       form->AddJazyk();
                       form->AddJazyk();
                   }});
    AccountStore.AccountEmail = QStringLiteral("ann@example.org");
    AccountStore.AccountPassword = QStringLiteral("secret5");
    visitor.Visit(
        {"login", [] { Pick(FMain->Konfigurace1, FMain->Registraceuivatele1); }, Shown<TAutorizace>(), close});
    visitor.Visit({"server-message",
                   [] {
                       Pick(FMain->Konfigurace1, FMain->Registraceuivatele1);
                       Settle();
                       // The login form opened by Pick is checked with the stored account, and the
                       // server's message is the window this row looks for.
                       Click(Autorizace->overit);
                   },
                   Shown<TSledovaciZprava>(), [](QWidget* w) { Click(static_cast<TSledovaciZprava*>(w)->BZnalost1); }});

    // The phone sync waits for the phone over the main window; its cross
    // ends the wait.
    visitor.Visit({"bluetooth-sync", [] { Pick(FMain->Synchronizace, FMain->SynchronizaceBluetooth1); },
                   [] { return FMain->PrekryvaciPanel->isVisible() ? FMain->PrekryvaciPanel : nullptr; },
                   [](QWidget*) { Click(FMain->ICOKrizek); }});

    // The forms are freed before the objects, the reverse of the order they were made in the first
    // row, and the radio's stack factory is reset last.
    FreeProgramForms();
    FreeProgramObjects();
    DeleteLeftoverWindows();
    TwlsBlueZLoader::SetStackFactory(TwlsBlueZLoader::DefaultStackFactory());
}

// Both sizes run in turn, each with its own Xvfb server and child process; if Xvfb is missing, the
// whole test is skipped at the first size.
TEST(XvfbSmallWindows, EveryWindowFitsBothScreens)
{
    for (const QSize size : {QSize(530, 400), QSize(790, 540)}) {
        const QString name = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        SCOPED_TRACE(name.toStdString());
        mqtest::XvfbServer server(size);
        if (server.display().isEmpty())
            GTEST_SKIP() << "Xvfb missing";
        const mqtest::ScreensFolder screens;
        QProcessEnvironment env;
        env.insert(QString::fromLatin1(kChildVariable), screens.path());
        env.insert(QString::fromLatin1(kSizeVariable), name);
        // The catalogue's browser, as in its own test: no sandbox (CI runs as
        // root), no graphics card, and the engine's own leaks not ours.
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
        // The child is this same executable, filtered to the child test and given 240000 ms to
        // finish; the option string holds AddressSanitizer settings that turn off leak detection
        // and the new-delete type mismatch check.
        const auto run = server.runQt(QCoreApplication::applicationFilePath(),
                                      {QStringLiteral("--gtest_filter=XvfbSmallWindowsChild.*")}, env,
                                      QStringLiteral(":new_delete_type_mismatch=0:detect_leaks=0"), 240000);
        ASSERT_TRUE(run.finished) << run.log.constData();
        EXPECT_EQ(run.exitCode, 0) << run.log.constData();
        // A child that skipped its test would still exit with 0, so the log must also show that
        // its one test passed.
        EXPECT_TRUE(run.log.contains("[  PASSED  ] 1 test")) << run.log.constData();
    }
}

} // namespace
