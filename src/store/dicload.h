#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

// One headword of a dictionary with its translations (a comma list).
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
//
// The dictionary keeps the file's bytes as they were read and an index of
// them: a headword's texts are decoded when they are asked for. Decoded up
// front, with a heap object each, they took two to three times the file, and
// most of them are never looked at.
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
    // The translations of every entry of the headword, merged in the order of
    // the file, each only once, written as WriteCommaText writes them.
    QString GetTranslation(int index) const;
    // Inserts the entry in order, or merges its translations into the entry of
    // the very same headword.
    void AddWord(const QString& word, const QString& translation);

    int Count() const { return static_cast<int>(headwords_.size()); }
    // The last load stopped where the file was damaged, keeping what came before.
    bool Damaged() const { return damaged_; }
    TDicLoadItem Item(int index) const;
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
    // The leading part of a headword's sort key: with a collation, its first
    // eleven weights and its length up to twelve; without, its first five code
    // units and its length up to six. High part first.
    struct Lead {
        quint64 high = 0;
        quint32 low = 0;
        auto operator<=>(const Lead&) const = default;
    };
    // A headword: its lead beside the position of its first entry, sixteen
    // bytes, so that a search mostly decides within one array. The top bit of
    // the position says that further entries are listed in more_.
    struct Headword {
        quint64 leadHigh;
        quint32 leadLow;
        quint32 entry;
        Lead lead() const { return {leadHigh, leadLow}; }
    };
    // A word being looked for, with its sort key and the key's leading part.
    struct Probe {
        const QString& word;
        const QByteArray& key;
        Lead lead;
    };
    // A headword's bytes as kept: valid UTF-8, or our own encoding of a text
    // that had none (a lone surrogate in three bytes).
    using Bytes = std::string_view;

    // Fills the dictionary from a file's bytes (shared, never copied).
    int Load(const QByteArray& bytes, const std::atomic<bool>* stop);
    void Clear();
    bool SetCollation(const QString& alphabet, const unsigned char* groups);
    void FillKey(const QString& word, QByteArray& key) const;
    Lead LeadOf(const QString& word, const QByteArray& key) const;
    Lead LeadOf(Bytes word) const;
    int Compare(const Probe& probe, int index, bool exact) const;
    // The probe against a kept headword beyond their leads.
    int CompareBeyondLeads(const Probe& probe, Bytes word, bool exact) const;
    // Two kept headwords in full: by key, then by code units.
    int CompareKept(Bytes a, Bytes b) const;
    int Search(const Probe& probe, bool exact);
    // Brings headwords read out of order into order and joins those that
    // came apart, keeping each one's entries in the order of the file.
    void SortHeadwords();
    // Replaces the entries of a headword that has very many with one entry
    // that holds their merged list, so that no look-up merges them again.
    void MergeLongRuns();

    // An entry's word and translations, by the entry's position: below
    // fileSize_ in the file, from there on among the texts kept apart.
    Bytes WordAt(quint32 entry) const;
    Bytes TranslationsAt(quint32 entry) const;
    // Whether the entry's list is shown as it was given rather than as the
    // comma-list writer writes it.
    bool AsGiven(quint32 entry) const;
    // Where the entry stood in the file, for an entry kept apart too.
    quint32 FileOrder(quint32 entry) const;
    // Keeps an entry apart and gives its position, or kNoRoom when the
    // positions are used up. `fileOrder`: where it stood in the file.
    quint32 KeepApart(QStringView word, QStringView translations, bool asGiven, quint32 fileOrder);
    static constexpr quint32 kNoRoom = 0xFFFFFFFFU;
    // Every entry of a headword, the first one first and the rest in the
    // order of the file; and their translations merged.
    std::vector<quint32> EntriesOf(const Headword& headword) const;
    QString MergedTranslations(const std::vector<quint32>& entries) const;
    Bytes HeadwordAt(int index) const;
    // Puts more_ in its order.
    void SortMore();

    // The file's bytes, shared with the caller's copy when they came as bytes.
    QByteArray file_;
    quint32 fileSize_ = 0;
    // Entries that are not the file's own: entries added, an entry whose
    // strings were damaged as its decoding reads them, a long run's merged
    // list. Each is where it stood in the file, then its two texts, each a
    // 32-bit size and its bytes; its position is that of its first size.
    QByteArray apart_;
    std::vector<Headword> headwords_;
    // The further entries of headwords that have more than one: the first
    // entry's position and a further one's, by the first, then in the order
    // of the file. Most headwords have one entry.
    std::vector<std::pair<quint32, quint32>> more_;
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
};

// The two files of a database's language pair: Dict/<name>.dic (question
// language to answer language) and Dict/<name>_rev.dic, found in any letter case.
struct TDictionaryFiles {
    QString Forward;
    QString Reverse;
};

// Empty when the pair has no dictionary.
std::optional<TDictionaryFiles> DictionaryFilesFor(int sourceLanguage, int targetLanguage);
