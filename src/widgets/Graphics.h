#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>

// Colours and fonts as the program stores them in its files: colours are
// 0x00BBGGRR values, fonts a name, character set, colour, size and style bits.
namespace mq {

using TColor = std::int32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clNone = 0x1FFFFFFF;
// System colours: the top byte set, the low byte the index into the system table.
constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000Fu);
constexpr TColor clBtnShadow = static_cast<TColor>(0xFF000010u);

// A colour value as Qt draws it. System colours (top byte 0xFF) come from one
// fixed table; "no colour" and unknown values give an invalid QColor.
QColor ColorToQColor(TColor color);

enum FontStyle : int { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
constexpr int DEFAULT_CHARSET = 1;

struct TFont {
    QString Name = QStringLiteral("Tahoma");
    int CharSet = DEFAULT_CHARSET;
    TColor Color = clBlack;
    int Size = 8;  // points
    int Style = 0; // FontStyle bits

    // The font Qt draws with; a face Debian lacks is substituted by Qt while
    // the name stays as stored.
    QFont toQFont() const;
    bool operator==(const TFont&) const = default;
};

} // namespace mq
