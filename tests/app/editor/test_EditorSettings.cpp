/*
 * Checks two stores of editor state. Settings and test options encode into one fixed-size byte
 * image, which must put its defaults at set offsets, keep every field and gap byte through a write
 * and read, and throw on a short or missing file only after taking the bytes there are. The font
 * ini is written section by section in key order; reading passes over values that are not numbers,
 * and rewriting keeps unknown sections and existing keys.
 */
#include "app/editor/EditorSettings.h"
#include "common/Exceptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using mqtest::TempWorkDir;

// 144 bytes, zero but for the given offsets.
QByteArray Image(const std::map<int, quint8>& bytes)
{
    // Every byte not named in the map stays zero, so one expected image covers all the fields left
    // at zero.
    QByteArray image(kSettingsFileSize, '\0');
    for (const auto& [offset, value] : bytes)
        image[offset] = char(value);
    return image;
}

TEST(SettingsFile, DefaultsSitAtTheirOffsets)
{
    TEditorSettings settings;
    TTestOptions options;
    ApplySettingsDefaults(settings, options);
    // 3: repeat after item 2; 5: new cards into the daily training; 12-23: three
    // white colours; 26: hints; 32: confirm close; 52: splitter 190; 81, 82:
    // balloons; 134 and 139: the two flags of the test options.
    const QByteArray expected = Image({{3, 2},
                                       {5, 1},
                                       {12, 0xFF},
                                       {13, 0xFF},
                                       {14, 0xFF},
                                       {16, 0xFF},
                                       {17, 0xFF},
                                       {18, 0xFF},
                                       {20, 0xFF},
                                       {21, 0xFF},
                                       {22, 0xFF},
                                       {26, 1},
                                       {32, 1},
                                       {52, 190},
                                       {81, 1},
                                       {82, 1},
                                       {134, 1},
                                       {139, 1}});
    // Hex with spaces lets a failing comparison show which byte offset differs.
    EXPECT_EQ(EncodeSettings(settings, options).toHex(' '), expected.toHex(' '));
}

TEST(SettingsFile, FieldsRoundTripWithTheBytesBetweenThem)
{
    TEditorSettings settings;
    TTestOptions options;
    settings.ZTretiObr = 1;
    settings.Unused7 = 0x77;
    settings.WindowLeft = -5;
    settings.WindowHeight = 0x01020304;
    settings.ImportSeparator = 0x00E9;
    settings.Maximized = 1;
    settings.Unused83[44] = 0xAB; // the record's last byte
    options.Switch = 1;
    options.Unused140[3] = 0xCD; // the file's last byte
    const QByteArray bytes = EncodeSettings(settings, options);
    ASSERT_EQ(bytes.size(), kSettingsFileSize);
    // Byte 1 holds ZTretiObr and byte 7 holds Unused7, with zeros between them.
    EXPECT_EQ(bytes.mid(0, 8).toHex(' '), QByteArray("00 01 00 00 00 00 00 77"));
    // WindowLeft is a little-endian 32-bit integer at offset 44: -5 in two's complement is
    // 0xFFFFFFFB, stored low byte first.
    EXPECT_EQ(bytes.mid(44, 4).toHex(' '), QByteArray("fb ff ff ff"));
    // WindowHeight 0x01020304 is stored low byte first at offset 60.
    EXPECT_EQ(bytes.mid(60, 4).toHex(' '), QByteArray("04 03 02 01"));
    // ImportSeparator takes two bytes at 74, low byte first: 0x00E9 gives e9 00.
    EXPECT_EQ(bytes.mid(74, 2).toHex(' '), QByteArray("e9 00"));
    EXPECT_EQ(quint8(bytes[80]), 1);
    // Index 44 of Unused83 lands at 127, so that array begins at offset 83.
    EXPECT_EQ(quint8(bytes[127]), 0xAB);
    EXPECT_EQ(quint8(bytes[132]), 1);
    // Index 3 of Unused140 at 143 is the last byte of the 144-byte image.
    EXPECT_EQ(quint8(bytes[143]), 0xCD);

    TempWorkDir dir;
    WriteSettingsFile(dir.file(QStringLiteral("settings.dat")), settings, options);
    TEditorSettings readBack;
    TTestOptions optionsBack;
    ReadSettingsFile(dir.file(QStringLiteral("settings.dat")), readBack, optionsBack);
    // Comparing the re-encoded bytes checks every field at once, the unused gap bytes included.
    EXPECT_EQ(EncodeSettings(readBack, optionsBack), bytes);
}

