// The layout engine's arithmetic, checked against values worked out by hand.
#include "app/layout/Upaint.h"
#include "store/uloc.h"

#include <gtest/gtest.h>

using PaintGeometry::Box;

namespace {

// Forwards its twelve integers unchanged and in the same order to tumisteni::Make, so each case
// row below lists a placement in the order Make takes it.
tumisteni Descriptor(int lm, int lp, int tm, int tp, int kind, int wp, int hp, int rm, int bm, int fixed, int anchor,
                     int shift)
{
    return tumisteni::Make(lm, lp, tm, tp, kind, wp, hp, rm, bm, fixed, anchor, shift);
}

// One row of the table: a label printed when the row fails, the placement, the host's width and
// height, and the box PlaceItem must return as left, top, width, height.
struct PlacementCase {
    const char* what;
    tumisteni placement;
    int W, H;
    Box expected;
};

TEST(PaintPlacement, DescriptorsGiveTheHandWorkedBoxes)
{
    // The two "height half" rows pin the rounding of halves to the even neighbour: 50 % of 601 is
    // 300.5 and gives 300, while 50 % of 603 is 301.5 and gives 302.
    const PlacementCase cases[] = {
        // span 800 x 525: 2 % = 16; top 25 + shift 4; 49 % of 525 = 257.25 -> 257, less the shift
        {"question label", Descriptor(0, 2, 25, 0, 1, 40, 49, 0, 50, 0, 0, 4), 800, 600, {16, 29, 320, 253}},
        // a bottom anchor pins the top and ignores the shift; the fixed height wins
        {"poll button 1", Descriptor(3, 0, 0, 0, 1, 48, 4, 10, 0, 32, 66, 4), 800, 600, {3, 534, 378, 32}},
        // span 785: 50 % = 392.5 goes to the even 392; 48 % = 376.8 -> 377
        {"poll button 6", Descriptor(3, 50, 0, 0, 1, 48, 4, 10, 0, 32, 138, 4), 798, 600, {395, 462, 377, 32}},
        {"daily button", Descriptor(2, 0, 25, 0, 1, 100, 40, 2, 50, 36, 66, 25), 800, 600, {2, 534, 796, 36}},
        {"board tab", Descriptor(3, 0, 2, 0, 100, 100, 100, 1, 43, 0, 0, 0), 800, 600, {3, 2, 796, 555}},
        {"poll text", Descriptor(0, 0, 0, 0, 201, 100, 100, 26, 121, 0, 0, 0), 800, 600, {0, 0, 774, 479}},
        // span 570: 25 % = 142.5 -> 142, + 10 + 3; 50 % = 285 less the shift
        {"top percent", Descriptor(0, 0, 10, 25, 1, 10, 50, 0, 10, 0, 0, 3), 100, 590, {0, 155, 10, 282}},
        // 50 % of 601 = 300.5 -> 300; the box follows the host's size
        {"height half", Descriptor(0, 0, 0, 0, 1, 100, 50, 0, 0, 0, 0, 0), 101, 601, {0, 0, 101, 300}},
        {"height half, taller host", Descriptor(0, 0, 0, 0, 1, 100, 50, 0, 0, 0, 0, 0), 101, 603, {0, 0, 101, 302}},
    };
    // Each row's host size goes in beside its placement, so the same descriptor can give different
    // boxes for different hosts.
    for (const auto& c : cases)
        EXPECT_EQ(PaintGeometry::PlaceItem(c.placement, c.W, c.H), c.expected) << c.what;
}

// The results show the rules. A slot shorter than the current height, or no taller than the
// content, comes back unchanged. A slot as tall as the current one keeps the current top.
// Otherwise the content is centred in the slot.
TEST(PaintPlacement, CentredBoxFollowsItsContent)
{
    struct Case {
        const char* what;
        Box placed;
        // The box's current top and height, and the height of the content it holds.
        int curTop, curHeight, content;
        Box expected;
    };
    // Worked through "room to centre": a slot of 300 at top 10 holding 100 of content gets top 10
    // + (300 − 100) / 2 = 110 and height 100. A slot of 301 leaves 100.5 above, which truncates to
    // 100, so the top is again 110.
    const Case cases[] = {
        {"lower than now", {0, 10, 50, 479}, 0, 500, 100, {0, 10, 50, 479}},
        {"not above the content", {0, 10, 50, 100}, 0, 50, 100, {0, 10, 50, 100}},
        {"room to centre", {0, 10, 50, 300}, 0, 50, 100, {0, 110, 50, 100}},
        {"odd room truncates", {0, 10, 50, 301}, 0, 50, 100, {0, 110, 50, 100}},
        {"same as now", {0, 10, 50, 300}, 7, 300, 100, {0, 7, 50, 300}},
    };
    // The label printed on failure is the case name.
    for (const auto& c : cases)
        EXPECT_EQ(PaintGeometry::CentredBox(c.placed, c.curTop, c.curHeight, c.content), c.expected) << c.what;
}

// At width 796 the cut starts at column 546 on row 0 and, in the last column, ends just above row
// 34. The bottom-left pixel stays inside the region.
TEST(PaintPlacement, NotchCutsTheTopRightCorner)
{
    const QRegion r = PaintGeometry::NotchedRegion(796, 555);
    EXPECT_TRUE(r.contains(QPoint(545, 0)));
    EXPECT_FALSE(r.contains(QPoint(546, 0)));
    EXPECT_FALSE(r.contains(QPoint(795, 33)));
    EXPECT_TRUE(r.contains(QPoint(795, 34)));
    EXPECT_TRUE(r.contains(QPoint(0, 554)));
}

// A 3 x 3 picture whose pixels are named by letters, to read stretched results.
QImage Letters(const char* rows[], int w, int h)
{
    // Each pixel's red channel holds the character code of its letter at full alpha, so Read can
    // turn the picture back into text.
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgba(rows[y][x], 0, 0, 255));
    return img;
}

