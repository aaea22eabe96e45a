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
    // A headword: its lead beside the first of its entries, sixteen bytes,
    // so that a search mostly decides within one array.
    struct Headword {
        quint64 leadHigh;
        quint32 leadLow;
        quint32 first;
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

    // An entry's word and translations: the entry's position (below fileSize_
    // in the file, above it among the texts kept apart).
    Bytes WordAt(quint32 entry) const;
    Bytes TranslationsAt(quint32 entry) const;
    // Whether the entry's list is shown as it was given rather than as the
    // comma-list writer writes it.
    bool AsGiven(quint32 entry) const;
    // Keeps an entry apart and gives its position, or kNoRoom when the
    // positions are used up.
    quint32 KeepApart(QStringView word, QStringView translations, bool asGiven);
    static constexpr quint32 kNoRoom = 0xFFFFFFFFU;
    // The translations of entries begin..end of entries_, merged.
    QString MergedTranslations(std::size_t begin, std::size_t end) const;
    // The entries of headword `index`, in entries_.
    std::pair<std::size_t, std::size_t> Run(int index) const;
    Bytes HeadwordAt(int index) const { return WordAt(entries_[headwords_[static_cast<std::size_t>(index)].first]); }

    // The file's bytes, shared with the caller's copy when they came as bytes.
    QByteArray file_;
    quint32 fileSize_ = 0;
    // Texts that are not the file's own: entries added, a damaged string's
    // repaired text, a long run's merged list. Each a 32-bit size and its bytes.
    QByteArray apart_;
    // Every entry's position, those of a headword side by side in the order
    // of the file; the top bit marks the first entry of a headword.
    std::vector<quint32> entries_;
    std::vector<Headword> headwords_;
    // Reused by every look-up, which then allocates nothing.
    QByteArray findKey_;
    bool collationOn_ = false;
    bool lastSearchExact_ = false;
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
