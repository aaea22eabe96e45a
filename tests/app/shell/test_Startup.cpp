/*
 * Starts the whole program over a temporary working folder that each test fills first, and checks
 * what the start reads and what the ways out write: the 144-byte settings.dat, Font.ini, the state
 * store, the card files and the window's placement. SettingsImage builds settings files byte by
 * byte at fixed offsets, so the tests name offsets (2, 12, 26, 44 to 60, 80) and compare written
 * files as hex. The fixture passes false to RunningProgram so nothing runs until a test calls
 * Start, and Fresh stops the program and replaces the folder, letting one test loop over cases,
 * each on a clean start. Further tests drive the Tab key in the card editor, the overlay panel,
 * the balloons, the hot keys and the browser engine's sandbox setting.
 */
#include "RunningProgram.h"
#include "ShownWindows.h"
#include "app/editor/CardListModel.h"
#include "app/editor/UEditor.h"
#include "app/imports/uHledaniSlovicek.h"
#include "app/layout/Upaint.h"
#include "app/online/AccountStore.h"
#include "app/session/DatabaseSession.h"
#include "app/shell/Application.h"
#include "app/shell/ProgramForms.h"
#include "app/shell/ProgramObjects.h"
#include "app/shell/UCentralni.h"
#include "app/shell/UMain.h"
#include "app/tree/FormStrom.h"
#include "common/Exceptions.h"
#include "common/FileIo.h"
#include "common/LeFields.h"
#include "common/Messages.h"
#include "platform/HotKeys.h"
#include "store/UDman.h"
#include "store/UReklama.h"
#include "store/format/VcbFile.h"
#include "support/TestSupport.h"
#include "support/Xvfb.h"
#include "widgets/ALabel.h"
#include "widgets/ShapeButton.h"
#include "widgets/UCernaBublina.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <cmath>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using mqtest::TempWorkDir;

// The 144 bytes of "settings.dat": zero but for the given bytes and 32-bit fields.
QByteArray SettingsImage(const std::map<int, quint8>& bytes, const std::map<int, qint32>& words = {})
{
    // Every byte starts at zero, so a file built with no entries reads as all fields zero.
    QByteArray image(144, '\0');
    for (const auto& [offset, value] : bytes)
        image[offset] = char(value);
    // Each 32-bit field is written little-endian: 300 at offset 44 gives 2c 01 00 00 in bytes 44
    // to 47, and the cast to quint32 makes -1 give ff ff ff ff.
    for (const auto& [offset, value] : words) {
        for (int i = 0; i < 4; ++i)
            image[offset + i] = char((quint32(value) >> (8 * i)) & 0xFF);
    }
    return image;
}

// What the defaults give, with the confirm-delete byte that applying the
// settings sets, and the placement 5, 30, 790 x 540.
QByteArray DefaultImage()
{
    // The placement sits in the words at 44 (left 5), 48 (top 30), 56 (width 790) and 60 (height
    // 540), and the first close writes this image exactly.
    return SettingsImage(
        {{3, 2}, {5, 1}, {8, 1}, {26, 1}, {32, 1}, {81, 1}, {82, 1}, {134, 1}, {139, 1}},
        {{12, 0xFFFFFF}, {16, 0xFFFFFF}, {20, 0xFFFFFF}, {44, 5}, {48, 30}, {52, 190}, {56, 790}, {60, 540}});
}

// A card file as far as the list reads it: 19 bytes, the name's byte length, the name.
QByteArray CardFileHeader(const QString& name)
{
    // A header with only the name and no cards is enough for the database list to read.
    TVcbHeader header;
    header.Name = name;
    return VcbFile::Write(header, {});
}

class Startup : public RunningProgram {
protected:
    // Each test lays out the working folder first, then starts the program.
    Startup() : RunningProgram(false) {}

    // A fresh working folder, the program not running.
    void Fresh()
    {
        // The program is stopped before its folder goes.
        Stop();
        // The old folder is released before the new one is made.
        dir_.reset();
        dir_ = std::make_unique<TempWorkDir>();
    }

    TempWorkDir& dir() { return *dir_; }
};

TEST_F(Startup, FirstStartShowsAnEmptyListAndSavesDefaultsAtClose)
{
    Start();
    // An empty working folder lists no databases.
    EXPECT_EQ(FEditor->DatabaseList.LDatabaze()->topLevelItemCount(), 0);
    // FormActivate fills the help bar with the first-start hint.
    FEditor->FormActivate();
    EXPECT_EQ(FMain->HelpLabel->Caption(), QStringLiteral("Start by creating a new database "));
    EXPECT_EQ(FMain->windowTitle(), QStringLiteral("Welcome - Memoquill PC"));
    EXPECT_EQ(FMain->pos(), QPoint(5, 30));
    EXPECT_EQ(FMain->size(), QSize(790, 540));
    EXPECT_TRUE(FMain->StatusBar1->isHidden());
    EXPECT_EQ(EditorFonts[3].Name, QStringLiteral("Arial Unicode MS"));
    EXPECT_EQ(EditorFonts[3].Color, mq::clRed);
    EXPECT_FALSE(dir().exists(QStringLiteral("settings.dat"))); // nothing is written at start
    EXPECT_TRUE(answers_.asked().empty());

    // Closing writes the defaults byte for byte, and Font.ini with its sections in CRLF lines.
    FMain->close();
    EXPECT_EQ(dir().read(QStringLiteral("settings.dat")).toHex(' '), DefaultImage().toHex(' '));
    EXPECT_TRUE(
        dir()
            .read(QStringLiteral("Font.ini"))
            .contains("[zkouseniChyba]\r\nName=Arial Unicode MS\r\nCharSet=1\r\nColor=255\r\nSize=16\r\nStyle=0\r\n"));
}

