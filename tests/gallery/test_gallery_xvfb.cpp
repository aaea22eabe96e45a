// The widget gallery shot on a real X server: the shaped buttons and the hint
// balloon, as docs/screens shows them. MQ_SCREENS_DIR keeps the pictures in a
// folder of one's choice (docs/screens).
#include "support/Xvfb.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(GalleryScreens, ShapesPageShowsEveryKindAndTheBalloon)
{
    mqtest::XvfbServer server;
    if (server.display().isEmpty())
        GTEST_SKIP() << "Xvfb missing";
    QTemporaryDir temp;
    QString out = qEnvironmentVariable("MQ_SCREENS_DIR");
    if (out.isEmpty())
        out = temp.path();
    QProcess gallery;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), server.display());
    // The keyboard library under Qt's X11 window system copies a string that
    // is not terminated (with its length): not a fault, but strict checks stop it.
    if (env.contains(QStringLiteral("ASAN_OPTIONS")))
        env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":strict_string_checks=0"));
    gallery.setProcessEnvironment(env);
    gallery.setProcessChannelMode(QProcess::MergedChannels);
    gallery.start(QStringLiteral(MQ_GALLERY), {QStringLiteral("--shot"), out, QStringLiteral("shapes")});
    const bool finished = gallery.waitForFinished(60000);
    const QByteArray log = gallery.readAll();
    ASSERT_TRUE(finished) << log.constData();
    ASSERT_EQ(gallery.exitCode(), 0) << log.constData();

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
