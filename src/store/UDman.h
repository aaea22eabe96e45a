#pragma once

// The card store of one database: its header, its card table and the forecast
// of due cards, the .VCB card file it is read from and written to, and the text
// search routines that the editor's search and the dictionary pop-up share.
// QtCore only: the editor's card list reaches it through TCardListItems.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// A folder address: byte k is the 1-based position of the folder's ancestor
// among its siblings at level k; the first 0 ends the path.
using TBranchPath = std::array<std::uint8_t, 8>;

// One card. Plain data; every field starts at 0 like a fresh record.
struct TVocabulary {
    std::uint16_t QuestionByteLength = 0; // only meaningful while a file is read
    std::uint16_t AnswerByteLength = 0;
    std::int32_t DueDay = 0;              // day number; 0 for a new card
    TBranchPath BranchPath{};
    std::int32_t KnowledgeLevel = 0;      // 0..30000
    std::int32_t TimesTested = 0;         // only the low 16 bits reach the file
    std::int32_t LastTestDay = 0;         // day number; 0 for a new card
    std::int32_t Index = 0;               // position in the card table
    std::int32_t CardId = 0;              // unique within the database
    std::uint8_t MovedMarker = 0;         // scratch of TDMan::MoveBranchWords
    std::uint8_t LearningState = 0;       // 0,1 not learnt; 2,3 learnt; only 2 is due
    std::uint8_t SyncState = 0;           // 0 unchanged, 1 learning data, 2 texts, 3 both
    std::uint8_t StateChanged = 0;        // learning data changed since loading
    std::uint8_t TextsChanged = 0;        // a text or language changed since loading
    QString Question;                     // UTF-16; line breaks stored as U+00B6
    QString Answer;
    std::uint8_t MergeMarker = 0;         // scratch of the sync merge
    std::uint16_t QuestionLanguage = 0;   // language code; 65535 = not set
    std::uint16_t AnswerLanguage = 0;
};

// The card table, in file order.
using tData = std::vector<TVocabulary>;

// The header of a .VCB file, for readers that want it without the cards
// (the sync merge compares ids, names and stamps of files on disk).
struct TVcbHeader {
    std::uint16_t Magic = 0;              // kVcbMagicFormat2 or kVcbMagicFormat1
    std::array<std::uint8_t, 17> DatabaseId{};
    QString Name;
    std::uint8_t NewDatabase = 0;
    std::uint16_t Language1 = 65535;      // format 1 has none: 65535
    std::uint16_t Language2 = 65535;
    std::uint8_t LanguagePairFlag = 0;
    std::uint32_t Stamp = 0;
    std::int32_t HighestCardId = 0;
    std::int32_t LastSyncCardId = 0;
    std::int32_t ForecastDay = 0;
    std::array<std::uint16_t, 365> Forecast{};
};

constexpr std::uint16_t kVcbMagicFormat2 = 0xAA02;
constexpr std::uint16_t kVcbMagicFormat1 = 0xF8FF;
constexpr std::uint16_t kVcbRecordMarker = 0xF8FF;
constexpr int kVcbHeaderSize = 894;
// Longest card text kept, in UTF-16 units; a longer one is cut here and ends
// with one U+0000.
constexpr int kMaxCardTextUnits = 984;
constexpr std::uint32_t kStampRange = 2000000000u;

// What DeleteSelectedWords needs of the editor's card list: for each item, its
// caption (the card's index as decimal text) and whether it is selected.
class TCardListItems {
public:
    virtual ~TCardListItems() = default;
    virtual int ItemCount() const = 0;
    virtual QString Caption(int item) const = 0;
    virtual bool Selected(int item) const = 0;
};

// A TCardListItems held in plain vectors (tests, and callers that copy the list).
struct TCardListSnapshot : TCardListItems {
    std::vector<QString> Captions;
    std::vector<bool> SelectedFlags;
    int ItemCount() const override { return static_cast<int>(Captions.size()); }
    QString Caption(int item) const override { return Captions.at(static_cast<std::size_t>(item)); }
    bool Selected(int item) const override
    {
        return static_cast<std::size_t>(item) < SelectedFlags.size() && SelectedFlags[static_cast<std::size_t>(item)];
    }
};

class TDMan {
public:
    // Create: an empty store; the new-stamp flag starts at 0.
    explicit TDMan(const QString& ownerText = QString());

    // --- header
    QString OwnerText;                    // kept, not used
    std::uint32_t Stamp = 0;              // 0..1999999999
    std::uint8_t LanguagesUnset = 0;
    std::uint8_t NewDatabase = 0;         // created on this computer, not synced yet
    std::uint8_t NewStamp = 0;            // set by the sync merge: saves draw a new stamp
    std::array<std::uint8_t, 17> DatabaseId{};
    QString Name;                         // at most 20 characters reach the file
    tData CardTable;
    // Forecast[0] counts the cards due today or earlier, Forecast[d - 1] those
    // due exactly on today + d - 1 (d = 2..365).
    std::array<std::uint16_t, 365> Forecast{};
    std::int32_t ForecastDay = 0;
    std::int32_t HighestCardId = 0;
    std::int32_t LastSyncCardId = 0;
    std::uint16_t Language1 = 65535;      // the language the user knows
    std::uint16_t Language2 = 65535;      // the language learnt
    std::uint8_t LanguagePairFlag = 0;

