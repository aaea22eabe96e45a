/*
 * Tests TALabel's caption markup, in which a bracketed caption is followed by an address and a
 * closing bracket, the caption is drawn and the address is hidden. They also cover wrapping,
 * carriage returns, centring, hit-testing through AddressAt, clicks, the cursor, line height and
 * the pixels actually painted. The fixture gives the plain font and the address font the same face
 * and size. Each expected position is therefore a sum of piece widths measured with the plain
 * font's metrics, and the probe points come from At.
 */
#include "widgets/ALabel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Both fonts of one face and size, so that a width is the same in either;
// expected widths are sums of the widths of the pieces as they are drawn.
struct LabelFixture : ::testing::Test {
    TALabel label;
    int cw = 0; // about one character
    int lh = 0; // one line

    LabelFixture()
    {
        mq::TFont font;
        font.Name = QStringLiteral("DejaVu Sans Mono");
        font.Size = 10;
        label.setFont(font);
        mq::TFont adr = font;
        adr.Color = mq::clBlue;
        adr.Style = mq::fsUnderline;
        label.setAdrFont(adr);
        const QFontMetrics metrics(font.toQFont());
        cw = metrics.horizontalAdvance(QStringLiteral("M"));
        lh = metrics.height();
        // Forty characters by ten lines, so every markup case fits on one line.
        label.resize(40 * cw, 10 * lh);
    }

    // Measures each piece separately and adds them. For example, W({"See ", "this"}) is the
    // advance of "See " plus that of "this", which matches the label drawing link and plain pieces
    // apart.
    int W(std::initializer_list<const char*> pieces) const
    {
        const QFontMetrics metrics(label.Font().toQFont());
        int sum = 0;
        for (const char* piece : pieces)
            sum += metrics.horizontalAdvance(QString::fromUtf8(piece));
        return sum;
    }
    // Half a character into the given piece of a line.
    QPoint At(int x, int line) const { return {x + cw / 2, line * lh + lh / 2}; }
};

// probePiece is a zero-based index into drawn, and a missing address means the probe must find
// nothing.
struct MarkupCase {
    const char* caption;
    std::initializer_list<const char*> drawn; // the pieces drawn, in order
    int probePiece;                           // the pointer goes into this piece
    std::optional<QString> address;
};

TEST_F(LabelFixture, MarkupDrawsLinkCaptionsAndHidesAddresses)
{
    // In "[this]3xSeno]" only "this" is drawn as a link, so probes in "See " or " now" find no
    // address. In "q [x]]y]z]" the doubled bracket draws one bracket, giving caption "x]y" and
    // address "z".
    const MarkupCase cases[] = {
        {"See [this]3xSeno] now", {"See ", "this", " now"}, 1, QStringLiteral("3xSeno")},
        {"See [this]3xSeno] now", {"See ", "this", " now"}, 0, std::nullopt},
        {"See [this]3xSeno] now", {"See ", "this", " now"}, 2, std::nullopt},
        {"a [[b", {"a [b"}, 0, std::nullopt},                  // "[[" is a literal bracket
        {"q [x]]y]z]", {"q ", "x]y"}, 1, QStringLiteral("z")}, // "]]" inside a link
        {"go [open", {"go ", "open"}, 1, std::nullopt},        // no address: nothing to follow
        {"a\nb", {"ab"}, 0, std::nullopt},                     // line feeds never show
    };
    for (const MarkupCase& c : cases) {
        const QString caption = QString::fromUtf8(c.caption);
        SCOPED_TRACE(c.caption);
        label.setCaption(caption);
        int total = 0;
        int probeX = 0;
        int index = 0;
        // probeX is the width of the pieces before the probed one; with probePiece 1 it is W("See
        // ").
        for (const char* piece : c.drawn) {
            if (index++ == c.probePiece)
                probeX = total;
            total += W({piece});
        }
        EXPECT_EQ(label.TextWidth(), total);
        EXPECT_EQ(label.TextHeight(label.width()), lh);
        const QString found = label.AddressAt(At(probeX, 0));
        if (c.address)
            EXPECT_EQ(found, *c.address);
        else
            EXPECT_TRUE(found.isEmpty());
    }
}

