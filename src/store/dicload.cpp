#include "store/dicload.h"

#include "common/Exceptions.h"
#include "common/FileIo.h"
#include "common/Paths.h"
#include "common/PooledTexts.h"
#include "store/format/DicFile.h"
#include "store/uloc.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

constexpr int kMaxGroups = 255;
constexpr unsigned char kUnknownWeight = 255;
// How much of a word the sort-key leads hold.
constexpr qsizetype kLeadWeights = 15;
constexpr qsizetype kLeadUnits = 7;

std::u16string_view Units(const QString& s)
{
    return {reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size())};
}

bool IsBlank(QChar c) { return c.unicode() <= u' '; }

// Appends one list item as WriteCommaText writes it. `raw` is the item as it
// stands in a list: between its quotes when `quoted` (a quote in it is then
// already doubled), else as it is.
void AppendRawCommaItem(QString& out, QStringView raw, bool quoted)
{
    const bool quote =
        std::any_of(raw.cbegin(), raw.cend(), [](QChar c) { return IsBlank(c) || c == u',' || c == u'"'; });
    if (!quote) {
        out += raw;
        return;
    }
    out += u'"';
    if (quoted) {
        out += raw;
    } else {
        for (QChar c : raw) {
            if (c == u'"')
                out += u'"';
            out += c;
        }
    }
    out += u'"';
}

// WriteCommaText(ReadCommaText(text)) in one pass that builds no list: most
// translations of a real dictionary hold blanks or quotes. Plain lists are
// returned as they are, sharing their text.
QString NormalisedCommaText(const QString& text)
{
    const bool plain = std::none_of(text.cbegin(), text.cend(), [](QChar c) { return IsBlank(c) || c == u'"'; });
    if (plain)
        return text;
    const qsizetype n = text.size();
    QString out;
    out.reserve(n + 2);
    qsizetype items = 0;
    bool lastEmpty = false;
    auto add = [&](QStringView raw, bool quoted) {
        if (items > 0)
            out += u',';
        AppendRawCommaItem(out, raw, quoted);
        lastEmpty = raw.isEmpty();
        ++items;
    };
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && IsBlank(text[i]))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        if (text[i] == u'"') {
            const qsizetype start = ++i;
            qsizetype end = n;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        i += 2;
                        continue;
                    }
                    end = i++;
                    break;
                }
                ++i;
            }
            add(QStringView(text).mid(start, end - start), true);
        } else {
            const qsizetype start = i;
            while (i < n && !IsBlank(text[i]) && text[i] != u',')
                ++i;
            add(QStringView(text).mid(start, i - start), false);
        }
        skipBlanks();
        if (i < n && text[i] == u',') {
            ++i;
            if (i == n)
                add(QStringView(), false);
            skipBlanks();
        }
    }
    if (items == 1 && lastEmpty)
        return QStringLiteral("\"\"");
    return out == text ? text : out;
}

} // namespace

QStringList ReadCommaText(const QString& text)
{
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && IsBlank(text[i]))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const qsizetype start = i;
            while (i < n && !IsBlank(text[i]) && text[i] != u',')
                ++i;
            item = text.mid(start, i - start);
        }
        items << item;
        skipBlanks();
        if (i < n && text[i] == u',') {
            ++i;
            // A comma that is the very last character still separates: an
            // empty last item follows it. Blanks after it give none.
            if (i == n)
                items << QString();
            skipBlanks();
        }
    }
    return items;
}

namespace {

void AppendCommaItem(QString& out, const QString& item)
{
    const bool quote =
        std::any_of(item.cbegin(), item.cend(), [](QChar c) { return IsBlank(c) || c == u',' || c == u'"'; });
    if (!quote) {
        out += item;
        return;
    }
    out += u'"';
    for (QChar c : item) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
}

const QString kLoneEmptyItem = QStringLiteral("\"\"");

} // namespace

QString WriteCommaText(const QStringList& items)
{
    if (items.size() == 1 && items.first().isEmpty())
        return kLoneEmptyItem;
    QString out;
    for (qsizetype k = 0; k < items.size(); ++k) {
        if (k > 0)
            out += u',';
        AppendCommaItem(out, items[k]);
    }
    return out;
}

TDicLoad::TDicLoad(const QString& fileName) { LoadFromFile(fileName); }