TEST(SettingsFile, ShortOrMissingFileFailsAfterTakingWhatItHas)
{
    TempWorkDir dir;
    TEditorSettings settings;
    TTestOptions options;
    // A file that is not there throws EInOutError and must not stop the next read from being
    // tried.
    EXPECT_THROW(ReadSettingsFile(dir.file(QStringLiteral("settings.dat")), settings, options), EInOutError);

    QByteArray shortFile(100, '\0');
    shortFile[2] = 1;  // status bar
    shortFile[64] = 7; // first import option
    dir.write(QStringLiteral("settings.dat"), shortFile);
    options.OnlyNew = 9; // beyond the file's end: stays
    // The 100-byte file still throws, yet the fields that lie inside its 100 bytes have been read
    // by then.
    EXPECT_THROW(ReadSettingsFile(dir.file(QStringLiteral("settings.dat")), settings, options), EInOutError);
    EXPECT_EQ(settings.ZStatusB, 1);
    EXPECT_EQ(settings.ImportOptions[0], 7);
    EXPECT_EQ(options.OnlyNew, 9);
}

TEST(FontFile, DefaultsAreWrittenInSectionAndKeyOrder)
{
    TempWorkDir dir;
    const QString path = dir.file(QStringLiteral("Font.ini"));
    WriteFontIni(path, DefaultEditorFonts());
    QByteArray expected;
    const char* sections[4] = {"seznamy", "editace", "zkouseni", "zkouseniChyba"};
    const char* sizes[4] = {"8", "16", "16", "16"};
    for (int i = 0; i < 4; ++i) {
        // The last section, zkouseniChyba, differs only in Color 255, and seznamy alone has Size
        // 8; every line ends in CRLF.
        expected += QByteArray("[") + sections[i] + "]\r\nName=Arial Unicode MS\r\nCharSet=1\r\nColor="
            + (i == 3 ? "255" : "0") + "\r\nSize=" + sizes[i] + "\r\nStyle=0\r\n";
    }
    EXPECT_EQ(dir.read(QStringLiteral("Font.ini")), expected);
}

TEST(FontFile, ReadingTakesWhatIsThereAndWritingKeepsTheRest)
{
    TempWorkDir dir;
    dir.write(QStringLiteral("Font.ini"),
              "[Other]\r\nKeep=1\r\n"
              "[ZKOUSENI]\r\nname=DejaVu Sans\r\nstyle=5\r\nColor=16711680\r\n"
              "[seznamy]\r\nSize=11\r\nColor=$FF\r\nName=\"Liberation Serif\"\r\n"
              "[editace]\r\nSize=big\r\nStyle=99999999999\r\n");
    TEditorFonts fonts;
    // Section and key names match whatever their case, so [ZKOUSENI] with name and style fills
    // fonts[2]; style 5 reads as bold plus underline.
    ReadFontIni(dir.file(QStringLiteral("Font.ini")), fonts);
    EXPECT_EQ(fonts[2].Name, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(fonts[2].Style, mq::fsBold | mq::fsUnderline);
    EXPECT_EQ(fonts[2].Color, 0xFF0000);
    EXPECT_EQ(fonts[2].Size, mq::TFont{}.Size); // missing: as the new font had it
    EXPECT_EQ(fonts[0].Size, 11);
    // A value written as $FF is read as hex 0xFF, and the quotes around the name are dropped.
    EXPECT_EQ(fonts[0].Color, 0xFF);
    EXPECT_EQ(fonts[0].Name, QStringLiteral("Liberation Serif"));
    // "big" and a number too large for the field are both passed over, so editace stays as a new
    // font.
    EXPECT_EQ(fonts[1], mq::TFont{}); // values that are no numbers are passed over
    const QFont qfont = fonts[2].toQFont();
    EXPECT_TRUE(qfont.bold());
    EXPECT_TRUE(qfont.underline());
    EXPECT_FALSE(qfont.italic());

    WriteFontIni(dir.file(QStringLiteral("Font.ini")), fonts);
    const QByteArray written = dir.read(QStringLiteral("Font.ini"));
    // Existing keys keep their case and order; only the missing CharSet and Size are added after
    // them, and Size 8 is the size the new font had.
    EXPECT_TRUE(
        written.startsWith("[Other]\r\nKeep=1\r\n[ZKOUSENI]\r\nname=DejaVu Sans\r\nstyle=5\r\nColor=16711680\r\n"
                           "CharSet=1\r\nSize=8\r\n"))
        << written.constData();
    TEditorFonts again;
    ReadFontIni(dir.file(QStringLiteral("Font.ini")), again);
    // Reading the rewritten file gives back exactly the fonts that were written.
    EXPECT_EQ(again, fonts);
}

} // namespace