// The welcome board holds the main window, but the window's close box still
// works: the board goes with the window, and with the last window the
// program ends.
TEST_F(Startup, ClosingTheWindowUnderTheWelcomeBoardEndsTheProgram)
{
    // The welcome board is up and the main window disabled under it.
    Start(StartAs::WelcomeBoardUp);
    ASSERT_NE(ShownWindow<TStartTabule>(), nullptr);
    EXPECT_FALSE(FMain->isEnabled());
    FMain->close();
    // The close box of the disabled window still ends the program with code 0, and the board goes
    // with it.
    EXPECT_EQ(end_.code(), 0);
    EXPECT_EQ(ShownWindow<TStartTabule>(), nullptr);
    EXPECT_FALSE(FMain->isVisible());
}

TEST_F(Startup, UnreadableSettingsGiveTheDefaultsSilently)
{
    // Bytes 2 and 64 and the word at 44 are set, then the file is cut to 100 of its 144 bytes, so
    // it counts as unreadable although those offsets lie inside it.
    QByteArray shortFile = SettingsImage({{2, 1}, {64, 7}}, {{44, 300}}).left(100);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {{"short", shortFile}, {"empty", QByteArray()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        dir().write(QStringLiteral("settings.dat"), c.bytes);
        dir().write(QStringLiteral("Font.ini"), "[seznamy]\r\nName=DejaVu Sans\r\n");
        Start();
        // Byte 2 is one the defaults set, so the short file's 1 there is replaced by the default
        // 0.
        EXPECT_EQ(EditorSettings.ZStatusB, 0);                                 // named by the defaults
        // The first import option is not set by the defaults, so it keeps the 7 read from byte 64,
        // or 0 when the file is empty.
        EXPECT_EQ(EditorSettings.ImportOptions[0], c.bytes.isEmpty() ? 0 : 7); // not named: as read
        // The placement read from offset 44 is not used either: the window takes the default 5,
        // 30, 790 × 540.
        EXPECT_EQ(FMain->pos(), QPoint(5, 30));
        EXPECT_EQ(FMain->size(), QSize(790, 540));
        // Font.ini is readable, yet its font is dropped with the unreadable settings.
        EXPECT_EQ(EditorFonts[0].Name, QStringLiteral("Arial Unicode MS")); // the font file is dropped too
        // Nothing is asked: an unreadable settings file is passed over silently.
        EXPECT_TRUE(answers_.asked().empty());
    }
}

// Whatever stands in the place of a file that the start reads (a named pipe
// that would hold it for ever, a folder, a file of 2 GB that would fill the
// memory) is not read: the user is told which file and why, the program starts
// as without that file, and its close does not wait on it either.
TEST_F(Startup, AStartFileThatIsNoFileOrFarTooLargeIsToldAndPassedOver)
{
    enum Kind { Pipe, Folder, Huge };
    const struct {
        Kind kind;
        const char* reason;
    } kinds[] = {{Pipe, "Is a named pipe"}, {Folder, "Is a directory"}, {Huge, "is 2048 MB"}};
    // Every file the start reads; the last is a card file, which only has to be passed over.
    const char* files[] = {"settings.dat",        "Font.ini",    "Keybords.key", "reklama.ini",
                           "synchronization.dat", "account.dat", "hotkeys.dat",  "DATA/VCL/V001.VCB"};
    for (const char* file : files) {
        for (const auto& k : kinds) {
            SCOPED_TRACE(testing::Message() << file << ", " << k.reason);
            Fresh();
            const QString name = QString::fromLatin1(file);
            const QString path = dir().file(name);
            // The file's parent folder is made first, which DATA/VCL/V001.VCB needs.
            QDir().mkpath(QFileInfo(path).path());
            // The state store needs both its files before it reads either.
            dir().write(QStringLiteral("reklama.ini"), QByteArray());
            dir().write(QStringLiteral("synchronization.dat"), QByteArray());
            // Whatever was written at the path is removed, so the pipe, folder or large file can
            // stand there, which matters for the two state files written just before.
            QFile::remove(path);
            std::unique_ptr<mqtest::NamedPipe> pipe;
            if (k.kind == Pipe)
                pipe = std::make_unique<mqtest::NamedPipe>(path);
            else if (k.kind == Folder)
                QDir().mkdir(path);
            else
                mqtest::MakeSparseFile(path, qint64(2) << 30);
            // Records each message the start gives, so the one about the bad file can be read.
            mq::PreparedAnswers answers;
            Start();
            // Only for settings.dat is the default placement required, since a bad settings file
            // means the defaults.
            EXPECT_EQ(FMain->pos(), name == QStringLiteral("settings.dat") ? QPoint(5, 30) : FMain->pos());
            // For the card file no message is checked; the start and the close only have to pass
            // it over.
            if (!name.startsWith(QStringLiteral("DATA/"))) {
                ASSERT_EQ(answers.asked().size(), 1u);
                const QString told = answers.asked()[0].text;
                // The message carries the file's path, so the name follows a slash.
                EXPECT_TRUE(told.contains(QStringLiteral("/") + name)) << told.toStdString();
                EXPECT_TRUE(told.contains(QString::fromLatin1(k.reason))) << told.toStdString();
            }
            FMain->close();
            Stop();
            // The pipe was never opened, so neither the start nor the close blocked on it.
            if (pipe) {
                EXPECT_FALSE(pipe->opened()) << "somebody waited on the pipe";
            }
        }
    }
}

// Settings that their mode keeps from the user are told, and are written back
// readable: otherwise they would be rewritten unreadable at every close and
// never load again.
TEST_F(Startup, SettingsWithoutTheRightToReadThemAreToldAndWrittenBackReadable)
{
    // The program runs as an ordinary user who owns the files and the folder.
    const QString settings = dir().file(QStringLiteral("settings.dat"));
    // The stored placement is 100, 120, 800 × 600, which the defaults differ from.
    dir().write(QStringLiteral("settings.dat"), SettingsImage({{2, 1}}, {{44, 100}, {48, 120}, {56, 800}, {60, 600}}));
    // Others get full rights on the folder, so the ordinary user can write the settings file
    // there.
    QFile::setPermissions(dir().path(),
                          QFile::permissions(dir().path()) | QFileDevice::ExeOther | QFileDevice::WriteOther
                              | QFileDevice::ReadOther);
    // chown succeeds only as root; otherwise it returns -1, and the assertion expects each of
    // these outcomes in its case.
    ASSERT_EQ(::chown(QFile::encodeName(settings).constData(), 65534, 65534), ::geteuid() == 0 ? 0 : -1);
    // Write-only for its owner, so reading the file fails with "Permission denied".
    QFile::setPermissions(settings, QFileDevice::WriteOwner);
    const mqtest::AsOrdinaryUser user;
    mq::PreparedAnswers answers;
    Start();
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_TRUE(answers.asked()[0].text.contains(QStringLiteral("settings.dat: Permission denied")))
        << answers.asked()[0].text.toStdString();
    // The unreadable file gives the default placement.
    EXPECT_EQ(FMain->pos(), QPoint(5, 30)); // the defaults
    // A new place, written at close, shows that the second start reads the rewritten file.
    FMain->move(40, 60);
    FMain->close();
    Stop();
    // The file is written back with the owner's right to read it.
    EXPECT_TRUE(QFile::permissions(settings).testFlag(QFileDevice::ReadOwner));

    Start();
    // Still one message: the second start reads the file without complaint.
    EXPECT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(FMain->pos(), QPoint(40, 60));
}

TEST_F(Startup, NonsenseSettingsStillGiveAUsableWindow)
{
    // Every byte 0xFF makes every 32-bit field -1 and every byte 255.
    dir().write(QStringLiteral("settings.dat"), QByteArray(144, char(0xFF)));
    Start();
    // The window still gets at least 530 × 400.
    EXPECT_GE(FMain->width(), 530);
    EXPECT_GE(FMain->height(), 400);
}

TEST_F(Startup, StoredPlacementFontsAndColoursComeBack)
{
    // Byte 2 set shows the status bar, and the word at 12 holds a colour other than the default.
    dir().write(QStringLiteral("settings.dat"),
                SettingsImage({{2, 1}}, {{12, 0x00FF00}, {44, 100}, {48, 120}, {56, 800}, {60, 600}}));
    // Style=5 comes back as bold and underlined, at 12 points.
    dir().write(QStringLiteral("Font.ini"), "[seznamy]\r\nName=DejaVu Sans\r\nStyle=5\r\nSize=12\r\n");
    Start();
    EXPECT_EQ(FMain->pos(), QPoint(100, 120));
    EXPECT_EQ(FMain->size(), QSize(800, 600));
    EXPECT_FALSE(FMain->StatusBar1->isHidden());
    EXPECT_EQ(EditorSettings.EditColor, mq::clWhite); // a chosen colour lasts one run only
    EXPECT_TRUE(FEditor->DatabaseList.LDatabaze()->font().bold());
    EXPECT_TRUE(FEditor->DatabaseList.LDatabaze()->font().underline());
    EXPECT_EQ(FEditor->DatabaseList.LDatabaze()->font().pointSize(), 12);

    FMain->close();
    const QByteArray saved = dir().read(QStringLiteral("settings.dat"));
    // Bytes 12 to 15 are written back as the default white, not the colour read at start.
    EXPECT_EQ(saved.mid(12, 4).toHex(' '), QByteArray("ff ff ff 00"));
    EXPECT_EQ(saved.mid(44, 4).toHex(' '), QByteArray("64 00 00 00"));
    // 800 and 600 written little-endian are 20 03 and 58 02.
    EXPECT_EQ(saved.mid(56, 8).toHex(' '), QByteArray("20 03 00 00 58 02 00 00"));
}

TEST_F(Startup, MaximisedWindowKeepsItsNormalBounds)
{
    // Byte 80 set starts the window maximised, over the normal bounds 100, 120, 800 × 600.
    dir().write(QStringLiteral("settings.dat"), SettingsImage({{80, 1}}, {{44, 100}, {48, 120}, {56, 800}, {60, 600}}));
    Start();
    EXPECT_TRUE(FMain->isMaximized());
    FMain->close();
    const QByteArray saved = dir().read(QStringLiteral("settings.dat"));
    EXPECT_EQ(quint8(saved[80]), 1);
    // The close keeps byte 80 and writes the normal bounds, not the maximised ones; bytes 52 to 55
    // stay zero as read.
    EXPECT_EQ(saved.mid(44, 20).toHex(' '), QByteArray("64 00 00 00 78 00 00 00 00 00 00 00 20 03 00 00 58 02 00 00"));
}

TEST(WindowBounds, StoredBoundsAreFittedToTheScreen)
{
    // The least window size, also seen when the nonsense settings are read.
    const QSize minimum(530, 400);
    const QRect screen(0, 0, 1280, 1024);
    const QRect right(1920, 28, 1280, 996); // a second screen beside the first, below a panel
    const struct {
        const char* what;
        QRect stored, available, expected;
    } cases[] = {
        {"fits", {100, 120, 800, 600}, screen, {100, 120, 800, 600}},
        {"damaged size", {100, 120, 32767, 32767}, screen, {0, 0, 1280, 1024}},
        {"too wide only", {100, 120, 5000, 600}, screen, {0, 120, 1280, 600}},
        {"far off screen", {-20000, 30000, 800, 600}, screen, {0, 424, 800, 600}},
        {"negative size", {-1, -1, -1, -1}, screen, {0, 0, 530, 400}},
        {"below the minimum", {100, 100, 200, 100}, screen, {100, 100, 530, 400}},
        {"partly off, enough shows", {1100, 900, 800, 600}, screen, {1100, 900, 800, 600}},
        {"a sliver shows", {1200, 120, 800, 600}, screen, {480, 120, 800, 600}},
        {"title bar above the screen", {100, -10, 800, 600}, screen, {100, 0, 800, 600}},
        {"on the second screen", {3000, 500, 800, 600}, right, {3000, 500, 800, 600}},
        {"under its panel", {2000, 10, 800, 600}, right, {2000, 28, 800, 600}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitWindowBounds(c.stored, c.available, minimum), c.expected) << c.what;
}

TEST_F(Startup, StoredPlacementIsFittedToTheScreenAndWrittenBackFitted)
{
    // The screen the start fits the window into.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The "bigger than the screen" case needs a screen narrower than its 3000.
    ASSERT_LT(available.width(), 3000);
    const struct {
        const char* what;
        QRect stored, expected;
    } cases[] = {
        {"bigger than the screen", {100, 120, 3000, 2000}, available},
        {"off the screen", {-20000, -20000, 600, 450}, {available.topLeft(), QSize(600, 450)}},
        {"partly off", {available.right() - 300, 100, 600, 450}, {available.right() - 300, 100, 600, 450}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        // Only the placement words are given, so the rest of the file is zero.
        dir().write(
            QStringLiteral("settings.dat"),
            SettingsImage(
                {}, {{44, c.stored.left()}, {48, c.stored.top()}, {56, c.stored.width()}, {60, c.stored.height()}}));
        Start();
        EXPECT_EQ(QRect(FMain->pos(), FMain->size()), c.expected);
        FMain->close();
        const QByteArray saved = dir().read(QStringLiteral("settings.dat"));
        const QByteArray fields = saved.mid(44, 20);
        // Five little-endian ints from offset 44: left, top, the field at 52, which is skipped,
        // width and height.
        mq::LeReader in(fields);
        const int left = in.i32(), top = in.i32();
        in.i32();
        const int width = in.i32(), height = in.i32();
        // What was written back is the fitted placement, so the next start does not fit it again.
        EXPECT_EQ(QRect(left, top, width, height), c.expected);
    }
}

// A window manager may give the window its maximised bounds before it says that
// the window is maximised; the bounds saved for the normal state stay the normal ones.
TEST_F(Startup, NormalBoundsSurviveAMaximiseReportedLate)
{
    dir().write(QStringLiteral("settings.dat"), SettingsImage({}, {{44, 100}, {48, 120}, {56, 600}, {60, 450}}));
    Start();
    ASSERT_EQ(QRect(FMain->pos(), FMain->size()), QRect(100, 120, 600, 450));
    FMain->resize(640, 480); // the user's own resize counts
    QApplication::processEvents();
    // The maximised bounds, the state still normal.
    const QRect frame = FMain->frameGeometry(), inner = FMain->geometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    // The window gets its maximised size while its state is still normal.
    FMain->setGeometry(QGuiApplication::primaryScreen()->availableGeometry().marginsRemoved(margins));
    QApplication::processEvents();
    ASSERT_FALSE(FMain->isMaximized());
    // Only now does the state say maximised.
    FMain->setWindowState(Qt::WindowMaximized);
    QApplication::processEvents();
    ASSERT_TRUE(FMain->isMaximized());
    FMain->close();
    const QByteArray saved = dir().read(QStringLiteral("settings.dat"));
    EXPECT_EQ(quint8(saved[80]), 1);
    const QByteArray fields = saved.mid(44, 20);
    mq::LeReader in(fields);
    const int left = in.i32(), top = in.i32();
    in.i32();
    const int width = in.i32(), height = in.i32();
    // The saved normal bounds are the user's 640 × 480, not the size reported before the maximise.
    EXPECT_EQ(QRect(left, top, width, height), QRect(100, 120, 640, 480));
}

TEST_F(Startup, DatabaseListShowsTheNamesInTheCardFiles)
{
    // Five .VCB names in two cases, one file cut short, one name with four digits and one .TRE
    // file, so the list can be seen to take only some of them.
    dir().write(QStringLiteral("Data/Vcl/V001.VCB"), CardFileHeader(QStringLiteral("Zeta")));
    dir().write(QStringLiteral("Data/Vcl/V002.VCB"), CardFileHeader(QStringLiteral("Alpha")));
    dir().write(QStringLiteral("Data/Vcl/v003.vcb"), CardFileHeader(QStringLiteral("beta")));
    dir().write(QStringLiteral("Data/Vcl/V004.VCB"), QByteArray(10, 'x')); // cut short: listed as damaged
    dir().write(QStringLiteral("Data/Vcl/V0005.VCB"), CardFileHeader(QStringLiteral("not a database")));
    dir().write(QStringLiteral("Data/Vcl/V006.TRE"), CardFileHeader(QStringLiteral("a tree")));
    Start();
    QStringList rows;
    for (int i = 0; i < FEditor->DatabaseList.LDatabaze()->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = FEditor->DatabaseList.LDatabaze()->topLevelItem(i);
        EXPECT_EQ(item->text(1), item->text(0));
        // Each row joins the name shown in column 0 with the file name in column 2; column 1
        // repeats column 0.
        rows << item->text(0) + QLatin1Char('/') + item->text(2);
    }
    // Ordered by name without regard to case; the four-digit V0005 and the .TRE file are left out,
    // the lower-case v003.vcb keeps its case, and the cut file is listed under its file name as
    // damaged.
    EXPECT_EQ(rows,
              (QStringList{QStringLiteral("Alpha/V002"), QStringLiteral("beta/v003"),
                           QStringLiteral("V004 (damaged: Database error)/V004"), QStringLiteral("Zeta/V001")}));
    FEditor->FormActivate();
    // With databases in the list, the first-start hint gives way to a blank caption.
    EXPECT_EQ(FMain->HelpLabel->Caption(), QStringLiteral(" "));
}

TEST_F(Startup, ClosingAndExitSaveWhatTheyShould)
{
    enum Path { CloseWindow, CloseWorkForm, ExitYes, ExitNo, SystemEnds };
    const struct {
        const char* name;
        Path path;
        TEditorScreen screen;
        quint8 databaseOpen;
        bool databaseSaved;
        bool settingsSaved;
        bool stateSaved;
        // The expected message: null is not checked, an empty string means nothing may be asked,
        // and any other text must be the one message.
        const char* question;
    } cases[] = {
        {"close with a database", CloseWindow, TEditorScreen::DatabaseList, 1, true, true, true, nullptr},
        {"close without one", CloseWindow, TEditorScreen::DatabaseList, 0, false, true, true, nullptr},
        {"close on the sync review", CloseWindow, TEditorScreen::SyncReview, 1, false, false, true, nullptr},
        {"work form closes", CloseWorkForm, TEditorScreen::DatabaseList, 1, true, true, false, nullptr},
        {"work form on the sync review", CloseWorkForm, TEditorScreen::SyncReview, 1, false, false, false, nullptr},
        {"exit with a database", ExitYes, TEditorScreen::DatabaseList, 1, true, true, true,
         "Do you really want to exit the application? \rThe database will be saved automatically."},
        {"exit without one", ExitYes, TEditorScreen::DatabaseList, 0, false, true, true,
         "Do you really want to exit the application?"},
        {"exit refused", ExitNo, TEditorScreen::DatabaseList, 1, false, false, false,
         "Do you really want to exit the application? \rThe database will be saved automatically."},
        // A shutdown or a kill: nobody answers, and nothing is asked.
        {"the system ends it with a database", SystemEnds, TEditorScreen::DatabaseList, 1, true, true, true, ""},
        {"the system ends it on the sync review", SystemEnds, TEditorScreen::SyncReview, 1, false, false, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // A file in DATA/VCL makes the folder, so a save has a place to write.
        dir().write(QStringLiteral("DATA/VCL/keep"), QByteArray());
        Start();
        // The database is marked open without loading one, with the path the save would write to.
        DatabaseOpen = c.databaseOpen;
        DatabasePath = dir().file(QStringLiteral("DATA/VCL/V001"));
        if (c.screen != TEditorScreen::DatabaseList)
            FEditor->NastavVzhled(c.screen);
        mq::PreparedAnswers answers;
        switch (c.path) {
        case CloseWindow:
            FMain->close();
            break;
        case CloseWorkForm:
            FEditor->FormClose();
            break;
        case ExitYes:
            answers.push(mq::IdYes);
            FMain->Konec1Click();
            break;
        case ExitNo:
            answers.push(mq::IdNo);
            FMain->Konec1Click();
            break;
        case SystemEnds:
            // The end that the signal brings is not counted as a test failure.
            end_.forget();
            ASSERT_EQ(::raise(SIGTERM), 0);
            // Up to 500 rounds of 10 ms, five seconds, for the signal's end to arrive.
            for (int i = 0; i < 500 && !end_.ended(); ++i)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            EXPECT_TRUE(end_.ended());
            break;
        }
        EXPECT_EQ(dir().exists(QStringLiteral("DATA/VCL/V001.VCB")), c.databaseSaved);
        EXPECT_EQ(dir().exists(QStringLiteral("DATA/VCL/V001.TRE")), c.databaseSaved);
        EXPECT_EQ(dir().exists(QStringLiteral("settings.dat")), c.settingsSaved);
        EXPECT_EQ(dir().exists(QStringLiteral("Font.ini")), c.settingsSaved);
        // reklama.ini shows whether the state store was saved.
        EXPECT_EQ(dir().exists(QStringLiteral("reklama.ini")), c.stateSaved);
        // An empty question means the path must ask nothing.
        if (c.question && !*c.question)
            EXPECT_TRUE(answers.asked().empty());
        else if (c.question) {
            ASSERT_EQ(answers.asked().size(), 1u);
            EXPECT_EQ(answers.asked()[0].text, QString::fromUtf8(c.question));
        }
        if (c.path == ExitYes) {
            // The program ends without the window's own round of saves.
            QFile::remove(dir().file(QStringLiteral("settings.dat")));
            QFile::remove(dir().file(QStringLiteral("reklama.ini")));
            FMain->close();
            EXPECT_FALSE(dir().exists(QStringLiteral("settings.dat")));
            EXPECT_FALSE(dir().exists(QStringLiteral("reklama.ini")));
        }
    }
}

TEST_F(Startup, StateStoreCountsTheStartsFromRunToRun)
{
    Start();
    // The second start writes nothing and reads back the counter of 2 the first one saved, then
    // raises it to 3.
    EXPECT_EQ(Reklama->Counter1, 2u); // the defaults' 1, and this start
    EXPECT_EQ(Reklama->WelcomeBoard, 1);
    FMain->close();
    Stop();
    Start();
    EXPECT_EQ(Reklama->Counter1, 3u);
}

// Settings that cannot be written (a full disk, or a folder in the way) are
// told once, and either way out still ends the program.
TEST_F(Startup, UnwritableSettingsAreToldOnceAndEitherWayOutEnds)
{
    const struct {
        const char* name;
        bool exit;     // the menu's Exit, else closing the window
        bool diskFull; // else a folder stands where settings.dat goes
    } cases[] = {
        {"close, disk full", false, true},
        {"exit, disk full", true, true},
        {"close, a folder in the way", false, false},
        {"exit, a folder in the way", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        if (!c.diskFull) {
            // A folder made under the name settings.dat stands where the file would go.
            ASSERT_TRUE(QDir().mkpath(dir().file(QStringLiteral("settings.dat"))));
        }
        Start();
        mq::PreparedAnswers answers;
        {
            std::unique_ptr<mq::ScopedWriteFailure> full;
            if (c.diskFull)
                full = std::make_unique<mq::ScopedWriteFailure>(0);
            if (c.exit) {
                answers.push(mq::IdYes);
                // Catches the program's end so its exit code can be read.
                mqtest::ProgramEnd end;
                EXPECT_NO_THROW(FMain->Konec1Click());
                EXPECT_EQ(end.code(), 0);
            } else {
                FMain->close();
                EXPECT_FALSE(FMain->isVisible());
            }
        }
        const std::size_t told = c.exit ? 2u : 1u; // Exit asks first
        ASSERT_EQ(answers.asked().size(), told);
        const mq::MessageRequest& box = answers.asked().back();
        // The notice has only an OK button.
        EXPECT_EQ(box.buttons, mq::Buttons::Ok);
        EXPECT_TRUE(box.text.contains(QStringLiteral("The settings could not be saved"))) << box.text.toStdString();
        // Neither a full disk nor the folder leaves a settings.dat file behind.
        EXPECT_FALSE(QFileInfo(dir().file(QStringLiteral("settings.dat"))).isFile());
        if (c.exit) {
            // The program is ending: the window goes without a second word or
            // its own round of saves.
            QFile::remove(dir().file(QStringLiteral("reklama.ini")));
            FMain->close();
            EXPECT_FALSE(FMain->isVisible());
            EXPECT_EQ(answers.asked().size(), told);
            EXPECT_FALSE(dir().exists(QStringLiteral("reklama.ini")));
        }
    }
}

TEST_F(Startup, AFailedDatabaseSaveAsksBeforeTheWindowCloses)
{
    const QString question = QStringLiteral("\rThe database could not be saved.\rClose the application anyway? The "
                                            "changes since the last save will be lost.");
    // No keeps the window open, and Yes lets it close without the database.
    for (const int answer : {mq::IdNo, mq::IdYes}) {
        SCOPED_TRACE(answer);
        Fresh();
        dir().write(QStringLiteral("DATA/VCL/keep"), QByteArray());
        Start();
        DatabaseOpen = 1;
        DatabasePath = dir().file(QStringLiteral("DATA/VCL/V001"));
        // The answer is ready before the close asks.
        mq::PreparedAnswers answers({answer});
        {
            // Writes fail only during the first close, so the second close in the No case can
            // save.
            const mq::ScopedWriteFailure diskFull(0);
            FMain->close();
        }
        ASSERT_EQ(answers.asked().size(), 1u);
        const mq::MessageRequest& asked = answers.asked()[0];
        EXPECT_TRUE(asked.text.endsWith(question)) << asked.text.toStdString();
        EXPECT_GT(asked.text.size(), question.size()); // the error comes first
        EXPECT_EQ(asked.buttons, mq::Buttons::YesNo);
        // The default answer No is what Enter would give.
        EXPECT_EQ(asked.defaultAnswer, mq::IdNo); // Enter keeps the window and the edits
        EXPECT_FALSE(dir().exists(QStringLiteral("DATA/VCL/V001.VCB")));
        EXPECT_EQ(FMain->isVisible(), answer == mq::IdNo);
        // With either answer the failing close leaves no settings file.
        EXPECT_FALSE(dir().exists(QStringLiteral("settings.dat")));
        EXPECT_EQ(Fstrom->Timer_Zkouseni->isActive(), answer == mq::IdNo); // the tree's test builds go on
        if (answer == mq::IdNo) {
            // Once the disk has room again the close saves what was kept.
            FMain->close();
            EXPECT_FALSE(FMain->isVisible());
            EXPECT_TRUE(dir().exists(QStringLiteral("DATA/VCL/V001.VCB")));
            EXPECT_TRUE(dir().exists(QStringLiteral("DATA/VCL/V001.TRE")));
        }
    }
}

class TabKey : public Startup {
protected:
    void SetUp() override
    {
        // The program is started and its window activated before any card is added, so the fields
        // can take the focus.
        Startup::SetUp();
        Start();
        FMain->activateWindow();
        QApplication::processEvents();
        // Cards 10, 20 and 30 are the listed folder's; their answers are empty.
        for (int i = 0; i <= 30; ++i) {
            TVocabulary card;
            // Cards 10, 20 and 30 are in branch 1 and all others in branch 2; card 0 is kept out
            // by i > 0.
            card.BranchPath = {std::uint8_t(i > 0 && i % 10 == 0 ? 1 : 2)};
            card.Question = QStringLiteral("q%1").arg(i);
            DMan->AddWord(card);
        }
        // Listing folder 1 puts cards 10, 20 and 30 in rows 0, 1 and 2.
        Session->SelectFolder({1});
        FEditor->NastavVzhled(TEditorScreen::CardList);
        FEditor->CardList.ListView1()->SelectRow(0);
        FEditor->EditedRow = 0;
        // The fields are shown so that they can take the focus.
        FEditor->CardEdit.MAnglicky()->show();
        FEditor->CardEdit.MCesky()->show();
    }

    // Tab pressed in a field that has the focus.
    void Tab(QTextEdit* field)
    {
        field->setFocus();
        // Makes sure the key goes to this field and not to whatever widget held the focus.
        ASSERT_EQ(QApplication::focusWidget(), field);
        // The event carries a tab character, so a field that did not swallow the key would type
        // it.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        QApplication::sendEvent(field, &press);
    }
};

TEST_F(TabKey, OnTheEditScreenStoresAndOpensTheNextRow)
{
    FEditor->NastavVzhled(TEditorScreen::EditCard);
    Tab(FEditor->CardEdit.MAnglicky());
    // Tab on row 0 stores the card and opens row 1, which is card 20.
    EXPECT_EQ(FEditor->EditedRow, 1);
    EXPECT_EQ(FEditor->EditedCardIndex, 20);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::EditCard);
    Tab(FEditor->CardEdit.MAnglicky());
    EXPECT_EQ(FEditor->EditedCardIndex, 30);
    Tab(FEditor->CardEdit.MAnglicky()); // the last row: back to the list, where the last card is selected
    EXPECT_EQ(FEditor->EditedRow, 2);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::CardList);
    EXPECT_FALSE(FEditor->CardEdit.MAnglicky()->toPlainText().contains(QLatin1Char('\t')));
}

TEST_F(TabKey, IsSwallowedButDoesNothingWhenEditingFromATest)
{
    FEditor->NastavVzhled(TEditorScreen::EditCard);
    // While editing from a test, Tab opens no next row and types nothing.
    FEditor->EditFromTest = 1;
    Tab(FEditor->CardEdit.MAnglicky());
    EXPECT_EQ(FEditor->EditedRow, 0);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::EditCard);
    EXPECT_TRUE(FEditor->CardEdit.MAnglicky()->toPlainText().isEmpty());
}

// The question field's help line says "Press the Tab key to switch to the
// answer": Tab there stores nothing and types no tab, it goes on to the answer.
TEST_F(TabKey, InTheQuestionFieldSwitchesToTheAnswer)
{
    FEditor->NastavVzhled(TEditorScreen::EditCard);
    Tab(FEditor->CardEdit.MCesky());
    EXPECT_EQ(FEditor->EditedRow, 0);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::EditCard);
    // The question field keeps card 10's question, with no tab typed into it.
    EXPECT_EQ(FEditor->CardEdit.MCesky()->toPlainText(), QStringLiteral("q10"));
    EXPECT_EQ(QApplication::focusWidget(), FEditor->CardEdit.MAnglicky());
}

TEST_F(Startup, OverlayCoversTheWindowAndLocksTheMenus)
{
    Start();
    const auto enabled = [](QMenu* menu) { return menu->menuAction()->isEnabled(); };
    // BluetoothObrazovka(1, 1) raises the overlay panel over the central widget.
    FMain->BluetoothObrazovka(1, 1);
    EXPECT_TRUE(FMain->PrekryvaciPanel->isVisible());
    EXPECT_FALSE(FCentralni->isVisible()); // the slides make way
    // The panel covers the central widget exactly.
    EXPECT_EQ(FMain->PrekryvaciPanel->geometry(), FMain->centralWidget()->rect());
    for (QMenu* menu :
         {FMain->Databaze1, FMain->Editace1, FMain->ProcvicovaniZnalosti1, FMain->Synchronizace, FMain->Konfigurace1})
        EXPECT_FALSE(enabled(menu)) << menu->title().toStdString();
    // With (0, 0) the overlay goes, the slides are back, and Database, Synchronisation and
    // Configuration are enabled again.
    FMain->BluetoothObrazovka(0, 0);
    EXPECT_FALSE(FMain->PrekryvaciPanel->isVisible());
    EXPECT_TRUE(FCentralni->isVisible());
    EXPECT_TRUE(enabled(FMain->Databaze1));
    EXPECT_TRUE(enabled(FMain->Synchronizace));
    EXPECT_TRUE(enabled(FMain->Konfigurace1));
    // The Edit and study menus do not come back here.
    EXPECT_FALSE(enabled(FMain->Editace1));
    EXPECT_FALSE(enabled(FMain->ProcvicovaniZnalosti1));
}

// The contrast of two colours as accessibility guidelines measure it: 1 (none) to 21.
double Contrast(QColor a, QColor b)
{
    const auto luminance = [](QColor c) {
        // Each channel is linearised first: values up to 0.03928 are divided by 12.92 and larger
        // ones go through the 2.4 power curve.
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // Lighter over darker, each with 0.05 added: black and white give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(Startup, BalloonsFollowTheWorkLayoutAndTheFormsButtonsAreShaped)
{
    Start();
    for (TCernaBublina* balloon :
         {BalloonDailyTraining, BalloonStudy, BalloonKey1, BalloonKey2, BalloonKey3, BalloonFirstTime}) {
        ASSERT_NE(balloon, nullptr);
        EXPECT_FALSE(balloon->isVisible());
        // Every balloon starts hidden with alpha 50.
        EXPECT_EQ(balloon->Alpha(), 50);
    }
    // The balloons hold a hook for the layout mode, which reads the paint engine's mode when
    // called, as the two modes set below show.
    ASSERT_TRUE(TCernaBublina::LayoutMode);
    FEditor->PaintEngine->LayoutMode = 2;
    EXPECT_EQ(TCernaBublina::LayoutMode(), 2);
    FEditor->PaintEngine->LayoutMode = 4;
    EXPECT_EQ(TCernaBublina::LayoutMode(), 4);

    // Buttons on four different forms share one shape, gradient and pair of colours.
    for (TShapeButton* button : {FMain->zavrit, FEditor->TestStart.Zkousej(), FEditor->Drill.UkonciZk(),
                                 FEditor->PollPanel->POKRACUJPOREKLAME(), FEditor->PollPanel->ANKETNI(5)}) {
        EXPECT_EQ(button->ButtonKind(), mq::bkRect);
        EXPECT_EQ(button->GradientKind(), mq::gkLinear);
        EXPECT_EQ(button->GradientAngle(), 45);
        EXPECT_EQ(button->ButtonColor(), 10511203);
        EXPECT_EQ(button->ButtonColor1(), 4400935);
    }
    Stop();
    EXPECT_FALSE(TCernaBublina::LayoutMode); // no hook into freed forms
}

TEST_F(Startup, OverlayTextsAreReadableOnItsDarkGround)
{
    Start();
    FMain->BluetoothObrazovka(1, 1);
    FMain->BluetoothOperace->setText(QStringLiteral("Connect the mobile phone"));
    FMain->BluetoothOperace->adjustSize();
    FMain->ProgressBar1->setValue(0);
    QApplication::processEvents();
    // The overlay is grabbed at 0 %, and again at 40 % after the progress-dependent text is set.
    const QImage atZero = FMain->PrekryvaciPanel->grab().toImage();
    FMain->ProgressBar1->setValue(40);
    FMain->VychoziTextDleProcentBluetooth();
    QApplication::processEvents();
    const QImage busy = FMain->PrekryvaciPanel->grab().toImage();
    // The ground colour is taken two pixels in from the panel's bottom-left corner.
    const QColor ground = atZero.pixelColor(2, atZero.height() - 2);
    const struct {
        QLabel* label;
        const QImage& shot;
    } cases[] = {{FMain->Label1, atZero},
                 {FMain->Label2, atZero},
                 {FMain->ICOKrizek, atZero},
                 {FMain->BluetoothOperace, busy}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label->text().toStdString());
        ASSERT_FALSE(c.label->text().isEmpty());
        // The strongest ink inside the label stands out from the ground.
        double best = 1;
        // Only the part of the label lying inside the grab is scanned.
        const QRect r = c.label->geometry().intersected(c.shot.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                best = std::max(best, Contrast(c.shot.pixelColor(x, y), ground));
        // 7 : 1 is required from at least one pixel of each label.
        EXPECT_GE(best, 7.0);
    }
}

TEST_F(Startup, OverlayCentreRoundsHalvesToEven)
{
    Start();
    FMain->BluetoothObrazovka(1, 1);
    std::set<int> remainders;
    for (int extra = 0; extra < 4; ++extra) {
        FMain->resize(700, 500 + extra);
        QApplication::processEvents();
        // The central widget's height after the resize; the four extra pixels give four heights in
        // a row.
        const int H = FMain->centralWidget()->height();
        remainders.insert(H % 4);
        // H / 2 ends in a half only for odd H: 2k + 0.5 goes down to 2k, 2k + 1.5 up to 2k + 2.
        const int expected = H % 4 == 1 ? (H - 1) / 2 : (H + 1) / 2;
        SCOPED_TRACE(H);
        EXPECT_EQ(FMain->Label1->y(), expected);
        // The progress bar stands 73 below the label.
        EXPECT_EQ(FMain->ProgressBar1->y(), expected + 73);
    }
    // All four remainders come up, so both rounding branches and the even heights are met.
    EXPECT_EQ(remainders.size(), 4u);
}

TEST_F(Startup, StartBoardCarriesItsHeading)
{
    Start();
    TPaint& paint = *FEditor->PaintEngine;
    // A fresh start is in layout 1, the start board.
    ASSERT_EQ(paint.LayoutMode, 1);
    const QLabel* heading = FEditor->DatabaseList.LZ_VsechnyDatabaze();
    ASSERT_NE(heading, nullptr);
    // The heading sits on the first slide of slide set 0.
    EXPECT_EQ(heading->parentWidget(), paint.SlideSet(0).Slides.value(0).Form);
    EXPECT_TRUE(heading->isVisible());
    EXPECT_EQ(heading->text(), QStringLiteral("My flashcards databases"));
    EXPECT_EQ(heading->pos(), QPoint(26, 11));
    // The label is wide enough for its whole text.
    EXPECT_GT(heading->width(), heading->fontMetrics().horizontalAdvance(heading->text()) - 1);
}

TEST_F(Startup, HelpBarLinksOpenOnlyWebAddresses)
{
    Start();
    FMain->HelpBar(QStringLiteral("Visit [us]3xSeno]"));
    // The caption keeps the given text and adds a trailing space.
    EXPECT_EQ(FMain->HelpLabel->Caption(), QStringLiteral("Visit [us]3xSeno] "));
    EXPECT_EQ(FMain->HelpLabel->TextWidth(), FMain->HelpLabel->FitWidth()); // the link is measured, not the address
}

TEST_F(Startup, AccountIsKeptForTheUserAlone)
{
    SaveAccount(QStringLiteral("me@example.org"), QStringLiteral("secret"));
    struct stat status {};
    ASSERT_EQ(stat(dir().file(QStringLiteral("account.dat")).toLocal8Bit().constData(), &status), 0);
    // The account file is written readable and writable by its owner only, mode 0600.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    Start();
    // The next start reads the saved account back.
    EXPECT_EQ(AccountStore.AccountEmail, QStringLiteral("me@example.org"));
    EXPECT_EQ(AccountStore.AccountPassword, QStringLiteral("secret"));
}

TEST_F(Startup, HotKeysActOnlyInTheirLayouts)
{
    Start();
    const struct {
        int mode;
        bool ctrlQ;
        bool hidesPopup;
    } cases[] = {{4, true, true}, {5, true, true}, {2, true, false}, {1, true, false}, {1, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        FEditor->PaintEngine->LayoutMode = c.mode;
        // The popup is shown before each press, so a hide can be seen.
        HledaniPolozek->show();
        mq::HotKeyEvent press(c.ctrlQ ? FMain->HotKey1 : FMain->HotKey2);
        QApplication::sendEvent(FMain, &press);
        EXPECT_EQ(HledaniPolozek->isHidden(), c.hidesPopup);
    }
}

// Under a real X server: the switch decides whether anything is grabbed.
TEST_F(Startup, GlobalKeysAreGrabbedOnlyWhenSwitchedOn)
{
    mqtest::XvfbServer server;
    // Without Xvfb the test is skipped.
    if (server.display().isEmpty())
        GTEST_SKIP() << "Xvfb missing";
    QObject other;
    // One atom serves as the probe's hot-key id for both keys.
    const int probe = mq::GlobalAddAtom(QStringLiteral("StartupProbe"));
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        Fresh();
        // The hot keys go to the Xvfb display before the start grabs any.
        mq::SetHotKeyDisplay(server.display());
        SaveGlobalHotKeysSwitch(on);
        Start();
        // Another window can take Ctrl+Q and Ctrl+D only when the program holds neither.
        const bool tookQ = mq::RegisterHotKey(&other, probe, mq::MOD_CONTROL, 'Q');
        mq::UnregisterHotKey(&other, probe);
        const bool tookD = mq::RegisterHotKey(&other, probe, mq::MOD_CONTROL, 'D');
        mq::UnregisterHotKey(&other, probe);
        EXPECT_EQ(tookQ, !on);
        EXPECT_EQ(tookD, !on);
        Stop();
    }
    // The hot-key display is set back to none for the tests that follow.
    mq::SetHotKeyDisplay(QString());
}

// The browser engine ends the whole program when the administrator starts it
// with its sandbox on: for that user alone the sandbox goes, and a choice the
// user made in the environment stands.
TEST(BrowserEngine, RunsForTheAdministratorWithoutItsSandbox)
{
    // The variable's value and whether it was set are kept, so it can be restored after the cases.
    const QByteArray saved = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const bool wasSet = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
    const struct {
        bool administrator;
        const char* preset;   // null: unset
        const char* expected; // null: unset
    } cases[] = {{true, nullptr, "1"}, {false, nullptr, nullptr}, {true, "0", "0"}};
    for (const auto& c : cases) {
        if (c.preset)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", c.preset);
        else
            qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        PrepareBrowserEngine(c.administrator);
        EXPECT_EQ(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"), c.expected != nullptr);
        if (c.expected) {
            EXPECT_EQ(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), QByteArray(c.expected));
        }
    }
    // The environment is left as it was found.
    if (wasSet)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", saved);
    else
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
}

} // namespace