int TDicLoad::LoadFromFile(const QString& fileName, const std::atomic<bool>* stop)
{
    // A named pipe in a dictionary's place would hold the loader, and the
    // program's end that waits for it, for ever.
    constexpr qint64 kMaxDictionaryFileBytes = qint64(1) << 30;
    const std::unique_ptr<QFile> file = mq::OpenForReading(fileName, kMaxDictionaryFileBytes);
    DicFile::TDicFileReader in(*file, fileName);
    // Filled apart and taken over whole: a file that fails halfway leaves the
    // dictionary as it was.
    TDicLoad loaded;
    const int count = loaded.Load(in, stop);
    if (count >= 0)
        *this = std::move(loaded);
    return count;
}

int TDicLoad::LoadFromBytes(const QByteArray& bytes)
{
    DicFile::TDicFileReader in(bytes);
    return Load(in, nullptr);
}

template <class Reader> int TDicLoad::Load(Reader& in, const std::atomic<bool>* stop)
{
    if (!in.IsDictionary())
        return -1;
    Clear();
    // A damaged file ends the load where the damage starts, keeping what was read.
    damaged_ = true;
    if (!in.ReadHeader(headerTexts_))
        return Count();
    QString alphabet;
    QByteArray groups;
    if (!in.ReadAlphabet(alphabet, groups))
        return Count();
    if (!alphabet.isEmpty() && !SetCollation(alphabet, reinterpret_cast<const unsigned char*>(groups.constData())))
        return Count();
    damaged_ = false;

    // Dictionaries are made in order, so each entry comes after the last item
    // or repeats its headword and goes straight in. Entries out of that order
    // wait, are sorted (equal headwords keeping their order, so that their
    // translations merge as they come) and are then merged with the items: the
    // result is the same as adding every entry one by one, since an entry
    // that had to wait is followed only by waiting entries of its headword.
    //
    // The texts are kept in large shared blocks, as the card table keeps its
    // own: a heap block per text would cost more than the text. The blocks
    // live as long as any text in them; the pool itself is only for the load.
    // A merged list grows apart on the heap while its headword is the last
    // one, and is then kept in the pool too.
    mq::PooledTexts texts;
    bool lastMerged = false;
    auto keepLastMerged = [&] {
        if (lastMerged)
            items_.back().Translations = texts.Keep(items_.back().Translations);
        lastMerged = false;
    };
    std::vector<Entry> waiting;
    Entry e;
    for (unsigned read = 1;; ++read) {
        // A load that nobody wants any more ends early.
        constexpr unsigned kStopCheckEvery = 4096;
        if (stop != nullptr && read % kStopCheckEvery == 0 && stop->load(std::memory_order_relaxed))
            return -1;
        if (!in.ReadEntry(e.word, e.translations)) {
            damaged_ = in.Broken();
            break;
        }
        // No dictionary has a headword of nothing, while a file filled with
        // zeros past its damage reads as millions of them: each would wait to
        // be sorted in, and their list would take many times the file.
        if (e.word.isEmpty()) {
            damaged_ = true;
            break;
        }
        e.translations = NormalisedCommaText(e.translations);
        FillKey(e.word, e.key);
        e.lead = Lead(e.word, e.key);
        const int c = items_.empty() ? 1 : Compare(Probe{e.word, e.key, e.lead}, Count() - 1, true);
        if (c > 0) {
            keepLastMerged();
            items_.push_back(TDicLoadItem{texts.Keep(e.word), texts.Keep(e.translations)});
            leads_.push_back(e.lead);
        } else if (c == 0) {
            Merge(items_.back(), e.translations);
            lastMerged = true;
        } else {
            waiting.push_back(std::move(e));
            e = Entry{};
        }
    }
    keepLastMerged();
    if (!waiting.empty())
        MergeWaiting(waiting);
    return Count();
}

void TDicLoad::MergeWaiting(std::vector<Entry>& waiting)
{
    auto before = [this](const Entry& a, const Entry& b) {
        if (a.lead != b.lead)
            return a.lead < b.lead;
        return CompareBeyondLeads(a.word, a.key, b.word, true) < 0;
    };
    std::stable_sort(waiting.begin(), waiting.end(), before);
    std::vector<TDicLoadItem> items;
    std::vector<LeadValue> leads;
    items.reserve(items_.size() + waiting.size());
    leads.reserve(items_.size() + waiting.size());
    std::size_t k = 0;
    for (Entry& e : waiting) {
        const Probe probe{e.word, e.key, e.lead};
        int c = 1;
        while (k < items_.size() && (c = Compare(probe, static_cast<int>(k), true)) > 0) {
            items.push_back(std::move(items_[k]));
            leads.push_back(leads_[k]);
            ++k;
        }
        if (k < items_.size() && c == 0) {
            items.push_back(std::move(items_[k]));
            leads.push_back(leads_[k]);
            ++k;
            Merge(items.back(), e.translations);
            continue;
        }
        if (!items.empty() && leads.back() == e.lead
            && CompareBeyondLeads(e.word, e.key, items.back().Word, true) == 0) {
            Merge(items.back(), e.translations);
            continue;
        }
        items.push_back(TDicLoadItem{std::move(e.word), std::move(e.translations)});
        leads.push_back(e.lead);
    }
    for (; k < items_.size(); ++k) {
        items.push_back(std::move(items_[k]));
        leads.push_back(leads_[k]);
    }
    items_.swap(items);
    leads_.swap(leads);
}

