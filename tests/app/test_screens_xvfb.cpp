// Screenshots of the work area in every layout mode, taken from a real X server
// (Xvfb) and compared with the geometry the layout engine reports: inside each
// slide the light panel of the skin shows, in the margins the dark ground.
//
// The test starts its own Xvfb and runs this program again on it (a window
// system cannot be switched inside one process). MQ_SCREENS_DIR keeps the
// pictures in a folder of one's choice (docs/screens).
#include "app/UBoxVocabulary.h"
#include "app/Upaint.h"
#include "common/Paths.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Names the environment variable that marks the child run and carries its output folder; a plain
// test run leaves it unset, so the child test skips.
const char* const kChildVariable = "MQ_SCREENS_CHILD";
// Indexed by layout mode 1 to 5, so index 0 stays unused; each name becomes a screenshot's file
// name before the .png suffix.
const char* const kModeNames[] = {"", "1-start-board", "2-open-database", "3-learning", "4-card-list", "5-card-editing"};

// The skin lies two folders above the fixtures; cleanPath folds the ".." parts into a plain path.
QString AssetsDir() { return QDir::cleanPath(QStringLiteral(MQ_FIXTURES_DIR "/../../assets")); }

// Pumps events for a fixed 300 ms, sleeping 10 ms between rounds, so that layout changes, repaints
// and round trips to the X server finish before the screen is grabbed; it waits on time, not on
// any condition.
void Settle()
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

// Lightness runs 0 to 255; a pixel between 110 and 190, say 150, is neither light nor dark and
// fails either probe.
bool Light(QColor c) { return c.lightness() > 190; }
bool Dark(QColor c) { return c.lightness() < 110; }

// The work area as the program assembles it, in small: the central host with
// the controls that the layout modes move.
struct WorkArea {
    // Shown frameless at 0,0 and 1000 by 700, the size of the screen the parent test gives Xvfb,
    // so the window covers the screen and its coordinates match the screenshot's.
    QWidget central;
    // Members are built in declaration order, so each parent named here already exists.
    QWidget* work = new QWidget(&central);
    QTreeWidget* databases = new QTreeWidget(work);
    QPushButton* buttons[4];
    QLabel* captions[4];
    QLabel* start[4];
    QWidget* studyPanel = new QWidget(&central);
    QTreeWidget* studyTree = new QTreeWidget(studyPanel);
    QWidget* sidePanel = new QWidget(&central);
    QSplitter* splitter = new QSplitter(sidePanel);
    // These two have no parent until the constructor adds them to the splitter.
    QWidget* side1 = new QWidget;
    QWidget* side2 = new QWidget;
    QTreeWidget* tree = new QTreeWidget(&central);
    QTreeWidget* cards = new QTreeWidget(work);
    QTextEdit* question = new QTextEdit(work);
    QTextEdit* answer = new QTextEdit(work);
    QWidget* cardEdit = new QWidget(&central);
    QTextEdit* editQuestion = new QTextEdit(cardEdit);
    QTextEdit* editAnswer = new QTextEdit(cardEdit);
    QLabel* nav[4];
    // Its address sits in the global BoxVocabulary for this object's lifetime; a second WorkArea
    // would take the global over and clear it on destruction.
    TBoxVocabulary boxes;
    TPaint paint;

