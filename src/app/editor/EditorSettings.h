#pragma once

#include "widgets/Graphics.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

// The editor's options on disk: "settings.dat" is the two records below, 128 and
// 16 bytes, little-endian, nothing else; "Font.ini" holds the four fonts of the
// work form. Bytes without a field are kept as read and written back.

struct TEditorSettings {
    std::uint8_t Unused0 = 0;
    std::uint8_t ZTretiObr = 0;        // show the continue screen after a grade
    std::uint8_t ZStatusB = 0;         // main window's status bar visible
    std::uint8_t CZopakujZa = 0;       // item: after how many cards a "not known" card comes again
    std::uint8_t CZopakujKolikrat = 0; // item: how many times it comes again
    std::uint8_t ZAutomatickyDT = 0;   // new cards start in the daily training
    std::uint8_t CMinCas = 0;          // minimum seconds before the answer (stored only)
    std::uint8_t Unused7 = 0;
    std::uint8_t ConfirmDelete = 0;   // ask before deleting cards
    std::uint8_t ZDenniProcStart = 0; // run the daily training after opening (stored only)
    std::array<std::uint8_t, 2> Unused10{};
    std::int32_t EditColor = 0;  // card editor's fields
    std::int32_t TestColor = 0;  // test boxes
    std::int32_t WrongColor = 0; // after a wrong typed answer
    std::uint8_t Unused24 = 0;
    std::uint8_t NoDTInfo = 0;    // "do not show again" of the daily-training board
    std::uint8_t PlovouciNap = 0; // floating hints
    std::array<std::uint8_t, 5> Unused27{};
    std::uint8_t UzavreniDatab = 0; // ask before closing the database
    std::array<std::uint8_t, 11> Unused33{};
    std::int32_t WindowLeft = 0;
    std::int32_t WindowTop = 0;
    std::int32_t SplitterPos = 0; // width of the folder-tree panel
    std::int32_t WindowWidth = 0;
    std::int32_t WindowHeight = 0;
    std::array<std::uint8_t, 9> ImportOptions{};
    std::uint8_t Unused73 = 0;
    std::uint16_t ImportSeparator = 0; // the user's own separator character
    std::array<std::uint8_t, 4> ImportOptions2{};
    std::uint8_t Maximized = 0;
    std::uint8_t HintBalloons = 0;
    std::uint8_t FirstTimeBalloon = 0;
    std::array<std::uint8_t, 45> Unused83{};
};

struct TTestOptions {
    std::uint8_t OnlyNew = 0;
    std::uint8_t RandomOrder = 0;
    std::array<std::uint8_t, 2> Unused130{};
    std::uint8_t Switch = 0;
    std::uint8_t Unused133 = 0;
    std::uint8_t Flag134 = 0;
    std::array<std::uint8_t, 4> Unused135{};
    std::uint8_t Flag139 = 0;
    std::array<std::uint8_t, 4> Unused140{};
};

constexpr int kEditorSettingsSize = 128;
constexpr int kTestOptionsSize = 16;
constexpr int kSettingsFileSize = kEditorSettingsSize + kTestOptionsSize;

// The four fonts of the work form: lists, card editing, testing, testing after
// a wrong typed answer; and their sections in "Font.ini".
using TEditorFonts = std::array<mq::TFont, 4>;
extern const std::array<const char*, 4> kFontSections;

QByteArray EncodeSettings(const TEditorSettings& settings, const TTestOptions& options);

// Reads "settings.dat" into the records. The bytes the file has are read even
// when it is short, and then EInOutError is raised, as for a missing file.
// EFileUnusable when it is there and cannot be read (no right to read it, not
// a regular file, far larger than settings can be).
void ReadSettingsFile(const QString& path, TEditorSettings& settings, TTestOptions& options);
void WriteSettingsFile(const QString& path, const TEditorSettings& settings, const TTestOptions& options);

// The values used when "settings.dat" cannot be read; fields without a default
// keep what they hold.
void ApplySettingsDefaults(TEditorSettings& settings, TTestOptions& options);
TEditorFonts DefaultEditorFonts();

// Reads the fonts' keys; a missing file, section or key leaves that value as it
// is. EFileUnusable as for the settings, the fonts then as they were.
void ReadFontIni(const QString& path, TEditorFonts& fonts);
void ParseFontIni(const QByteArray& bytes, TEditorFonts& fonts);
// Writes the four sections, keys in the order Name, CharSet, Color, Size, Style,
// lines ending CR LF; other sections and keys of an existing file stay.
void WriteFontIni(const QString& path, const TEditorFonts& fonts);
// The file's new bytes from its old ones.
QByteArray FontIniBytes(const QByteArray& old, const TEditorFonts& fonts);