void TDicLoad::Clear()
{
    items_.clear();
    leads_.clear();
    collationOn_ = false;
    lastSearchExact_ = false;
    damaged_ = false;
    alphabet_.clear();
    weights_.clear();
    groupCount_ = 0;
    weightOf_.clear();
    headerTexts_.clear();
    mergedValid_ = false;
    mergedSeen_.clear();
    mergedList_.clear();
}

bool TDicLoad::SetCollation(const QString& alphabet, const unsigned char* groups)
{
    // Gather the characters of each group number in the alphabet's order; the
    // groups that hold any, taken by ascending number, get weights 0, 1, 2...
    QString byGroup[256];
    for (qsizetype k = 0; k < alphabet.size(); ++k)
        byGroup[groups[k]] += alphabet[k];
    const auto used =
        std::count_if(std::begin(byGroup), std::end(byGroup), [](const QString& g) { return !g.isEmpty(); });
    if (used > kMaxGroups)
        return false;

    weightOf_.assign(0x10000, kUnknownWeight);
    unsigned char weight = 0;
    for (const QString& group : byGroup) {
        if (group.isEmpty())
            continue;
        alphabet_ += group;
        weights_.append(group.size(), static_cast<char>(weight));
        // A character listed twice keeps the weight of its first place.
        for (QChar c : group) {
            if (weightOf_[c.unicode()] == kUnknownWeight)
                weightOf_[c.unicode()] = weight;
        }
        ++weight;
    }
    groupCount_ = weight;
    collationOn_ = true;
    return true;
}

QByteArray TDicLoad::CollationKey(const QString& word) const
{
    QByteArray key;
    FillKey(word, key);
    return key;
}

void TDicLoad::FillKey(const QString& word, QByteArray& key) const
{
    if (!collationOn_) {
        key.clear();
        return;
    }
    key.resize(word.size());
    char* out = key.data();
    for (QChar c : word)
        *out++ = static_cast<char>(weightOf_[c.unicode()]);
}

TDicLoad::LeadValue TDicLoad::Lead(const QString& word, const QByteArray& key) const
{
    // The first fifteen weights (or seven code units without a collation), high
    // first, zero-padded, then the length up to one past them. Different leads
    // order two words as their full keys do; equal leads of a short word mean
    // equal keys; otherwise the full comparison decides.
    LeadValue lead = 0;
    if (collationOn_) {
        for (qsizetype k = 0; k < kLeadWeights; ++k)
            lead = (lead << 8) | (k < key.size() ? static_cast<unsigned char>(key[k]) : 0u);
        return (lead << 8) | static_cast<unsigned>(std::min<qsizetype>(key.size(), kLeadWeights + 1));
    }
    for (qsizetype k = 0; k < kLeadUnits; ++k)
        lead = (lead << 16) | (k < word.size() ? word[k].unicode() : 0u);
    return (lead << 16) | static_cast<unsigned>(std::min<qsizetype>(word.size(), kLeadUnits + 1));
}

int TDicLoad::Compare(const Probe& probe, int index, bool exact) const
{
    const LeadValue lead = leads_[static_cast<std::size_t>(index)];
    if (probe.lead != lead)
        return probe.lead < lead ? -1 : 1;
    if (collationOn_ ? !exact && probe.key.size() <= kLeadWeights : probe.word.size() <= kLeadUnits)
        return 0;
    const TDicLoadItem& item = items_[static_cast<std::size_t>(index)];
    return CompareBeyondLeads(probe.word, probe.key, item.Word, exact);
}