    WorkArea()
    {
        BoxVocabulary = &boxes;
        central.setWindowFlags(Qt::FramelessWindowHint);
        central.setGeometry(0, 0, 1000, 700);
        const char* names[] = {"Open", "Create new", "Rename", "Delete"};
        for (int i = 0; i < 4; ++i) {
            buttons[i] = new QPushButton(QString::fromLatin1(names[i]), &central);
            captions[i] = new QLabel(&central);
            start[i] = new QLabel(&central);
            nav[i] = new QLabel(&central);
            // Navigation labels are 40 by 40 at y 8, 46 px apart: x is 40, 86, 132 and 178.
            nav[i]->setGeometry(40 + 46 * i, 8, 40, 40);
            // The first two start labels are 66 by 66, the other two 116 by 66.
            start[i]->resize(i < 2 ? 66 : 116, 66);
        }
        databases->setHeaderHidden(true);
        new QTreeWidgetItem(databases, {QStringLiteral("German verbs")});
        tree->setHeaderHidden(true);
        new QTreeWidgetItem(tree, {QStringLiteral("My flashcards")});
        question->setText(QStringLiteral("der Hund"));
        answer->setText(QStringLiteral("the dog"));
        splitter->addWidget(side1);
        splitter->addWidget(side2);
        auto* layout = new QVBoxLayout(sidePanel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(splitter);
        // Every control the layout modes move is handed to the engine through its parts before
        // SetHost and SetupSlides run.
        TPaintParts& p = paint.Parts();
        p.Central = &central;
        p.WorkForm = work;
        p.LZ_VsechnyDatabaze = captions[0];
        p.LZ_DenniProcviceni = captions[1];
        p.LZ_Uceni = captions[2];
        p.LZ_SpravaDatabaze = captions[3];
        p.LDatabaze = databases;
        p.ButOpen = buttons[0];
        p.ButNew = buttons[1];
        p.ButReNam = buttons[2];
        p.ButDel = buttons[3];
        p.StartDT = start[0];
        p.StartUceni = start[1];
        p.StartInternet = start[2];
        p.StartUprava = start[3];
        p.StudyPanel = studyPanel;
        p.TreeView1 = studyTree;
        p.SidePanel = sidePanel;
        p.Splitter1 = splitter;
        p.SidePanel1 = side1;
        p.SidePanel2 = side2;
        p.Tree_View1 = tree;
        p.ListView1 = cards;
        p.MZKC = question;
        p.MZKA = answer;
        p.MCesky = editQuestion;
        p.MAnglicky = editAnswer;
        p.CardEditForm = cardEdit;
        for (int i = 0; i < 4; ++i)
            p.NavIcons[i] = nav[i];
        // Always reports 3 due cards.
        p.DueCount = [] { return 3; };
        paint.SetHost(work);
        paint.SetupSlides();
        // Until a database is open these live in forms of their own.
        for (QWidget* w : {studyPanel, sidePanel, cardEdit, static_cast<QWidget*>(tree), static_cast<QWidget*>(cards)})
            w->hide();
    }
    // Clears the global set in the constructor so it does not point at the destroyed boxes.
    ~WorkArea() { BoxVocabulary = nullptr; }

    // Modes 1 to 4 each pick their own layout call; 5, and any other number, falls to the
    // card-edit layout.
    void Mode(int mode)
    {
        switch (mode) {
        case 1: paint.LayoutStartBoard(); break;
        case 2: paint.LayoutOpenDatabase(2); break;
        case 3: paint.LayoutLearning(true, false); break;
        case 4: paint.LayoutCardList(false); break;
        default: paint.LayoutCardEdit(1, 0); break;
        }
    }

    // The slides the engine shows, in screen coordinates.
    QVector<QRect> VisibleSlides() const
    {
        // Walks the three slide sets and keeps the visible slides, mapped to global coordinates
        // because the probes read a grab of the whole screen.
        QVector<QRect> slides;
        for (int set = 0; set < 3; ++set)
            for (const auto& s : paint.SlideSet(set).Slides)
                if (s.Form->isVisible())
                    slides.append(QRect(s.Form->mapToGlobal(QPoint(0, 0)), s.Form->size()));
        return slides;
    }
};

TEST(XvfbScreensChild, ShootEveryMode)
{
    const QString out = qEnvironmentVariable(kChildVariable);
    if (out.isEmpty())
        GTEST_SKIP() << "runs inside the Xvfb screenshot test";
    mq::SetWorkDir(AssetsDir());
    WorkArea area;
    area.central.show();
    // Expected visible slides, indexed by mode like kModeNames: three in the learning layout, one
    // in each of the others.
    const int expectedSlides[] = {0, 1, 3, 1, 1, 1};
    for (int mode = 1; mode <= 5; ++mode) {
        area.Mode(mode);
        Settle();
        // Window id 0 grabs the root window, the whole 1000 by 700 screen.
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        ASSERT_TRUE(shot.save(out + QLatin1Char('/') + QLatin1String(kModeNames[mode]) + QStringLiteral(".png")));
        EXPECT_EQ(area.paint.LayoutMode, mode);
        const QVector<QRect> slides = area.VisibleSlides();
        ASSERT_EQ(slides.size(), expectedSlides[mode]) << mode;
        for (const QRect& r : slides) {
            // The panel's top band inside, the ground above and beside it.
            EXPECT_TRUE(Light(shot.pixelColor(r.left() + 4, r.top() + 30))) << mode;
            EXPECT_TRUE(Light(shot.pixelColor(r.right() - 4, r.bottom() - 4))) << mode;
            EXPECT_TRUE(Dark(shot.pixelColor(r.left() - 6, r.top() + 30))) << mode;
            EXPECT_TRUE(Dark(shot.pixelColor(r.right() + 6, r.bottom() - 4))) << mode;
            EXPECT_TRUE(Dark(shot.pixelColor(r.center().x(), r.top() - 6))) << mode;
        }
    }
}

TEST(XvfbScreens, EveryLayoutModeLooksAsTheEngineSays)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "Xvfb missing";
    QProcess server;
    // With -displayfd 1 Xvfb picks a free display and writes its number to standard output, read
    // below; -nolisten tcp keeps it off the network.
    server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                                          QStringLiteral("1000x700x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    ASSERT_TRUE(server.waitForReadyRead(10000));
    // A line such as "99" becomes the DISPLAY value ":99".
    const QString display = QStringLiteral(":") + QString::fromLatin1(server.readLine().trimmed());

    QTemporaryDir temp;
    // MQ_SCREENS_DIR keeps the pictures; otherwise they go to the temporary folder, removed when
    // the test ends.
    QString out = qEnvironmentVariable("MQ_SCREENS_DIR");
    if (out.isEmpty())
        out = temp.path();
    QDir().mkpath(out);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child must use the X11 platform and talk to this server, not to any display the caller
    // has.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QString::fromLatin1(kChildVariable), out);
    // The keyboard library under Qt's X11 window system copies a string that
    // is not terminated (with its length): not a fault, but strict checks stop it.
    if (env.contains(QStringLiteral("ASAN_OPTIONS")))
        env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":strict_string_checks=0"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The same executable runs again, filtered to the child test alone, so this parent test does
    // not start itself again.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=XvfbScreensChild.*")});
    // The merged log is read before anything can return, so a failure prints what the child wrote.
    const bool finished = child.waitForFinished(60000);
    const QByteArray log = child.readAll();
    // The server stops before the assertions, since a failing ASSERT returns at once.
    server.terminate();
    server.waitForFinished(5000);
    ASSERT_TRUE(finished) << log.constData();
    EXPECT_EQ(child.exitCode(), 0) << log.constData();
    // Each mode must have left its picture in the output folder.
    for (int mode = 1; mode <= 5; ++mode)
        EXPECT_TRUE(QFile::exists(out + QLatin1Char('/') + QLatin1String(kModeNames[mode]) + QStringLiteral(".png"))) << mode;
}

} // namespace
