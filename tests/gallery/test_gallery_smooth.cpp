// The glossy controls' page of the widget gallery, shot on a real X server as
// docs/screens/widgets.png. MQ_SCREENS_DIR keeps the picture.
#include "support/Xvfb.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>

TEST(GalleryScreens, SmoothPageShowsEveryControlInItsStates)
{
    mqtest::XvfbServer server;
    if (server.display().isEmpty())
        GTEST_SKIP() << "Xvfb missing";
    const mqtest::ScreensFolder screens;
    const QString out = screens.path();
    QFile::remove(out + QStringLiteral("/widgets.png"));
    const auto run = server.runQt(QStringLiteral(MQ_GALLERY),
                                  {QStringLiteral("--shot"), out, QStringLiteral("widgets")}, {}, {}, 60000);
    const QByteArray& log = run.log;
    ASSERT_TRUE(run.finished) << log.constData();
    ASSERT_EQ(run.exitCode, 0) << log.constData();

    const QImage shot(out + QStringLiteral("/widgets.png"));
    ASSERT_FALSE(shot.isNull());
    EXPECT_GE(shot.width(), 750);
    EXPECT_GE(shot.height(), 580);
    // The page's dark ground beside the sections, and the controls drawn on it in many colours.
    EXPECT_EQ(shot.pixelColor(4, shot.height() - 4), QColor(0x4b, 0x4a, 0x50));
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 7)
        for (int x = 0; x < shot.width(); x += 7)
            colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 200);
    // Two grey buttons of the same colour: the pressed one (last of the second
    // row) is darker than the normal one (first of the first row).
    const QPoint normal(10 + 12 + 65, 4 + 26 + 38), pressed(10 + 12 + 4 * 144 + 65, 4 + 26 + 72 + 38);
    EXPECT_LT(shot.pixelColor(pressed).lightness() + 15, shot.pixelColor(normal).lightness());
}