int TDicLoad::CompareBeyondLeads(const QString& wordA, const QByteArray& keyA, const QString& wordB, bool exact) const
{
    if (collationOn_) {
        // A key holds one weight per code unit of its word.
        const qsizetype common = std::min(keyA.size(), wordB.size());
        for (qsizetype k = 0; k < common; ++k) {
            const auto a = static_cast<unsigned char>(keyA[k]);
            const unsigned char b = weightOf_[wordB[k].unicode()];
            if (a != b)
                return a < b ? -1 : 1;
        }
        if (keyA.size() != wordB.size())
            return keyA.size() < wordB.size() ? -1 : 1;
        if (!exact)
            return 0;
    }
    const int c = Units(wordA).compare(Units(wordB));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int TDicLoad::Search(const Probe& probe, bool exact)
{
    // Bisection that probes in the same order as the dictionaries were always
    // searched, but also weighs the last remaining item, so the last headword is
    // found and a word between two items gets the position of the second.
    // Without the exact comparison several headwords may share the probe's key:
    // the search goes on to the first of them, since the pop-up shows the item
    // found and the two after it.
    lastSearchExact_ = false;
    if (items_.empty())
        return -1;
    int lo = 0;
    int hi = Count() - 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const int c = Compare(probe, mid, exact);
        if (c == 0 && exact) {
            lastSearchExact_ = true;
            return mid;
        }
        if (c <= 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    const int c = Compare(probe, lo, exact);
    if (c == 0)
        lastSearchExact_ = true;
    // Every item before lo sorts before the word; an item after lo would have
    // lowered hi, so a word after item lo sorts after them all.
    return c <= 0 ? lo : -1;
}

int TDicLoad::Find(const QString& word)
{
    FillKey(word, findKey_);
    return Search(Probe{word, findKey_, Lead(word, findKey_)}, false);
}

QString TDicLoad::GetWord(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return items_[static_cast<std::size_t>(index)].Word;
}

QString TDicLoad::GetTranslation(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return items_[static_cast<std::size_t>(index)].Translations;
}

void TDicLoad::AddWord(const QString& word, const QString& translation)
{
    const QByteArray key = CollationKey(word);
    Insert(word, translation, key, Lead(word, key));
}

void TDicLoad::Insert(const QString& word, const QString& translation, const QByteArray& key, LeadValue lead)
{
    const Probe probe{word, key, lead};
    // A word after the last one is appended without a search.
    int pos = -1;
    if (items_.empty() || Compare(probe, Count() - 1, true) > 0)
        lastSearchExact_ = false;
    else
        pos = Search(probe, true);

    if (lastSearchExact_) {
        Merge(items_[static_cast<std::size_t>(pos)], translation);
        return;
    }
    TDicLoadItem item{word, translation};
    if (pos < 0) {
        items_.push_back(std::move(item));
        leads_.push_back(lead);
    } else {
        items_.insert(items_.begin() + pos, std::move(item));
        leads_.insert(leads_.begin() + pos, lead);
    }
}

bool TDicLoad::MergedHolds(const QString& t)
{
    // Lists are short: a look along them beats hashing, until one grows long.
    constexpr qsizetype kLinearItems = 32;
    if (mergedList_.size() <= kLinearItems)
        return mergedList_.contains(t);
    if (mergedSeen_.isEmpty())
        mergedSeen_ = QSet<QString>(mergedList_.cbegin(), mergedList_.cend());
    return mergedSeen_.contains(t);
}

void TDicLoad::Merge(TDicLoadItem& item, const QString& translation)
{
    // Each translation of the new entry joins the list unless it is there; the
    // list is kept in its written form.
    if (!mergedValid_ || mergedWord_ != item.Word) {
        mergedList_ = ReadCommaText(item.Translations);
        mergedSeen_.clear();
        mergedWord_ = item.Word;
        mergedValid_ = true;
        item.Translations = WriteCommaText(mergedList_);
    }
    for (const QString& t : ReadCommaText(translation)) {
        if (MergedHolds(t))
            continue;
        if (!mergedSeen_.isEmpty())
            mergedSeen_.insert(t);
        if (mergedList_.isEmpty()) {
            item.Translations = WriteCommaText({t});
        } else {
            if (item.Translations == kLoneEmptyItem)
                item.Translations.clear();
            item.Translations += u',';
            AppendCommaItem(item.Translations, t);
        }
        mergedList_ << t;
    }
}

std::optional<TDictionaryFiles> DictionaryFilesFor(int sourceLanguage, int targetLanguage)
{
    const QString name = DictionaryName(sourceLanguage, targetLanguage);
    if (name.isEmpty())
        return std::nullopt;
    const QString base = QStringLiteral("Dict/") + name;
    return TDictionaryFiles{mq::ResolvePath(base + QStringLiteral(".dic")),
                            mq::ResolvePath(base + QStringLiteral("_rev.dic"))};
}