    // --- the card file
    // Writes format 2 atomically; normalises the cards' sync information in
    // memory first. EInOutError when the file cannot be written (the old file
    // stays as it was).
    void SaveToFile(const QString& path);
    // Replaces header and cards from the file. Exception "Database error" for an
    // unknown magic, EInOutError when the file cannot be read.
    void LoadFromFile(const QString& path);
    // The same from bytes already in memory (backups, the sync package).
    void LoadFromBytes(const QByteArray& bytes);
    // The file's bytes as SaveToFile writes them (normalising the cards likewise).
    QByteArray SaveToBytes();

    // Reads only the header of a .VCB file. Exception "Database error" for an
    // unknown magic or a header cut short; EInOutError when it cannot be read.
    static TVcbHeader ReadHeader(const QString& path);

    // --- cards
    // Appends a new card made from `card` (fresh id, no learning data); returns
    // its index.
    int AddWord(const TVocabulary& card);
    // The same, taking over the card's texts instead of sharing them.
    int AddWord(TVocabulary&& card);
    // Overwrites the card at card.Index (texts, languages, path and learning
    // data; id and last test day stay). Raises on an index outside the table.
    void UpdateWord(const TVocabulary& card);
    void DeleteWord(int index);
    // Removes without renumbering the later cards' Index (the merge renumbers).
    void RemoveWordAt(int index);
    // Removes every card whose path equals `path` on levels 0..lastLevel.
    void DeleteBranchWords(const TBranchPath& path, int lastLevel);
    // Removes the cards whose items are selected among the first `count` items.
    // Every selected caption is checked first: a bad one raises and nothing is
    // removed.
    void DeleteSelectedWords(const TCardListItems& items, int count);
    int IndexOfId(std::int32_t cardId) const;

    // --- folders
    static bool SamePath(const TBranchPath& a, const TBranchPath& b);
    static bool PathPrefixMatch(const TBranchPath& path, const TBranchPath& cardPath, int lastLevel);
    // Number of leading non-zero bytes minus 1 (-1 for the empty path).
    static int PathLevel(const TBranchPath& path);
    void MoveWords(const TBranchPath& oldPath, const TBranchPath& newPath);
    // After the tree moved a branch: `source` is its path before, `target` its
    // path after the move, `targetLevel` its new level (0 = top level).
    void MoveBranchWords(const TBranchPath& source, const TBranchPath& target, int targetLevel);
    // After a branch and its cards were deleted: its later siblings move up.
    void CloseSiblingGap(const TBranchPath& deletedPath);

    // --- due cards
    void ComputeForecast();
    int CountDueWords() const;
    // The rule CountDueWords counts by: a learnt card due on `day` or before.
    static bool IsDue(const TVocabulary& card, int day) { return card.LearningState == 2 && card.DueDay <= day; }

    // --- files and import
    // First free base name "V001".."V999" among the V???.VCB files of `folder`
    // (absolute, or relative to the working folder). Raises when all are taken.
    static QString NewFileName(const QString& folder);
    // Adds the question/answer pairs of a foreign text export under `branchPath`
    // (learning state 0, languages unset). EInOutError when it cannot be read.
    void ImportTextFile(const TBranchPath& branchPath, const QString& fileName);

    static QString LineBreaksToPilcrow(const QString& text);
    static QString PilcrowToLineBreaks(const QString& text);

    // --- copies held elsewhere
    // Changes whenever the card table is replaced (a load), loses cards or has
    // cards re-addressed to other folders, and is unique across every store ever
    // made. Whoever keeps copies of cards with their positions (the test queue)
    // compares it to know that those positions and copies are still good.
    std::uint64_t TableGeneration() const { return generation_.value; }
    // For code that rewrites CardTable directly in such a way.
    void TableChanged() { generation_.renew(); }

private:
    // A copied or assigned store is another table: it never shares a generation.
    struct Generation {
        std::uint64_t value = Next();
        Generation() = default;
        Generation(const Generation&) {}
        Generation& operator=(const Generation&) { renew(); return *this; }
        void renew() { value = Next(); }
        static std::uint64_t Next();
    };
    Generation generation_;
    void CheckIndex(int index) const;
    void RenumberFrom(std::size_t first);
};

// --- text search (unit-level routines of UDman)
// The comparison form of a text: upper-cased unless matchCase, Czech diacritics
// folded when foldDiacritics.
QString FoldSearchText(const QString& text, bool matchCase, bool foldDiacritics);
bool ContainsText(const QString& text, const QString& pattern, bool wholeWord);
// The first card from max(startIndex, 0) on whose folded question (when its
// language is `language`) or answer (likewise) contains `pattern`; -1 when none.
int FindNextWord(const QString& pattern, const tData& cards, bool matchCase, int language, int startIndex,
                 bool wholeWord, bool foldDiacritics);
QString ReplaceAll(const QString& text, const QString& find, const QString& replacement);

// The open database's card store. Owned by the start-up code; closing a
// database replaces it with a fresh empty store.
extern TDMan* DMan;
