// The widget gallery on a real X server: it shows every page and saves its
// screenshot. MQ_SCREENS_DIR keeps the picture (docs/screens/widgets.png).
#include "support/Xvfb.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(XvfbGallery, ShowsEveryPageAndSavesItsScreenshot)
{
    mqtest::XvfbServer server;
    if (server.display().isEmpty())
        GTEST_SKIP() << "Xvfb missing";
    QTemporaryDir temp;
    QString out = qEnvironmentVariable("MQ_SCREENS_DIR");
    if (out.isEmpty())
        out = temp.path();
    QDir().mkpath(out);
    const QString file = out + QStringLiteral("/widgets.png");
    QFile::remove(file);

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
    gallery.start(QStringLiteral(MQ_GALLERY_PROGRAM), {QStringLiteral("--shot"), file});
    const bool finished = gallery.waitForFinished(60000);
    const QByteArray log = gallery.readAll();
    ASSERT_TRUE(finished) << log.constData();
    EXPECT_EQ(gallery.exitCode(), 0) << log.constData();

    const QImage shot(file);
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(shot.width(), 600);
    EXPECT_GT(shot.height(), 400);
    // The dark ground of the window, and the controls drawn on it in many colours.
    EXPECT_EQ(shot.pixelColor(3, shot.height() - 3), QColor(0x4b, 0x4a, 0x50));
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 7)
        for (int x = 0; x < shot.width(); x += 7)
            colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 200);
}

} // namespace
