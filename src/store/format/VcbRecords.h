#pragma once

// The records of a .VCB card file as the card store holds them: one card and
// the file's header. Shared by the card file's reader and writer (VcbFile) and
// the card store (TDMan), so that neither includes the other.

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// A folder address: byte k is the 1-based position of the folder's ancestor
// among its siblings at level k; the first 0 ends the path.
using TBranchPath = std::array<std::uint8_t, 8>;

// One card. Plain data; every field starts at 0 like a fresh record. A large
// database holds a hundred thousand of these, so the fields are ordered to
// leave no padding between them.
struct TVocabulary {
    QString Question; // UTF-16; line breaks stored as U+00B6
    QString Answer;
    std::int32_t DueDay = 0;         // day number; 0 for a new card
    std::int32_t KnowledgeLevel = 0; // 0..30000
    std::int32_t TimesTested = 0;    // only the low 16 bits reach the file
    std::int32_t LastTestDay = 0;    // day number; 0 for a new card
    std::int32_t Index = 0;          // position in the card table
    std::int32_t CardId = 0;         // unique within the database
    TBranchPath BranchPath{};
    std::uint16_t QuestionLanguage = 0; // language code; 65535 = not set
    std::uint16_t AnswerLanguage = 0;
    std::uint8_t LearningState = 0; // 0,1 not learnt; 2,3 learnt; only 2 is due
    std::uint8_t SyncState = 0;     // 0 unchanged, 1 learning data, 2 texts, 3 both
    // Flags, 0 or 1, in one byte: with them the record takes 88 bytes, not 96.
    std::uint8_t StateChanged : 1 = 0; // learning data changed since loading
    std::uint8_t TextsChanged : 1 = 0; // a text or language changed since loading
    std::uint8_t MovedMarker : 1 = 0;  // scratch of TDMan::MoveBranchWords
    std::uint8_t MergeMarker : 1 = 0;  // scratch of the sync merge
    // Fills the byte, so that copying a card copies it whole rather than
    // merging four bits into what the destination held before.
    std::uint8_t SpareBits : 4 = 0;
};
static_assert(sizeof(TVocabulary) <= 2 * sizeof(QString) + 40);

// The card table, in file order.
using tData = std::vector<TVocabulary>;

// The header of a .VCB file: the card store's own fields, and what readers that
// want no cards get (the database list, the sync merge's look at files on disk).
struct TVcbHeader {
    std::uint16_t Magic = 0; // kVcbMagicFormat2 or kVcbMagicFormat1; 0 before any read
    std::array<std::uint8_t, 17> DatabaseId{};
    QString Name;                    // at most 20 characters reach the file
    std::uint8_t NewDatabase = 0;    // created on this computer, not synced yet
    std::uint16_t Language1 = 65535; // the language the user knows; format 1 has none: 65535
    std::uint16_t Language2 = 65535; // the language learnt
    std::uint8_t LanguagePairFlag = 0;
    std::uint32_t Stamp = 0; // 0..1999999999
    std::int32_t HighestCardId = 0;
    std::int32_t LastSyncCardId = 0;
    std::int32_t ForecastDay = 0;
    // Forecast[0] counts the cards due today or earlier, Forecast[d - 1] those
    // due exactly on today + d - 1 (d = 2..365).
    std::array<std::uint16_t, 365> Forecast{};
};

// What a card file held besides whole cards: the reader keeps what it could
// read, and the store tells the user before that is saved over the file.
struct TVcbReadReport {
    bool Cut = false;      // the file ended inside the header or a card
    qint64 StrayBytes = 0; // bytes between the cards that were no card
    bool Whole() const { return !Cut && StrayBytes == 0; }
};

constexpr std::uint16_t kVcbMagicFormat2 = 0xAA02;
constexpr std::uint16_t kVcbMagicFormat1 = 0xF8FF;
constexpr std::uint16_t kVcbRecordMarker = 0xF8FF;
constexpr int kVcbHeaderSize = 894;
// Longest card text kept, in UTF-16 units; a longer one is cut here and ends
// with one U+0000.
constexpr int kMaxCardTextUnits = 984;
constexpr std::uint32_t kStampRange = 2000000000u;
// The largest card file a database can have: 65,535 cards (its due counts are
// 16-bit), each with both texts as long as they may be. A larger file is no
// database of this program and is neither read nor copied.
constexpr qint64 kMaxVcbFileBytes = kVcbHeaderSize + qint64(65535) * (46 + 2 * 2 * (kMaxCardTextUnits + 1));