TEST_F(LabelFixture, EmptyCaptionHasNoHeight)
{
    label.setCaption(QString());
    EXPECT_EQ(label.TextHeight(100), 0);
    EXPECT_EQ(label.TextWidth(), 0);
}

TEST_F(LabelFixture, WrapCutsBeforeBreakCharacterAndDropsASpace)
{
    // "Hello," fits, "Hello,w" does not.
    label.resize(W({"Hello,"}) + cw / 2, 10 * lh);
    label.setCaption(QStringLiteral("[Hello,world]A]"));
    EXPECT_EQ(label.TextHeight(label.width()), 2 * lh);
    EXPECT_EQ(label.AddressAt(At(W({",worl"}), 1)), QStringLiteral("A"));
    label.setCaption(QStringLiteral("[Hello world]A]"));
    EXPECT_EQ(label.TextHeight(label.width()), 2 * lh);
    EXPECT_EQ(label.AddressAt(At(W({"worl"}), 1)), QStringLiteral("A"));
    EXPECT_TRUE(label.AddressAt(At(W({"world"}), 1)).isEmpty());
}

TEST_F(LabelFixture, CarriageReturnEndsALine)
{
    // Lines ab, cd, an empty one, and ef give four lines, and TextWidth reports the last line. A
    // lone carriage return still counts as only one line.
    label.setCaption(QStringLiteral("ab\rcd\r\ref"));
    EXPECT_EQ(label.TextHeight(label.width()), 4 * lh);
    EXPECT_EQ(label.TextWidth(), W({"ef"})); // the last line
    label.setCaption(QStringLiteral("\r"));
    EXPECT_EQ(label.TextHeight(label.width()), lh);
}

TEST_F(LabelFixture, LinksAreFoundOnEveryLine)
{
    label.setCaption(QStringLiteral("[one]A]\r  [two]B]"));
    EXPECT_EQ(label.AddressAt(At(W({"o"}), 0)), QStringLiteral("A"));
    EXPECT_EQ(label.AddressAt(At(W({"  t"}), 1)), QStringLiteral("B"));
    EXPECT_TRUE(label.AddressAt(At(0, 1)).isEmpty());
    EXPECT_TRUE(label.AddressAt(At(W({"  t"}), 2)).isEmpty()); // below the text
}

TEST_F(LabelFixture, OverlongTextStillEnds)
{
    // Half a character is narrower than any character, so each caption must still finish with at
    // least one line.
    label.resize(cw / 2, 10 * lh);
    for (const char* caption : {"abc", "(verylongword", "x [(y)]z] w"}) {
        label.setCaption(QString::fromUtf8(caption));
        EXPECT_GE(label.TextHeight(label.width()), lh) << caption;
    }
    // A word in parentheses wider than the line is cut by characters.
    label.resize(W({"abcd"}) + cw / 2, 10 * lh);
    label.setCaption(QStringLiteral("(abcdefg)"));
    EXPECT_EQ(label.TextHeight(label.width()), 3 * lh);
}

TEST_F(LabelFixture, CentringMovesLinesAndHitTests)
{
    label.resize(100, 5 * lh);
    label.setCaption(QStringLiteral("[ab]X]"));
    label.setHCentered(true);
    // The label is 100 pixels wide, so the caption starts at half of what is left after "ab".
    const int offset = (100 - W({"ab"})) / 2;
    EXPECT_EQ(label.AddressAt(At(offset, 0)), QStringLiteral("X"));
    EXPECT_TRUE(label.AddressAt(At(offset - cw, 0)).isEmpty());
    // TextWidth counts the centring offset while FitWidth does not.
    EXPECT_EQ(label.TextWidth(), offset + W({"ab"}));
    EXPECT_EQ(label.FitWidth(), W({"ab"})); // an automatic width ignores centring

    label.setVCentered(true); // one line in five: it starts two lines down
    EXPECT_TRUE(label.AddressAt(At(offset, 0)).isEmpty());
    EXPECT_EQ(label.AddressAt(At(offset, 2)), QStringLiteral("X"));

    // A line wider than the label starts at its left edge.
    label.setVCentered(false);
    // Ten characters wide for a twelve-character caption, so the line would overflow either way
    // and starts at x = 0.
    label.resize(W({"abcdefghij"}), 5 * lh);
    label.setCaption(QStringLiteral("[abcdefghijkl]X]"));
    EXPECT_EQ(label.TextWidth(), W({"abcdefghijkl"}));
    EXPECT_EQ(label.AddressAt(At(0, 0)), QStringLiteral("X"));
}

