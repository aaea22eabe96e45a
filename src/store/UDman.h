#pragma once

// The card store of one database: its header, its card table and the forecast
// of due cards, the .VCB card file it is read from and written to, and the text
// search routines that the editor's search and the dictionary pop-up share.
// QtCore only: the editor's card list reaches it through TCardListItems.

#include "store/FolderIndex.h"
#include "store/format/VcbRecords.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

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
    QString OwnerText; // kept, not used
    TVcbHeader Header;
    std::uint8_t LanguagesUnset = 0;
    std::uint8_t NewStamp = 0; // set by the sync merge: saves draw a new stamp
    tData CardTable;
    // How whole the card file of the last load was. A store read from a file
    // that was not whole is saved over it only once the user said so
    // (KliknutiNaUlozStrom2), which makes it whole.
    TVcbReadReport ReadReport;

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

    // --- cards
    // Appends a new card made from `card` (fresh id, no learning data); returns
    // its index.
    int AddWord(const TVocabulary& card);
    // The same, taking over the card's texts instead of sharing them. The texts
    // come in the card table's form already (LineBreaksToPilcrow): a download,
    // its only user, converts them while their bytes are at hand.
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
    // Every card of each pair's first folder goes to its second, all at once:
    // a card moved by one pair is not moved again by another.
    void MoveFolders(const std::vector<std::pair<TBranchPath, TBranchPath>>& moves);
    // The given cards (positions in the table) go to folder `path`.
    void MoveCardsTo(const std::vector<int>& cards, const TBranchPath& path);
    // Every card's folder as the table holds them, and the same put back.
    std::vector<TBranchPath> CardPaths() const;
    void RestoreCardPaths(const std::vector<TBranchPath>& paths);
    // Positions of the cards of folder `path` in the table, in table order.
    // Kept beside the table by every change made through the store; cards
    // appended to CardTable directly are taken in here.
    const std::vector<int>& FolderCards(const TBranchPath& path) const;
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

    // Every kind of line break (CR LF, LF, CR, U+2028, U+2029) becomes the
    // stored mark; every text that enters the card table passes here.
    static QString LineBreaksToPilcrow(const QString& text);
    static QString PilcrowToLineBreaks(const QString& text);
    // A typed text as the card table keeps it: line breaks as pilcrows, no
    // longer than the card file holds, an empty side as one blank. Whatever
    // compares a typed text with a stored one compares this form.
    static QString StoredCardText(const QString& typed);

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
        Generation& operator=(const Generation&)
        {
            renew();
            return *this;
        }
        void renew() { value = Next(); }
        static std::uint64_t Next();
    };
    Generation generation_;
    void CheckIndex(int index) const;
    void RenumberFrom(std::size_t first);
    // Whether the folder index describes the table, once the cards appended
    // since it was brought up to date are taken in.
    bool FoldersKept() const;
    // The same, the index made afresh when it was not.
    void KeepFolders() const;
    // After a change that the index followed: it describes this table.
    void FoldersFollowed() const { foldersGeneration_ = generation_.value; }
    // After a change that re-addressed cards all over the table.
    void RebuildFolders(bool kept);

    mutable TFolderIndex folders_;
    mutable std::uint64_t foldersGeneration_ = 0; // the table generation folders_ describes; 0: none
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
// Whether FindNextWord would stop at this card.
bool HoldsWord(const QString& pattern, const TVocabulary& card, bool matchCase, int language, bool wholeWord,
               bool foldDiacritics);
QString ReplaceAll(const QString& text, const QString& find, const QString& replacement);

// One pattern looked for in card after card, as FindNextWord looks. A search
// through a large table on the GUI thread goes in pieces, each ended by a
// deadline, so that the window is never held for long.
class TCardSearch {
public:
    TCardSearch(const QString& pattern, bool matchCase, int language, bool wholeWord, bool foldDiacritics);
    ~TCardSearch();
    TCardSearch(const TCardSearch&) = delete;
    TCardSearch& operator=(const TCardSearch&) = delete;

    bool Holds(const TVocabulary& card);
    // The first card from position `from` on that holds the pattern, -1 when
    // none; `from` is left just after it, or at the table's end. It also ends
    // with -1 when the deadline has passed (looked at now and then), `from`
    // then short of the end: the next call goes on from there.
    int Next(const tData& cards, std::size_t& from, const QDeadlineTimer& deadline = QDeadlineTimer::Forever);

private:
    struct Matcher;
    std::unique_ptr<Matcher> matcher_;
};

// The open database's card store. Owned by the start-up code; closing a
// database replaces it with a fresh empty store.
extern TDMan* DMan;
