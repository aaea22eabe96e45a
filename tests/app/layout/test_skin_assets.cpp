// The committed skin holds every picture the engine and the boxes read, at the
// sizes their stretching and placing rely on.
#include "app/layout/UBoxVocabulary.h"
#include "app/layout/Upaint.h"

#include "common/Paths.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

namespace {

QString AssetsDir() { return QDir::cleanPath(QStringLiteral(MQ_FIXTURES_DIR "/../../assets")); }

QImage Asset(const QString& relative) { return QImage(mq::ResolveIn(AssetsDir(), relative)); }

TEST(SkinAssets, FramesAreLargerThanTheirSplits)
{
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

// Every size the layout engine frames with a picture, down to what a window at
// its minimum size (or a collapsed slide squeezed further) gives, keeps the
// picture's four edges.
TEST(SkinAssets, FramesKeepTheirEdgesAtEverySize)
{
    for (int style = 1; style <= 5; ++style) {
        for (int height : {5, 12, 24, 44, 45, 65, 66, 79, 80, 99, 100, 300}) {
            const auto choice = PaintGeometry::FrameFor(style, height);
            const QImage picture = Asset(choice.File);
            ASSERT_FALSE(picture.isNull());
            // Each edge's middle pixel as the picture draws it at its own size.
            const QImage own = PaintGeometry::ComposeFrame(style, picture.size(), picture, QImage());
            const QPoint ownEdges[] = {{own.width() / 2, 0},
                                       {own.width() / 2, own.height() - 1},
                                       {0, own.height() / 2},
                                       {own.width() - 1, own.height() / 2}};
            for (int width : {12, 24, 45, 150, 199, 600}) {
                const QImage out = PaintGeometry::ComposeFrame(style, QSize(width, height), picture, QImage());
                ASSERT_EQ(out.size(), QSize(width, height));
                const QPoint edges[] = {{width / 2, 0},
                                        {width / 2, height - 1},
                                        {0, height / 2},
                                        {width - 1, height / 2}};
                const char* names[] = {"top", "bottom", "left", "right"};
                for (int e = 0; e < 4; ++e) {
                    // Where two corners meet the middle of an edge is a corner.
                    if ((e < 2 ? width : height) < 24)
                        continue;
                    EXPECT_EQ(out.pixel(edges[e]), own.pixel(ownEdges[e]))
                        << "style " << style << " " << width << "x" << height << " " << names[e];
                }
            }
        }
    }
}

TEST(SkinAssets, ButtonsIconsAndSpeakersExist)
{
    for (int button = 1; button <= 4; ++button)
        for (int state = 1; state <= 4; ++state) {
            const QImage img = Asset(PaintGeometry::StartButtonFile(button, state));
            ASSERT_FALSE(img.isNull()) << button << "/" << state;
            EXPECT_EQ(img.size(), QSize(66, 66));
        }
    for (int icon = 1; icon <= 4; ++icon)
        for (int state = 1; state <= 3; ++state)
            for (int mode : {1, 2})
                for (bool back : {false, true})
                    for (bool blank : {false, true})
                        EXPECT_FALSE(Asset(PaintGeometry::NavigationIconFile(icon, state, mode, back, blank)).isNull())
                            << qPrintable(PaintGeometry::NavigationIconFile(icon, state, mode, back, blank));
    EXPECT_FALSE(Asset(BoxGeometry::SpeakerFile(true)).isNull());
    EXPECT_FALSE(Asset(BoxGeometry::SpeakerFile(false)).isNull());
    EXPECT_FALSE(Asset(QStringLiteral("images/border/backGround.png")).isNull());
}

} // namespace
