#include "app/imports/ImportPictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <utility>

namespace {

// Light things on the board's dark ground: a white sheet, grey rulings, the
// marked block in a pale blue with a strong blue edge, as editors mark text.
const QColor kDesk(0xDA, 0xDA, 0xE4);
const QColor kFrame(0x9A, 0x9A, 0xC0);
const QColor kGrid(0xD4, 0xD4, 0xDE);
const QColor kHeader(0xEE, 0xEE, 0xF3);
const QColor kHeaderMarked(0xCC, 0xDB, 0xF1);
const QColor kHeaderInk(0x55, 0x55, 0x6A);
const QColor kInk(0x22, 0x22, 0x33);
const QColor kMarked(0xBF, 0xD7, 0xF6);
const QColor kMarkEdge(0x2E, 0x6C, 0xD1);
const QColor kFormatMark(0x7A, 0x8C, 0xB8);
const QColor kFiller(0xD2, 0xD2, 0xDC);

// Question and answer words, the kind a user copies to make cards.
using Pair = std::pair<const char16_t*, const char16_t*>;
constexpr std::array<Pair, 5> kCellPairs{
    {{u"dog", u"Hund"}, {u"cat", u"Katze"}, {u"house", u"Haus"}, {u"tree", u"Baum"}, {u"water", u"Wasser"}}};
constexpr std::array<Pair, 5> kLinePairs{
    {{u"kitchen", u"Küche"}, {u"window", u"Fenster"}, {u"door", u"Tür"}, {u"table", u"Tisch"}, {u"chair", u"Stuhl"}}};

QString Text(const char16_t* text) { return QString::fromUtf16(text); }

QFont PictureFont(bool bold = false)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(12);
    font.setBold(bold);
    return font;
}

// A transparent canvas of the picture's logical size, sharp on the screen.
QPixmap Canvas(QSize size, qreal devicePixelRatio)
{
    QPixmap picture(size * devicePixelRatio);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);
    return picture;
}

QPainterPath Outline(QSize size)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 5, 5);
    return path;
}

void DrawKey(QPainter& p, const QRectF& key, const QString& label)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x50, 0x50, 0x70, 110));
    p.drawRoundedRect(key.translated(1, 2), 4, 4);
    p.setPen(QPen(kFrame, 1));
    p.setBrush(QColor(0xFA, 0xFA, 0xFC));
    p.drawRoundedRect(key, 4, 4);
    p.setPen(kInk);
    p.setFont(PictureFont(true));
    p.drawText(key.adjusted(0, -1, 0, -1), Qt::AlignCenter, label);
}

// "Ctrl + C" as two keys, ending at the given corner: what to press once the
// block is marked.
void DrawCopyKeys(QPainter& p, QPointF bottomRight)
{
    const qreal height = 22;
    const QRectF c(bottomRight.x() - 22, bottomRight.y() - height, 22, height);
    const QRectF plus(c.left() - 14, c.top(), 14, height);
    const QRectF ctrl(plus.left() - 36, c.top(), 36, height);
    DrawKey(p, ctrl, QStringLiteral("Ctrl"));
    p.setPen(kInk);
    p.drawText(plus, Qt::AlignCenter, QStringLiteral("+"));
    DrawKey(p, c, QStringLiteral("C"));
}

