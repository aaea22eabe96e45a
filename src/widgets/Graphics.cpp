/*
 * Converts the skin's packed colour values into Qt colours and its font descriptions into QFont. A
 * value whose top byte is 0xFF picks a fixed system colour by its low byte. A value with any other
 * nonzero top byte gives an invalid colour. Otherwise the three low bytes hold red, green and
 * blue.
 */
#include "widgets/Graphics.h"

namespace mq {

namespace {

// The Windows system colours by index, as the classic scheme defines them.
constexpr QRgb kSystemColors[] = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000, 0xB4B4B4,
    0xF4F7FC, 0xABABAB, 0x0078D7, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969,
    0xE3E3E3, 0x000000, 0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
};

} // namespace

QColor ColorToQColor(TColor color)
{
    const auto value = static_cast<std::uint32_t>(color);
    if ((value & 0xFF000000u) == 0xFF000000u) {
        const std::uint32_t index = value & 0xFFu;
        if (index < std::size(kSystemColors))
            return QColor::fromRgb(kSystemColors[index]);
        return {};
    }
    if (value & 0xFF000000u)
        return {};
    // Red is the low byte, so 0x0000FF is pure red.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QFont TFont::toQFont() const
{
    QFont font(Name);
    // A size of zero or below falls back to 8 points.
    font.setPointSize(Size > 0 ? Size : 8);
    font.setBold(Style & fsBold);
    font.setItalic(Style & fsItalic);
    font.setUnderline(Style & fsUnderline);
    font.setStrikeOut(Style & fsStrikeOut);
    return font;
}

} // namespace mq