// Reads a picture back as text, row by row.
QString Read(const QImage& img)
{
    QString s;
    for (int y = 0; y < img.height(); ++y) {
        // Rows are joined by '/', so a 3 x 3 picture reads like "abc/def/ghi".
        if (y)
            s += QLatin1Char('/');
        // A fully transparent pixel reads as '_', which shows where a stretch added pixels that no
        // source pixel filled.
        for (int x = 0; x < img.width(); ++x)
            s += qAlpha(img.pixel(x, y)) ? QChar(qRed(img.pixel(x, y))) : QChar('_');
    }
    return s;
}

// Stretch adds dx columns and dy rows by repeating the split column and split row. A null source
// gives a null result.
TEST(PaintFrames, StretchRepeatsTheSplitRowAndColumn)
{
    const char* rows[] = {"abc", "def", "ghi"};
    const QImage src = Letters(rows, 3, 3);
    struct Case {
        // dx and dy are the extra width and height. row and column are the split that is repeated.
        int dx, dy, row, column;
        const char* expected;
    };
    // Worked through the first case: with dx 2 and split column 1, "b" appears three times across
    // the row ("abbbc"). With dy 1 and split row 1, "deeef" appears twice.
    const Case cases[] = {
        {2, 1, 1, 1, "abbbc/deeef/deeef/ghhhi"}, {0, 2, 0, 2, "abc/abc/abc/def/ghi"},
        {-4, -1, 1, 1, "abc/def/ghi"},   // smaller targets count as no stretch
        {1, 0, 1, 3, "abc_/def_/ghi_"},  // not wider than the split: rows copied as they are
        {0, 1, 5, 0, "abc/def/ghi/___"}, // a split below the picture stretches no row
    };
    // On failure the message prints the growth and the split.
    for (const auto& c : cases)
        EXPECT_EQ(Read(PaintGeometry::Stretch(src, c.dx, c.dy, c.row, c.column)), QString::fromLatin1(c.expected))
            << c.dx << "," << c.dy << " split " << c.row << "," << c.column;
    // A null picture passes straight through as null.
    EXPECT_TRUE(PaintGeometry::Stretch(QImage(), 1, 1, 0, 0).isNull());
}