void DrawFrame(QPainter& p, QSize size)
{
    p.setClipping(false);
    p.setPen(QPen(kFrame, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(Outline(size));
}

} // namespace

QPixmap SpreadsheetPicture(qreal devicePixelRatio)
{
    const QSize size = kSpreadsheetPictureSize;
    QPixmap picture = Canvas(size, devicePixelRatio);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipPath(Outline(size));
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);

    // Row numbers down the left, column letters along the top, as in any sheet.
    const qreal rowHeader = 26;
    const qreal columnHeader = 20;
    const qreal rowHeight = 20;
    const std::array<qreal, 3> columnLeft{rowHeader, rowHeader + 92, rowHeader + 184};
    const qreal right = size.width();
    const int rows = int((size.height() - columnHeader) / rowHeight) + 1;
    const int marked = int(kCellPairs.size());
    auto cell = [&](int column, int row) {
        const qreal left = columnLeft[std::size_t(column)];
        const qreal width = (column + 1 < int(columnLeft.size()) ? columnLeft[std::size_t(column) + 1] : right) - left;
        return QRectF(left, columnHeader + row * rowHeight, width, rowHeight);
    };

    p.fillRect(QRectF(0, 0, right, columnHeader), kHeader);
    p.fillRect(QRectF(0, 0, rowHeader, size.height()), kHeader);
    p.fillRect(QRectF(columnLeft[0], 0, columnLeft[2] - columnLeft[0], columnHeader), kHeaderMarked);
    p.fillRect(QRectF(0, columnHeader, rowHeader, marked * rowHeight), kHeaderMarked);
    const QRectF block = cell(0, 0).united(cell(1, marked - 1));
    p.fillRect(block, kMarked);
    // The cell the marking started from stays white, as sheets show it.
    p.fillRect(cell(0, 0), Qt::white);

    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(kGrid, 1));
    for (int row = 0; row < rows; ++row)
        p.drawLine(QPointF(0, columnHeader + row * rowHeight), QPointF(right, columnHeader + row * rowHeight));
    for (qreal left : columnLeft)
        p.drawLine(QPointF(left, 0), QPointF(left, size.height()));

    p.setFont(PictureFont());
    p.setPen(kHeaderInk);
    const char16_t* letters[] = {u"A", u"B", u"C"};
    for (int column = 0; column < 3; ++column)
        p.drawText(QRectF(columnLeft[std::size_t(column)], 0, cell(column, 0).width(), columnHeader), Qt::AlignCenter,
                   Text(letters[column]));
    for (int row = 0; row < rows; ++row)
        p.drawText(QRectF(0, columnHeader + row * rowHeight, rowHeader, rowHeight), Qt::AlignCenter,
                   QString::number(row + 1));
    p.setPen(kInk);
    for (int row = 0; row < marked; ++row) {
        p.drawText(cell(0, row).adjusted(6, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   Text(kCellPairs[std::size_t(row)].first));
        p.drawText(cell(1, row).adjusted(6, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   Text(kCellPairs[std::size_t(row)].second));
    }

    // The marked block's edge and the small square at its corner.
    p.setPen(QPen(kMarkEdge, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(block.adjusted(0, 0, -1, -1));
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(kMarkEdge);
    p.drawRect(QRectF(block.right() - 4, block.bottom() - 4, 6, 6));

    p.setRenderHint(QPainter::Antialiasing);
    DrawCopyKeys(p, QPointF(size.width() - 10, size.height() - 6));
    DrawFrame(p, size);
    return picture;
}

QPixmap DocumentPicture(qreal devicePixelRatio)
{
    const QSize size = kDocumentPictureSize;
    QPixmap picture = Canvas(size, devicePixelRatio);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipPath(Outline(size));
    p.fillRect(QRect(QPoint(0, 0), size), kDesk);

    // A page running on below the picture's foot, with a shadow on the desk.
    const QRectF page(18, 10, size.width() - 36, size.height());
    p.fillRect(page.translated(2, 2), QColor(0x80, 0x80, 0x98, 90));
    p.fillRect(page, Qt::white);

    const qreal left = page.left() + 20;
    const qreal tabStop = left + 86;
    const qreal lineHeight = 19;
    p.setPen(kInk);
    p.setFont(PictureFont(true));
    p.drawText(QRectF(left, page.top() + 8, page.width() - 40, lineHeight), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Unit 3: At home"));

    // The marked lines: each word, a tab, its translation. The highlight runs
    // to the end of each line and takes the line's end with it.
    const QFont font = PictureFont();
    const QFontMetricsF metrics(font);
    p.setFont(font);
    // Whole pixels, so that the highlights of neighbouring lines meet.
    const qreal firstTop = page.top() + 8 + 30;
    for (std::size_t i = 0; i < kLinePairs.size(); ++i) {
        const QRectF line(left, firstTop + qreal(i) * lineHeight, page.right() - 20 - left, lineHeight);
        const QString word = Text(kLinePairs[i].first);
        const QString translation = Text(kLinePairs[i].second);
        const qreal end = std::ceil(tabStop + metrics.horizontalAdvance(translation) + 6);
        p.fillRect(QRectF(line.left() - 2, line.top(), end - line.left() + 2, line.height()), kMarked);
        p.setPen(kInk);
        p.drawText(line, Qt::AlignVCenter | Qt::AlignLeft, word);
        p.drawText(line.adjusted(tabStop - left, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, translation);
        // The tab shown as an arrow, the way editors show hidden characters.
        const qreal from = left + metrics.horizontalAdvance(word) + 5;
        const qreal to = tabStop - 5;
        const qreal y = line.center().y() + 0.5;
        p.setPen(QPen(kFormatMark, 1.2));
        p.drawLine(QPointF(from, y), QPointF(to, y));
        p.drawLine(QPointF(to - 4, y - 3), QPointF(to, y));
        p.drawLine(QPointF(to - 4, y + 3), QPointF(to, y));
    }

    // Ordinary text under the list, not marked.
    const qreal restTop = firstTop + qreal(kLinePairs.size()) * lineHeight + 6;
    const std::array<qreal, 2> restWidths{page.width() - 40, page.width() - 130};
    for (std::size_t i = 0; i < restWidths.size(); ++i)
        p.fillRect(QRectF(left, restTop + qreal(i) * 11, restWidths[i], 4), kFiller);

    DrawCopyKeys(p, QPointF(size.width() - 10, size.height() - 6));
    DrawFrame(p, size);
    return picture;
}
