// Screenshots of the main window in every layout mode, taken from a real X
// server (Xvfb) and compared with the geometry the layout engine reports: inside
// each slide the light panel of the skin shows, in the margins the dark ground.
//
// The test starts its own Xvfb and runs this program again on it (a window
// system cannot be switched inside one process). MQ_SCREENS_DIR keeps the
// pictures in a folder of one's choice (docs/screens).
#include "ShownWindows.h"
#include "app/editor/UEditor.h"
#include "app/layout/Upaint.h"
#include "app/shell/ProgramForms.h"
#include "app/shell/ProgramObjects.h"
#include "app/shell/UCentralni.h"
#include "app/shell/UMain.h"
#include "common/Messages.h"
#include "platform/HotKeys.h"
#include "support/TestSupport.h"
#include "support/Xvfb.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

const char* const kChildVariable = "MQ_SCREENS_CHILD";
const char* const kModeNames[] = {"",           "1-start-board", "2-open-database",
                                  "3-learning", "4-card-list",   "5-card-editing"};

QString AssetsDir() { return QDir::cleanPath(QStringLiteral(MQ_FIXTURES_DIR "/../../assets")); }

void Settle()
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

bool Light(QColor c) { return c.lightness() > 190; }
bool Dark(QColor c) { return c.lightness() < 110; }
// The line drawn round a slide: between the panel and the ground.
bool Edge(QColor c) { return !Light(c) && !Dark(c); }

// Copies the committed skin into the working folder, as scripts/run does.
void EnterMode(TPaint& paint, int mode)
{
    switch (mode) {
    case 1:
        paint.LayoutStartBoard();
        break;
    case 2:
        paint.LayoutOpenDatabase(3);
        break;
    case 3:
        paint.LayoutLearning(true, false);
        break;
    case 4:
        paint.LayoutCardList(false);
        break;
    default:
        paint.LayoutCardEdit(1, 0);
        break;
    }
}

// The slides the engine shows, in screen coordinates.
QVector<QRect> VisibleSlides(const TPaint& paint)
{
    QVector<QRect> slides;
    for (int set = 0; set < 3; ++set)
        for (const auto& s : paint.SlideSet(set).Slides)
            if (s.Form->isVisible())
                slides.append(QRect(s.Form->mapToGlobal(QPoint(0, 0)), s.Form->size()));
    return slides;
}

TEST(XvfbScreensChild, ShootEveryMode)
{
    const QString out = qEnvironmentVariable(kChildVariable);
    if (out.isEmpty())
        GTEST_SKIP() << "runs inside the Xvfb screenshot test";
    mq::SetHotKeyDisplay(QString());
    mqtest::TempWorkDir dir;
    mqtest::CopyTree(AssetsDir() + QStringLiteral("/images"), dir.file(QStringLiteral("images")));
    mq::PreparedAnswers answers;
    CreateProgramObjects();
    CreateProgramForms();
    FMain->setGeometry(0, 0, 1000, 700);
    FMain->show();
    DismissWelcomeBoard();
    Settle();
    TPaint& paint = *FEditor->PaintEngine;
    ASSERT_EQ(paint.Controls().Central, FCentralni);
    const int expectedSlides[] = {0, 1, 3, 1, 1, 1};
    // A roomy window, then the smallest the window allows: every slide keeps
    // its frame's four edges.
    const struct {
        QSize size;
        const char* prefix;
    } passes[] = {{QSize(1000, 700), ""}, {FMain->minimumSize(), "min-"}};
    for (const auto& pass : passes) {
        FMain->resize(pass.size);
        Settle();
        for (int mode = 1; mode <= 5; ++mode) {
            SCOPED_TRACE(testing::Message() << pass.prefix << kModeNames[mode]);
            EnterMode(paint, mode);
            Settle();
            const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            const QString file = out + QLatin1Char('/') + QLatin1String(pass.prefix) + QLatin1String(kModeNames[mode])
                + QStringLiteral(".png");
            ASSERT_TRUE(shot.copy(FMain->frameGeometry()).save(file));
            EXPECT_EQ(paint.LayoutMode, mode);
            const QVector<QRect> slides = VisibleSlides(paint);
            ASSERT_EQ(slides.size(), expectedSlides[mode]);
            for (const QRect& r : slides) {
                // The panel inside each slide, the ground above and beside it.
                EXPECT_TRUE(Light(shot.pixelColor(r.left() + 4, r.top() + 30)));
                EXPECT_TRUE(Light(shot.pixelColor(r.right() - 4, r.bottom() - 4)));
                EXPECT_TRUE(Dark(shot.pixelColor(r.left() - 6, r.top() + 30)));
                EXPECT_TRUE(Dark(shot.pixelColor(r.right() + 6, r.bottom() - 4)));
                EXPECT_TRUE(Dark(shot.pixelColor(r.center().x(), r.top() - 6)));
                // The frame's line along all four edges.
                const QPoint edges[] = {{r.center().x(), r.top()},
                                        {r.center().x(), r.bottom()},
                                        {r.left(), r.center().y()},
                                        {r.right(), r.center().y()}};
                for (const QPoint& e : edges)
                    EXPECT_TRUE(Edge(shot.pixelColor(e)))
                        << e.x() << "," << e.y() << " of " << r.width() << "x" << r.height();
            }
        }
    }
    // Back on the start board the database list stands in its white box.
    EnterMode(paint, 1);
    Settle();
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QRect list(FEditor->DatabaseList.LDatabaze()->mapToGlobal(QPoint(0, 0)),
                     FEditor->DatabaseList.LDatabaze()->size());
    EXPECT_TRUE(list.intersects(VisibleSlides(paint).value(0)));
    EXPECT_EQ(shot.pixelColor(list.center()), QColor(Qt::white));
    FreeProgramForms();
    FreeProgramObjects();
}

TEST(XvfbScreens, EveryLayoutModeLooksAsTheEngineSays)
{
    mqtest::XvfbServer server;
    if (server.display().isEmpty())
        GTEST_SKIP() << "Xvfb missing";
    const mqtest::ScreensFolder screens;
    const QString out = screens.path();
    QProcessEnvironment env;
    env.insert(QString::fromLatin1(kChildVariable), out);
    // The shared GL contexts the browser needs load the X server's GL driver, which is
    // unloaded before the leak check: its one allocation can be neither named nor
    // suppressed. Our own code's leaks are checked by the offscreen tests.
    const auto run =
        server.runQt(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=XvfbScreensChild.*")},
                     env, QStringLiteral(":detect_leaks=0"), 60000);
    const QByteArray& log = run.log;
    ASSERT_TRUE(run.finished) << log.constData();
    EXPECT_EQ(run.exitCode, 0) << log.constData();
    for (const char* prefix : {"", "min-"})
        for (int mode = 1; mode <= 5; ++mode)
            EXPECT_TRUE(QFile::exists(out + QLatin1Char('/') + QLatin1String(prefix) + QLatin1String(kModeNames[mode])
                                      + QStringLiteral(".png")))
                << prefix << mode;
}

} // namespace
