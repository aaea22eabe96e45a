// The widget gallery shot on a real X server: the shaped buttons and the hint
// balloon, as docs/screens shows them. MQ_SCREENS_DIR keeps the pictures in a
// folder of one's choice (docs/screens).
#include "support/Xvfb.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

TEST(GalleryScreens, ShapesPageShowsEveryKindAndTheBalloon)
{
    mqtest::XvfbServer server;
    if (server.display().isEmpty())
        GTEST_SKIP() << "Xvfb missing";
    const mqtest::ScreensFolder screens;
    const QString out = screens.path();
    const auto run = server.runQt(QStringLiteral(MQ_GALLERY), {QStringLiteral("--shot"), out, QStringLiteral("shapes")},
                                  {}, {}, 60000);
    const QByteArray& log = run.log;
    ASSERT_TRUE(run.finished) << log.constData();
    ASSERT_EQ(run.exitCode, 0) << log.constData();

    const QImage shot(out + QStringLiteral("/shapes.png"));
    ASSERT_FALSE(shot.isNull());
    const QColor ground(0x3C, 0x3C, 0x64); // the dialogs' $643C3C
    EXPECT_EQ(shot.pixelColor(850, 550), ground);
    // The donut's hole shows the page; its ring is the button's face.
    EXPECT_EQ(shot.pixelColor(20 + 168 + 75, 130 + 45), ground);
    EXPECT_NE(shot.pixelColor(20 + 168 + 75, 130 + 8), ground);
    // A rounded corner of the dialogs' round button shows the page too.
    EXPECT_EQ(shot.pixelColor(151, 391), ground);
    EXPECT_NE(shot.pixelColor(205, 395), ground);
    // The balloon stands above the oval button, its arrow at the button's top.
    EXPECT_LT(shot.pixelColor(264, 360).lightness(), 50);
    EXPECT_LT(shot.pixelColor(345, 387).lightness(), 50);
}