// FitFrame sizes a picture to a target. Where the target is larger it repeats the split row and
// column. Where it is smaller it keeps pixels from both far ends and drops pixels from the middle.
TEST(PaintFrames, SmallerTargetsKeepTheFarEdges)
{
    const char* rows[] = {"abcde", "fghij", "klmno", "pqrst", "uvwxy"};
    const QImage src = Letters(rows, 5, 5);
    struct Case {
        int width, height, row, column;
        const char* expected;
    };
    // Worked through 3 x 3 from 5 x 5 with split 2: columns a, b come from the head and e from the
    // far end, and rows are kept the same way. At 7 wide, column c is repeated twice more
    // ("abcccde") while the height still shrinks.
    const Case cases[] = {
        {5, 4, 2, 2, "abcde/fghij/pqrst/uvwxy"}, // the rows after the split go first
        {3, 3, 2, 2, "abe/fgj/uvy"},             // shorter than the head: half from each end
        {2, 2, 2, 2, "ae/uy"},
        {7, 3, 2, 2, "abcccde/fghhhij/uvwwwxy"}, // narrower one way, stretched the other
        {5, 3, 4, 0, "abcde/fghij/uvwxy"},       // a split at the last row
        {5, 5, 2, 2, "abcde/fghij/klmno/pqrst/uvwxy"},
    };
    // On failure the message prints the target size and the split.
    for (const auto& c : cases)
        EXPECT_EQ(Read(PaintGeometry::FitFrame(src, QSize(c.width, c.height), c.row, c.column)),
                  QString::fromLatin1(c.expected))
            << c.width << "x" << c.height << " split " << c.row << "," << c.column;
}

// Style 1 picks a different picture and row split at height 80 than at 79. Styles 3 and 4 share
// one picture and split at any height. Only style 1 is drawn over a background.
TEST(PaintFrames, StyleChoosesFileAndSplits)
{
    struct Case {
        int style, height;
        const char* file;
        int row, column;
        bool overBackground;
    };
    // Each row gives a style, a height, and the picture name, splits and background flag that
    // FrameFor must return for them.
    const Case cases[] = {
        {1, 80, "images/border/programdesign-10.png", 27, 15, true},
        {1, 79, "images/border/programdesign-12.png", 39, 15, true},
        {2, 300, "images/border/programdesign-05.png", 28, 160, false},
        {3, 300, "images/border/programDesign-white.png", 20, 10, false},
        {4, 20, "images/border/programDesign-white.png", 20, 10, false},
        {5, 300, "images/border/programdesign-10_tree.png", 20, 35, false},
    };
    for (const auto& c : cases) {
        // The choice bundles the file name, both splits and the background flag.
        const auto choice = PaintGeometry::FrameFor(c.style, c.height);
        EXPECT_EQ(choice.File, QString::fromLatin1(c.file)) << c.style;
        EXPECT_EQ(choice.RowSplit, c.row) << c.style;
        EXPECT_EQ(choice.ColumnSplit, c.column) << c.style;
        EXPECT_EQ(choice.OverBackground, c.overBackground) << c.style;
    }
}

// Source picture 12 x 22, target 30 x 40. The 18 extra columns and 18 extra rows repeat source
// column 10 and source row 20.
TEST(PaintFrames, ComposedFrameLiesOverTheRightBackground)
{
    // A 12 x 22 frame, blue, see-through at the top left, green where the
    // white-box frame splits (row 20, column 10).
    QImage frame(12, 22, QImage::Format_ARGB32);
    frame.fill(qRgba(0, 0, 255, 255));
    frame.setPixel(0, 0, qRgba(0, 0, 0, 0));
    frame.setPixel(10, 20, qRgba(0, 255, 0, 255));
    // For style 3 with no background, the work-area colour shows wherever the frame is
    // see-through.
    const QImage boxes = PaintGeometry::ComposeFrame(3, QSize(30, 40), frame, QImage());
    EXPECT_EQ(boxes.pixelColor(0, 0), QColor(0x50, 0x4A, 0x4B)); // the work area, $4B4A50
    // Worked: the split pixel fills target columns 10–28 and rows 20–38, so both (20, 30) and (28,
    // 38) are green.
    EXPECT_EQ(boxes.pixelColor(20, 30), QColor(0, 255, 0));      // the split pixel, repeated
    EXPECT_EQ(boxes.pixelColor(28, 38), QColor(0, 255, 0));
    // Source column 11 and row 21 land at 29 and 39, the target's last column and row.
    EXPECT_EQ(boxes.pixelColor(29, 39), QColor(0, 0, 255)); // the corner moved to the corner
    EXPECT_EQ(boxes.pixelColor(9, 39), QColor(0, 0, 255));

    QImage background(30, 40, QImage::Format_ARGB32);
    background.fill(QColor(10, 20, 30));
    // Style 1 lays the frame over the background it is given, so the frame's see-through pixel
    // shows that background's colour.
    const QImage slide = PaintGeometry::ComposeFrame(1, QSize(30, 40), frame, background);
    EXPECT_EQ(slide.pixelColor(0, 0), QColor(10, 20, 30));

    // No picture: a plain white box with a border, on the work area.
    const QImage plain = PaintGeometry::ComposeFrame(4, QSize(40, 30), QImage(), QImage());
    // With no picture at all, style 4 still gives a white box on the work-area colour.
    EXPECT_EQ(plain.pixelColor(20, 15), QColor(Qt::white));
    EXPECT_EQ(plain.pixelColor(0, 0), QColor(0x50, 0x4A, 0x4B));
}