TEST_F(LabelFixture, LeftClickOnALinkReportsItsAddress)
{
    QStringList reported;
    label.OnAddress = [&](const QString& adr) { reported << adr; };
    label.setCaption(QStringLiteral("See [this]3xSeno] now"));
    const auto release = [&](QPoint p, Qt::MouseButton button) {
        QMouseEvent event(QEvent::MouseButtonRelease, QPointF(p), label.mapToGlobal(QPointF(p)), button, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&label, &event);
    };
    // A right click on the link and a left click beside it must report nothing; only the third
    // release reports.
    release(At(W({"See "}), 0), Qt::RightButton);
    release(At(0, 0), Qt::LeftButton);
    release(At(W({"See "}), 0), Qt::LeftButton);
    EXPECT_EQ(reported, QStringList{QStringLiteral("3xSeno")});
}

TEST_F(LabelFixture, CursorShowsALinkUnderThePointer)
{
    label.setCaption(QStringLiteral("See [this]3xSeno] now"));
    const auto move = [&](QPoint p) {
        QMouseEvent event(QEvent::MouseMove, QPointF(p), label.mapToGlobal(QPointF(p)), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&label, &event);
        return label.cursor().shape();
    };
    EXPECT_EQ(move(At(W({"See "}), 0)), Qt::PointingHandCursor);
    EXPECT_EQ(move(At(0, 0)), Qt::ArrowCursor);
}

TEST_F(LabelFixture, MixedLineTakesTheLargerFontsHeight)
{
    // The address font grows to 20 while the plain font stays at 10; a line holding both takes the
    // taller height.
    mq::TFont big = label.AdrFont();
    big.Size = 20;
    label.setAdrFont(big);
    const int bigHeight = QFontMetrics(big.toQFont()).height();
    label.setCaption(QStringLiteral("small [big]x]"));
    EXPECT_EQ(label.TextHeight(label.width()), bigHeight);
    label.setCaption(QStringLiteral("small"));
    EXPECT_EQ(label.TextHeight(label.width()), lh);
}

} // namespace

namespace {

TEST_F(LabelFixture, DrawsPlainAndLinkTextButNeverTheAddress)
{
    // The last check treats any non-white pixel as drawing, so blank parts of the grab have to
    // come out white.
    label.setColor(mq::clWhite);
    label.setCaption(QStringLiteral("ab [cd]xxxx] ef"));
    // The width leaves room for the address after "ab cd ef", where nothing may be painted.
    label.resize(W({"ab cd ef xxxx"}), lh);
    const QImage image = label.grab().toImage();
    // Returns true as soon as any pixel in columns from up to to passes the test.
    const auto columns = [&](int from, int to, auto&& test) {
        for (int x = from; x < to; ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (test(image.pixelColor(x, y)))
                    return true;
            }
        }
        return false;
    };
    // Loose thresholds so anti-aliased edges still count as blue link text or dark plain text.
    const auto blue = [](QColor c) { return c.blue() > 150 && c.red() < 100 && c.green() < 100; };
    const auto dark = [](QColor c) { return c.red() < 100 && c.green() < 100 && c.blue() < 100; };
    const auto notWhite = [](QColor c) { return c != QColor(Qt::white); };
    EXPECT_TRUE(columns(0, W({"ab"}), dark));
    EXPECT_FALSE(columns(0, W({"ab"}), blue));
    EXPECT_TRUE(columns(W({"ab "}), W({"ab cd"}), blue));
    EXPECT_TRUE(columns(W({"ab cd "}), W({"ab cd ef"}), dark));
    EXPECT_FALSE(columns(W({"ab cd ef"}) + 1, image.width(), notWhite)); // no address drawn
}

} // namespace
