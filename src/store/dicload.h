#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>
#include <vector>

// One headword of a dictionary with its translations (a comma list). Its
// collation key (one weight byte per UTF-16 code unit of the headword) is
// worked out when it is needed: kept, it would cost more than the headword.
struct TDicLoadItem {
    QString Word;
    QString Translations;
};

// Comma lists as the dictionary files hold them. Reading: items are separated by
// commas, an unquoted item also ends at white space (any code unit up to the
// space), and double quotes enclose an item in which a doubled quote stands for
// one. Writing quotes an item holding a comma, white space, a control character
// or a quote; a list of one empty item is written as "" so that it reads back.
QStringList ReadCommaText(const QString& text);
QString WriteCommaText(const QStringList& items);

// A bilingual dictionary file (".dic", read only), kept sorted by the collation
// that the file itself defines and searched by bisection.
class TDicLoad {
public:
    TDicLoad() = default;
    // Loads the file; a missing or unreadable one raises EInOutError.
    explicit TDicLoad(const QString& fileName);

    // The number of entries, or -1 (the dictionary unchanged) when the file is
    // shorter than the smallest dictionary or is not one, or when `stop` was
    // set while it loaded. EInOutError when the file cannot be read.
    int LoadFromFile(const QString& fileName, const std::atomic<bool>* stop = nullptr);
    // The same over bytes at hand.
    int LoadFromBytes(const QByteArray& bytes);

    // The position of the first headword with the word's collation key; when
    // there is none, the position where the word would stand, and -1 when it
    // sorts after every headword.
    int Find(const QString& word);
    QString GetWord(int index) const;
    QString GetTranslation(int index) const;
    // Inserts the entry in order, or merges its translations into the entry of
    // the very same headword.
    void AddWord(const QString& word, const QString& translation);

    int Count() const { return static_cast<int>(items_.size()); }
    // The last load stopped where the file was damaged, keeping what came before.
    bool Damaged() const { return damaged_; }
    const TDicLoadItem& Item(int index) const { return items_.at(static_cast<std::size_t>(index)); }
    // Whether the last search met an item that compared equal.
    bool LastSearchExact() const { return lastSearchExact_; }

    bool CollationOn() const { return collationOn_; }
    // Every weighted character, grouped by weight, and the weights beside them.
    const QString& Alphabet() const { return alphabet_; }
    const QByteArray& Weights() const { return weights_; }
    int GroupCount() const { return groupCount_; }
    // The four texts at the head of the file; nothing in the program reads them.
    const QStringList& HeaderTexts() const { return headerTexts_; }

    QByteArray CollationKey(const QString& word) const;

private:
    using LeadValue = unsigned __int128;
    // A word being looked for, with its sort key and the key's leading part.
    struct Probe {
        const QString& word;
        const QByteArray& key;
        LeadValue lead;
    };
    // An entry of a file being loaded.
    struct Entry {
        QString word;
        QString translations;
        QByteArray key;
        LeadValue lead;
    };

    // Fills the dictionary from a file reader (defined beside its callers).
    template <class Reader> int Load(Reader& in, const std::atomic<bool>* stop);
    void Clear();
    bool SetCollation(const QString& alphabet, const unsigned char* groups);
    void FillKey(const QString& word, QByteArray& key) const;
    LeadValue Lead(const QString& word, const QByteArray& key) const;
    int Compare(const Probe& probe, int index, bool exact) const;
    // Word A with its key against headword B, whose key is looked up as it goes.
    int CompareBeyondLeads(const QString& wordA, const QByteArray& keyA, const QString& wordB, bool exact) const;
    int Search(const Probe& probe, bool exact);
    void Insert(const QString& word, const QString& translation, const QByteArray& key, LeadValue lead);
    void Merge(TDicLoadItem& item, const QString& translation);
    bool MergedHolds(const QString& translation);
    // Merges entries that came out of order into the sorted items.
    void MergeWaiting(std::vector<Entry>& waiting);

    std::vector<TDicLoadItem> items_;
    // The leading part of every item's sort key, side by side, so that a search
    // mostly decides without visiting the items themselves.
    std::vector<LeadValue> leads_;
    // Reused by every look-up, which then allocates nothing.
    QByteArray findKey_;
    bool collationOn_ = false;
    bool lastSearchExact_ = false;
    bool damaged_ = false;
    QString alphabet_;
    QByteArray weights_;
    int groupCount_ = 0;
    // Weight of every UTF-16 code unit, 255 for those outside the alphabet.
    std::vector<unsigned char> weightOf_;
    QStringList headerTexts_;
    // The translations of the item merged into last, so that a run of entries
    // of one headword merges in time linear in their length.
    bool mergedValid_ = false;
    QString mergedWord_;
    QStringList mergedList_;
    // Built only once the list grows long.
    QSet<QString> mergedSeen_;
};

// The two files of a database's language pair: Dict/<name>.dic (question
// language to answer language) and Dict/<name>_rev.dic, found in any letter case.
struct TDictionaryFiles {
    QString Forward;
    QString Reverse;
};

// Empty when the pair has no dictionary.
std::optional<TDictionaryFiles> DictionaryFilesFor(int sourceLanguage, int targetLanguage);
