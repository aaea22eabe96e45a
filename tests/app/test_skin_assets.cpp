// The committed skin holds every picture the engine and the boxes read, at the
// sizes their stretching and placing rely on.
#include "app/UBoxVocabulary.h"
#include "app/Upaint.h"

#include "common/Paths.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

namespace {

QString AssetsDir() { return QDir::cleanPath(QStringLiteral(MQ_FIXTURES_DIR "/../../assets")); }

// A missing or unreadable file gives a null image, which each test checks first.
QImage Asset(const QString& relative) { return QImage(mq::ResolveIn(AssetsDir(), relative)); }

TEST(SkinAssets, FramesAreLargerThanTheirSplits)
{
    // For frame styles 1 to 5, at a collapsed height of 66 and a tall 300, the chosen frame must
    // load, keep pixels on both sides of its row and column split, and carry alpha.
    for (int style = 1; style <= 5; ++style) {
        for (int height : {66, 300}) {
            const auto choice = PaintGeometry::FrameFor(style, height);
            const QImage img = Asset(choice.File);
            ASSERT_FALSE(img.isNull()) << qPrintable(choice.File);
            EXPECT_GT(img.height(), choice.RowSplit) << qPrintable(choice.File);
            EXPECT_GT(img.width(), choice.ColumnSplit) << qPrintable(choice.File);
            EXPECT_TRUE(img.hasAlphaChannel()) << qPrintable(choice.File);
        }
    }
    // The collapsed slide is exactly as high as its frame, so nothing repeats.
    EXPECT_EQ(Asset(PaintGeometry::FrameFor(1, 66).File).height(), 66);
}

TEST(SkinAssets, ButtonsIconsAndSpeakersExist)
{
    // Each of the 4 start buttons in each of 4 states is a 66 by 66 picture.
    for (int button = 1; button <= 4; ++button)
        for (int state = 1; state <= 4; ++state) {
            const QImage img = Asset(PaintGeometry::StartButtonFile(button, state));
            ASSERT_FALSE(img.isNull()) << button << "/" << state;
            EXPECT_EQ(img.size(), QSize(66, 66));
        }
    // Every navigation icon combination, 4 icons by 3 states by 2 modes, back or not, blank or
    // not, 96 files in all, must load.
    for (int icon = 1; icon <= 4; ++icon)
        for (int state = 1; state <= 3; ++state)
            for (int mode : {1, 2})
                for (bool back : {false, true})
                    for (bool blank : {false, true})
                        EXPECT_FALSE(Asset(PaintGeometry::NavigationIconFile(icon, state, mode, back, blank)).isNull())
                            << qPrintable(PaintGeometry::NavigationIconFile(icon, state, mode, back, blank));
    // Both speaker pictures and the ground picture must load.
    EXPECT_FALSE(Asset(BoxGeometry::SpeakerFile(true)).isNull());
    EXPECT_FALSE(Asset(BoxGeometry::SpeakerFile(false)).isNull());
    EXPECT_FALSE(Asset(QStringLiteral("images/border/backGround.png")).isNull());
}

} // namespace