// The slide boxes are derived from the margins. At client 1000 x 700 the slide loses 50 on each
// side (1000 − 900) and 62 above plus 42 below (700 − 596). The true flag moves only x, to -15000.
TEST(PaintSlides, SlidesFillTheSpaceBetweenTheMargins)
{
    const QSize client(1000, 700);
    EXPECT_EQ(PaintGeometry::FullSlide(client, kSmallMetrics, false), QRect(50, 62, 900, 596));
    EXPECT_EQ(PaintGeometry::FullSlide(client, kSmallMetrics, true), QRect(-15000, 62, 900, 596));
    // With the large metrics at 1200 x 800: 160 of width is split as 80 on each side, and 154 of
    // height as 82 above and 72 below.
    EXPECT_EQ(PaintGeometry::FullSlide(QSize(1200, 800), kLargeMetrics, false), QRect(80, 82, 1040, 646));

    // 700 - (2 x (66 + 20) + 42 + 62) = 424 for the open slide
    const QVector<QRect> two = PaintGeometry::OpenDatabaseSlides(client, kSmallMetrics, 2, false);
    EXPECT_EQ(two, (QVector<QRect>{{50, 62, 900, 66}, {50, 148, 900, 424}, {50, 592, 900, 66}}));
    // With 3 the open slide is the third of the three rather than the second, and the true flag
    // moves only the open slide's x.
    const QVector<QRect> three = PaintGeometry::OpenDatabaseSlides(client, kSmallMetrics, 3, true);
    EXPECT_EQ(three, (QVector<QRect>{{50, 62, 900, 66}, {50, 148, 900, 66}, {-15000, 234, 900, 424}}));
}

TEST(PaintSlides, BoardAndLearningPlacesInsideTheSlide)
{
    // The work form is inset 20 on the left and 25 on the right (900 − 855 = 45), and 45 at the
    // top and 20 at the bottom (596 − 531 = 65).
    EXPECT_EQ(PaintGeometry::StartBoardWorkForm(QSize(900, 596)), QRect(20, 45, 855, 531));
    // (593 - 30 - 45 - 20) / 4 = 124.5 -> 124
    const QVector<QRect> buttons = PaintGeometry::StartBoardButtons(QSize(900, 593), 150);
    // Buttons sit 10 apart: 45, 45 + 124 + 10 = 179, 313, 447. Three gaps of 10 are the 30 taken
    // from the height.
    EXPECT_EQ(buttons,
              (QVector<QRect>{{25, 45, 150, 124}, {25, 179, 150, 124}, {25, 313, 150, 124}, {25, 447, 150, 124}}));
    // The learning form is inset 40 on each side. Its bottom at 45 + 451 = 496 leaves room for the
    // bar below.
    EXPECT_EQ(PaintGeometry::LearningWorkForm(QSize(900, 596)), QRect(40, 45, 820, 451));
    // The bar keeps the form's columns and ends 20 above the slide's bottom (532 + 44 = 576 = 596
    // − 20).
    EXPECT_EQ(PaintGeometry::LearningBar(QSize(900, 596), 44), QRect(40, 532, 820, 44));
}

// Widths up to 770 give the short caption. From 771 on, "To Daily training " is put in front.
// Interval 0 reads "Now" and 1 reads "tomorrow". Button 3 always reads "Repeat now".
TEST(PaintTexts, GradeCaptionsByIntervalAndWidth)
{
    struct Case {
        int button, days, width;
        const char* expected;
    };
    const Case cases[] = {
        {1, 0, 770, "Now"},         {1, 1, 771, "To Daily training tomorrow"},
        {2, 2, 770, "in 2 days"},   {2, 5, 800, "To Daily training in 5 days"},
        {1, 6, 500, "in 6 days"},   {2, 128, 1024, "To Daily training in 128 days"},
        {3, 4, 1000, "Repeat now"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PaintGeometry::GradeCaption(c.button, c.days, c.width), QString::fromLatin1(c.expected)) << c.days;
}

// Only a count of exactly 1 takes the singular. Zero is plural. The fixed tail starts with a '\r'
// line break.
TEST(PaintTexts, DueCountTextNamesTheCount)
{
    const QString tail = QStringLiteral("\rplanned in Daily training repetition on today.");
    EXPECT_EQ(DueCountText(0), QStringLiteral("0 flashcards") + tail);
    EXPECT_EQ(DueCountText(1), QStringLiteral("1 flashcard") + tail);
    EXPECT_EQ(DueCountText(4), QStringLiteral("4 flashcards") + tail);
    EXPECT_EQ(DueCountText(250), QStringLiteral("250 flashcards") + tail);
}

TEST(PaintTexts, PictureNamesOfButtonsAndIcons)
{
    // Buttons 1 and 2 are both green, and button 4 is yellow. States 1 to 4 pick release, push,
    // mouse and disabled.
    EXPECT_EQ(PaintGeometry::StartButtonFile(1, 1), QStringLiteral("images/border/programdesign_green_release.png"));
    EXPECT_EQ(PaintGeometry::StartButtonFile(2, 2), QStringLiteral("images/border/programdesign_green_push.png"));
    EXPECT_EQ(PaintGeometry::StartButtonFile(1, 4), QStringLiteral("images/border/programdesign_green_disabled.png"));
    EXPECT_EQ(PaintGeometry::StartButtonFile(4, 3), QStringLiteral("images/border/programdesign_yellow_mouse.png"));

    struct Case {
        int icon, state, mode;
        bool back, blank;
        const char* file;
    };
    // The cases show that back with state 2 gives the disabled picture, and blank turns the mouse
    // picture into the release one. Icon 3 names "bt" in mode 1 but "search" in mode 4.
    const Case cases[] = {
        {1, 1, 2, false, false, "arrow_left_release.png"}, {1, 2, 2, true, false, "arrow_left_disabled.png"},
        {2, 3, 2, false, false, "setup_mouse.png"},        {3, 2, 1, false, false, "bt_push.png"},
        {3, 1, 4, false, false, "search_release.png"},     {4, 3, 2, false, true, "ico_none_release.png"},
        {4, 3, 2, false, false, "ico_none_mouse.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PaintGeometry::NavigationIconFile(c.icon, c.state, c.mode, c.back, c.blank),
                  QStringLiteral("images/border/") + QString::fromLatin1(c.file));
}

// The grade buttons name the interval of their grade.
struct CaptionCase {
    int button;
    int interval;
    int width;
    const char* expected;
    // Google Test prints a parameter through PrintTo, so a failing instance is shown by its
    // expected caption rather than as raw bytes.
    friend void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.expected; }
};

// An empty fixture. Each instance gets its CaptionCase from GetParam().
class GradeCaptions : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(GradeCaptions, NameTheIntervalOfTheGrade)
{
    // GetParam() returns the same case each time, so the three fields come from one row.
    EXPECT_EQ(PaintGeometry::GradeCaption(GetParam().button, GetParam().interval, GetParam().width),
              GetParam().expected);
}

// Besides the width threshold, these cover a narrow 600 host, a 364-day interval, the prefix in
// front of "Now", and button 3 ignoring both interval and width.
INSTANTIATE_TEST_SUITE_P(Engine, GradeCaptions,
                         ::testing::Values(CaptionCase{1, 0, 770, "Now"}, CaptionCase{2, 1, 770, "tomorrow"},
                                           CaptionCase{1, 2, 600, "in 2 days"}, CaptionCase{2, 5, 770, "in 5 days"},
                                           CaptionCase{1, 6, 770, "in 6 days"}, CaptionCase{2, 364, 770, "in 364 days"},
                                           CaptionCase{1, 19, 771, "To Daily training in 19 days"},
                                           CaptionCase{2, 0, 1200, "To Daily training Now"},
                                           CaptionCase{1, 3, 771, "To Daily training in 3 days"},
                                           CaptionCase{3, 7, 1200, "Repeat now"},
                                           CaptionCase{3, 0, 500, "Repeat now"}));

} // namespace
