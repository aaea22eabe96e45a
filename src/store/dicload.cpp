#include "store/dicload.h"

#include "common/Exceptions.h"
#include "common/FileIo.h"
#include "common/Paths.h"
#include "store/format/DicFile.h"
#include "store/uloc.h"

#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

constexpr int kMaxGroups = 255;
constexpr unsigned char kUnknownWeight = 255;
// How much of a word the sort-key leads hold.
constexpr qsizetype kLeadWeights = 11;
constexpr qsizetype kLeadUnits = 5;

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

namespace {

// The positions of entries: the top bit marks the first entry of a headword.
constexpr quint32 kFirstMark = 0x80000000U;
constexpr quint32 kPositionBits = 0x7FFFFFFFU;
// A text kept apart: its size, and in the size of a translation list the mark
// of a list that is shown as it was given.
constexpr quint32 kAsGivenMark = 0x80000000U;
// A headword with more entries than this has them merged while it loads.
constexpr std::size_t kLongRun = 16;
constexpr unsigned kStopCheckEvery = 4096;

quint32 BigEndian16(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (quint32(u[0]) << 8) | u[1];
}

quint32 Native32(const char* p)
{
    quint32 v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Whether the bytes are well-formed UTF-8, which decodes as it stands: two
// such texts are the same exactly when their bytes are.
bool IsWellFormedUtf8(QByteArrayView text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto n = static_cast<std::size_t>(text.size());
    std::size_t i = 0;
    auto follows = [&](std::size_t k, unsigned lo, unsigned hi) {
        return i + k < n && p[i + k] >= lo && p[i + k] <= hi;
    };
    while (i < n) {
        // Most of a dictionary is ASCII: eight bytes at a time.
        while (i + 8 <= n) {
            quint64 word = 0;
            std::memcpy(&word, p + i, 8);
            if ((word & 0x8080808080808080ULL) != 0)
                break;
            i += 8;
        }
        if (i == n)
            break;
        const unsigned c = p[i];
        if (c < 0x80) {
            ++i;
        } else if (c < 0xC2) {
            return false;
        } else if (c < 0xE0) {
            if (!follows(1, 0x80, 0xBF))
                return false;
            i += 2;
        } else if (c < 0xF0) {
            // No overlong forms, no surrogates.
            if (!follows(1, c == 0xE0 ? 0xA0 : 0x80, c == 0xED ? 0x9F : 0xBF) || !follows(2, 0x80, 0xBF))
                return false;
            i += 3;
        } else if (c < 0xF5) {
            if (!follows(1, c == 0xF0 ? 0x90 : 0x80, c == 0xF4 ? 0x8F : 0xBF) || !follows(2, 0x80, 0xBF)
                || !follows(3, 0x80, 0xBF))
                return false;
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

// The UTF-16 code units of kept bytes, one at a time. Kept bytes are
// well-formed UTF-8 or were written by AppendUtf8 (which gives a lone
// surrogate three bytes of its own).
class Utf16Units {
public:
    explicit Utf16Units(std::string_view bytes)
        : p_(reinterpret_cast<const unsigned char*>(bytes.data())), end_(p_ + bytes.size())
    {
    }

    bool Next(char16_t& unit)
    {
        if (low_ != 0) {
            unit = low_;
            low_ = 0;
            return true;
        }
        if (p_ == end_)
            return false;
        const unsigned c = *p_;
        if (c < 0x80) {
            unit = static_cast<char16_t>(c);
            ++p_;
            return true;
        }
        const std::ptrdiff_t length = c < 0xE0 ? 2 : (c < 0xF0 ? 3 : 4);
        if (end_ - p_ < length) {
            // Never so in kept bytes; a cut sequence reads as one replacement.
            unit = u'\uFFFD';
            p_ = end_;
            return true;
        }
        const unsigned b1 = p_[1] & 0x3FU;
        if (length == 2) {
            unit = static_cast<char16_t>(((c & 0x1FU) << 6) | b1);
        } else if (length == 3) {
            unit = static_cast<char16_t>(((c & 0x0FU) << 12) | (b1 << 6) | (p_[2] & 0x3FU));
        } else {
            const char32_t point = ((c & 0x07U) << 18) | (b1 << 12) | ((p_[2] & 0x3FU) << 6) | (p_[3] & 0x3FU);
            unit = QChar::highSurrogate(point);
            low_ = QChar::lowSurrogate(point);
        }
        p_ += length;
        return true;
    }

private:
    const unsigned char* p_;
    const unsigned char* end_;
    char16_t low_ = 0;
};

QString Decoded(std::string_view bytes)
{
    if (bytes.empty())
        return {};
    // A byte never makes more than one code unit.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    qsizetype n = 0;
    Utf16Units units(bytes);
    for (char16_t unit; units.Next(unit);)
        out[n++] = unit;
    text.truncate(n);
    return text;
}

void AppendUtf8(QByteArray& out, QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            const char32_t point = QChar::surrogateToUcs4(u, text[i + 1].unicode());
            ++i;
            out += static_cast<char>(0xF0 | (point >> 18));
            out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (point & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
}

// The translation lists of a headword's entries merged as entries of one
// headword always merged: the first list as it reads, then each item of the
// later ones that is not there yet, the whole written as WriteCommaText
// writes it.
class MergedList {
public:
    explicit MergedList(const QString& first) : list_(ReadCommaText(first)), text_(WriteCommaText(list_)) {}

    void Add(const QString& translations)
    {
        for (const QString& t : ReadCommaText(translations)) {
            if (Holds(t))
                continue;
            if (!seen_.isEmpty())
                seen_.insert(t);
            if (list_.isEmpty()) {
                text_ = WriteCommaText({t});
            } else {
                if (text_ == kLoneEmptyItem)
                    text_.clear();
                text_ += u',';
                AppendCommaItem(text_, t);
            }
            list_ << t;
        }
    }
    const QString& Text() const { return text_; }

private:
    bool Holds(const QString& t)
    {
        // Lists are short: a look along them beats hashing, until one grows long.
        constexpr qsizetype kLinearItems = 32;
        if (list_.size() <= kLinearItems)
            return list_.contains(t);
        if (seen_.isEmpty())
            seen_ = QSet<QString>(list_.cbegin(), list_.cend());
        return seen_.contains(t);
    }

    QStringList list_;
    QString text_;
    // Built only once the list grows long.
    QSet<QString> seen_;
};

} // namespace

TDicLoad::TDicLoad(const QString& fileName) { LoadFromFile(fileName); }

int TDicLoad::LoadFromFile(const QString& fileName, const std::atomic<bool>* stop)
{
    // A named pipe in a dictionary's place would hold the loader, and the
    // program's end that waits for it, for ever.
    constexpr qint64 kMaxDictionaryFileBytes = qint64(1) << 30;
    const QByteArray bytes = mq::ReadWholeFile(fileName, kMaxDictionaryFileBytes);
    // Filled apart and taken over whole: a file that fails halfway leaves the
    // dictionary as it was.
    TDicLoad loaded;
    const int count = loaded.Load(bytes, stop);
    if (count >= 0)
        *this = std::move(loaded);
    return count;
}

int TDicLoad::LoadFromBytes(const QByteArray& bytes) { return Load(bytes, nullptr); }

int TDicLoad::Load(const QByteArray& bytes, const std::atomic<bool>* stop)
{
    // Positions are 31 bits: bytes beyond are never read (a file is at most 1 GiB).
    const QByteArrayView within = QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), kPositionBits / 2));
    DicFile::TDicFileReader in(within);
    if (!in.IsDictionary())
        return -1;
    Clear();
    file_ = bytes;
    fileSize_ = static_cast<quint32>(within.size());
    // A damaged file ends the load where the damage starts, keeping what was read.
    if (!in.ReadHeader(headerTexts_))
        return Count();
    QString alphabet;
    QByteArray groups;
    if (!in.ReadAlphabet(alphabet, groups))
        return Count();
    if (!alphabet.isEmpty() && !SetCollation(alphabet, reinterpret_cast<const unsigned char*>(groups.constData())))
        return Count();

    // Counted first, so that the index takes just the room it needs.
    const qsizetype entriesAt = in.Offset();
    std::size_t entryCount = 0;
    std::size_t headwordCount = 0;
    QByteArrayView word;
    QByteArrayView translations;
    QByteArrayView lastWord;
    while (in.ReadEntry(word, translations)) {
        if (entryCount++ == 0 || word != lastWord)
            ++headwordCount;
        lastWord = word;
    }
    in.SetOffset(entriesAt);
    entries_.reserve(entryCount);
    headwords_.reserve(headwordCount);

    // Dictionaries are made in order, so each entry mostly comes after the
    // last headword or repeats it. Entries out of that order make headwords of
    // their own, which are sorted once all are read.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    bool inOrder = true;
    bool any = false;
    for (unsigned read = 1;; ++read) {
        // A load that nobody wants any more ends early.
        if (stop != nullptr && read % kStopCheckEvery == 0 && stop->load(std::memory_order_relaxed))
            return -1;
        const qsizetype at = in.Offset();
        if (!in.ReadEntry(word, translations))
            break;
        quint32 entry = static_cast<quint32>(at);
        // A damaged string is kept as its decoding reads, apart.
        if (!IsWellFormedUtf8(word) || !IsWellFormedUtf8(translations)) {
            entry = KeepApart(QString(utf8.decode(word)), QString(utf8.decode(translations)), false);
            if (entry == kNoRoom)
                break;
        }
        const bool sameBytes = any && word == lastWord;
        lastWord = word;
        any = true;
        if (sameBytes) {
            entries_.push_back(entry);
            continue;
        }
        const Bytes kept = WordAt(entry);
        const Lead lead = LeadOf(kept);
        if (inOrder && !headwords_.empty()) {
            const Lead last = headwords_.back().lead();
            const int c = lead != last ? (lead < last ? -1 : 1) : CompareKept(kept, HeadwordAt(Count() - 1));
            if (c == 0) {
                entries_.push_back(entry);
                continue;
            }
            inOrder = c > 0;
        }
        headwords_.push_back(Headword{lead.high, lead.low, static_cast<quint32>(entries_.size())});
        entries_.push_back(entry | kFirstMark);
    }
    if (!inOrder)
        SortHeadwords();
    MergeLongRuns();
    return Count();
}

void TDicLoad::SortHeadwords()
{
    // Equal headwords keep the order of the file, so that their translations
    // merge as they came: the result is the same as adding every entry one by
    // one.
    std::sort(headwords_.begin(), headwords_.end(), [this](const Headword& a, const Headword& b) {
        if (a.leadHigh != b.leadHigh)
            return a.leadHigh < b.leadHigh;
        if (a.leadLow != b.leadLow)
            return a.leadLow < b.leadLow;
        const int c = CompareKept(WordAt(entries_[a.first]), WordAt(entries_[b.first]));
        return c != 0 ? c < 0 : a.first < b.first;
    });
    std::vector<quint32> entries;
    entries.reserve(entries_.size());
    std::size_t kept = 0;
    for (const Headword h : headwords_) {
        const bool same = kept > 0 && headwords_[kept - 1].lead() == h.lead()
            && CompareKept(WordAt(entries[headwords_[kept - 1].first]), WordAt(entries_[h.first])) == 0;
        if (!same)
            headwords_[kept++] = Headword{h.leadHigh, h.leadLow, static_cast<quint32>(entries.size())};
        entries.push_back(same ? entries_[h.first] & ~kFirstMark : entries_[h.first]);
        for (std::size_t e = h.first + 1; e < entries_.size() && (entries_[e] & kFirstMark) == 0; ++e)
            entries.push_back(entries_[e]);
    }
    headwords_.resize(kept);
    entries_.swap(entries);
}

void TDicLoad::MergeLongRuns()
{
    bool any = false;
    for (int k = 0; k < Count() && !any; ++k) {
        const auto [begin, end] = Run(k);
        any = end - begin > kLongRun;
    }
    if (!any)
        return;
    std::vector<quint32> entries;
    entries.reserve(entries_.size());
    for (int k = 0; k < Count(); ++k) {
        const auto [begin, end] = Run(k);
        headwords_[static_cast<std::size_t>(k)].first = static_cast<quint32>(entries.size());
        if (end - begin > kLongRun) {
            const quint32 merged = KeepApart(Decoded(WordAt(entries_[begin])), MergedTranslations(begin, end), true);
            if (merged != kNoRoom) {
                entries.push_back(merged | kFirstMark);
                continue;
            }
        }
        entries.insert(entries.end(), entries_.begin() + static_cast<std::ptrdiff_t>(begin),
                       entries_.begin() + static_cast<std::ptrdiff_t>(end));
    }
    entries_.swap(entries);
}

void TDicLoad::Clear()
{
    file_.clear();
    fileSize_ = 0;
    apart_.clear();
    entries_.clear();
    headwords_.clear();
    collationOn_ = false;
    lastSearchExact_ = false;
    alphabet_.clear();
    weights_.clear();
    groupCount_ = 0;
    weightOf_.clear();
    headerTexts_.clear();
}

quint32 TDicLoad::KeepApart(QStringView word, QStringView translations, bool asGiven)
{
    const qsizetype at = apart_.size();
    auto put = [this](QStringView text, quint32 mark) {
        const qsizetype sizeAt = apart_.size();
        apart_.append(sizeof(quint32), '\0');
        AppendUtf8(apart_, text);
        const quint32 size = static_cast<quint32>(apart_.size() - sizeAt - qsizetype(sizeof(quint32))) | mark;
        std::memcpy(apart_.data() + sizeAt, &size, sizeof size);
    };
    put(word, 0);
    put(translations, asGiven ? kAsGivenMark : 0);
    // Positions are 31 bits, the first entry's mark above them.
    if (qint64(fileSize_) + apart_.size() > qint64(kPositionBits)) {
        apart_.truncate(at);
        return kNoRoom;
    }
    return fileSize_ + static_cast<quint32>(at);
}

TDicLoad::Bytes TDicLoad::WordAt(quint32 entry) const
{
    const quint32 at = entry & kPositionBits;
    if (at < fileSize_) {
        const char* p = file_.constData() + at;
        return {p + 2, BigEndian16(p)};
    }
    const char* p = apart_.constData() + (at - fileSize_);
    return {p + sizeof(quint32), Native32(p) & ~kAsGivenMark};
}

TDicLoad::Bytes TDicLoad::TranslationsAt(quint32 entry) const
{
    const Bytes word = WordAt(entry);
    const char* p = word.data() + word.size();
    if ((entry & kPositionBits) < fileSize_)
        return {p + 2, BigEndian16(p)};
    return {p + sizeof(quint32), Native32(p) & ~kAsGivenMark};
}

bool TDicLoad::AsGiven(quint32 entry) const
{
    if ((entry & kPositionBits) < fileSize_)
        return false;
    const Bytes word = WordAt(entry);
    return (Native32(word.data() + word.size()) & kAsGivenMark) != 0;
}

std::pair<std::size_t, std::size_t> TDicLoad::Run(int index) const
{
    const auto k = static_cast<std::size_t>(index);
    return {headwords_[k].first, k + 1 < headwords_.size() ? headwords_[k + 1].first : entries_.size()};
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

// Different leads order two words as their full keys do; equal leads of a
// short word mean equal keys; otherwise the full comparison decides.
TDicLoad::Lead TDicLoad::LeadOf(const QString& word, const QByteArray& key) const
{
    Lead lead;
    if (collationOn_) {
        for (qsizetype k = 0; k < kLeadWeights && k < key.size(); ++k) {
            const quint64 w = static_cast<unsigned char>(key[k]);
            if (k < 8)
                lead.high |= w << (56 - 8 * k);
            else
                lead.low |= static_cast<quint32>(w << (24 - 8 * (k - 8)));
        }
        lead.low |= static_cast<quint32>(std::min<qsizetype>(key.size(), kLeadWeights + 1));
        return lead;
    }
    for (qsizetype k = 0; k < kLeadUnits && k < word.size(); ++k) {
        const quint64 u = word[k].unicode();
        if (k < 4)
            lead.high |= u << (48 - 16 * k);
        else
            lead.low |= static_cast<quint32>(u << 16);
    }
    lead.low |= static_cast<quint32>(std::min<qsizetype>(word.size(), kLeadUnits + 1));
    return lead;
}

TDicLoad::Lead TDicLoad::LeadOf(Bytes word) const
{
    Lead lead;
    Utf16Units units(word);
    qsizetype k = 0;
    char16_t u = 0;
    if (collationOn_) {
        for (; k <= kLeadWeights && units.Next(u); ++k) {
            const quint64 w = weightOf_[u];
            if (k < 8)
                lead.high |= w << (56 - 8 * k);
            else if (k < kLeadWeights)
                lead.low |= static_cast<quint32>(w << (24 - 8 * (k - 8)));
        }
        lead.low |= static_cast<quint32>(k);
        return lead;
    }
    for (; k <= kLeadUnits && units.Next(u); ++k) {
        if (k < 4)
            lead.high |= quint64(u) << (48 - 16 * k);
        else if (k < kLeadUnits)
            lead.low |= static_cast<quint32>(u) << 16;
    }
    lead.low |= static_cast<quint32>(k);
    return lead;
}

int TDicLoad::Compare(const Probe& probe, int index, bool exact) const
{
    const Lead lead = headwords_[static_cast<std::size_t>(index)].lead();
    if (probe.lead != lead)
        return probe.lead < lead ? -1 : 1;
    if (collationOn_ ? !exact && probe.key.size() <= kLeadWeights : probe.word.size() <= kLeadUnits)
        return 0;
    return CompareBeyondLeads(probe, HeadwordAt(index), exact);
}

int TDicLoad::CompareBeyondLeads(const Probe& probe, Bytes word, bool exact) const
{
    char16_t u = 0;
    if (collationOn_) {
        // A key holds one weight per code unit of its word.
        const qsizetype n = probe.key.size();
        Utf16Units units(word);
        qsizetype k = 0;
        for (; units.Next(u); ++k) {
            if (k == n)
                return -1;
            const auto a = static_cast<unsigned char>(probe.key[k]);
            const unsigned char b = weightOf_[u];
            if (a != b)
                return a < b ? -1 : 1;
        }
        if (k < n)
            return 1;
        if (!exact)
            return 0;
    }
    const qsizetype n = probe.word.size();
    Utf16Units units(word);
    qsizetype k = 0;
    for (; units.Next(u); ++k) {
        if (k == n)
            return -1;
        const char16_t a = probe.word[k].unicode();
        if (a != u)
            return a < u ? -1 : 1;
    }
    return k < n ? 1 : 0;
}

int TDicLoad::CompareKept(Bytes a, Bytes b) const
{
    char16_t x = 0;
    char16_t y = 0;
    if (collationOn_) {
        Utf16Units ua(a);
        Utf16Units ub(b);
        for (;;) {
            const bool moreA = ua.Next(x);
            const bool moreB = ub.Next(y);
            if (!moreA || !moreB) {
                if (moreA != moreB)
                    return moreA ? 1 : -1;
                break;
            }
            if (weightOf_[x] != weightOf_[y])
                return weightOf_[x] < weightOf_[y] ? -1 : 1;
        }
    }
    if (a == b)
        return 0;
    Utf16Units ua(a);
    Utf16Units ub(b);
    for (;;) {
        const bool moreA = ua.Next(x);
        const bool moreB = ub.Next(y);
        if (!moreA || !moreB)
            return moreA == moreB ? 0 : (moreA ? 1 : -1);
        if (x != y)
            return x < y ? -1 : 1;
    }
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
    if (headwords_.empty())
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
    return Search(Probe{word, findKey_, LeadOf(word, findKey_)}, false);
}

QString TDicLoad::GetWord(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return Decoded(HeadwordAt(index));
}

QString TDicLoad::GetTranslation(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    const auto [begin, end] = Run(index);
    if (end - begin > 1)
        return MergedTranslations(begin, end);
    const quint32 entry = entries_[begin];
    const QString text = Decoded(TranslationsAt(entry));
    return AsGiven(entry) ? text : NormalisedCommaText(text);
}

QString TDicLoad::MergedTranslations(std::size_t begin, std::size_t end) const
{
    MergedList merged(Decoded(TranslationsAt(entries_[begin])));
    for (std::size_t e = begin + 1; e < end; ++e)
        merged.Add(Decoded(TranslationsAt(entries_[e])));
    return merged.Text();
}

TDicLoadItem TDicLoad::Item(int index) const
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("TDicLoad::Item");
    return TDicLoadItem{GetWord(index), GetTranslation(index)};
}

void TDicLoad::AddWord(const QString& word, const QString& translation)
{
    const QByteArray key = CollationKey(word);
    const Probe probe{word, key, LeadOf(word, key)};
    // A word after the last one is appended without a search.
    int pos = -1;
    if (headwords_.empty() || Compare(probe, Count() - 1, true) > 0)
        lastSearchExact_ = false;
    else
        pos = Search(probe, true);
    // A list added on its own is shown as it was given; merged, it is written anew.
    const quint32 entry = KeepApart(word, translation, true);
    if (entry == kNoRoom)
        return;
    if (lastSearchExact_) {
        const std::size_t at = Run(pos).second;
        entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), entry);
        for (auto k = static_cast<std::size_t>(pos) + 1; k < headwords_.size(); ++k)
            ++headwords_[k].first;
        return;
    }
    if (pos < 0) {
        headwords_.push_back(Headword{probe.lead.high, probe.lead.low, static_cast<quint32>(entries_.size())});
        entries_.push_back(entry | kFirstMark);
        return;
    }
    const quint32 at = headwords_[static_cast<std::size_t>(pos)].first;
    entries_.insert(entries_.begin() + at, entry | kFirstMark);
    headwords_.insert(headwords_.begin() + pos, Headword{probe.lead.high, probe.lead.low, at});
    for (auto k = static_cast<std::size_t>(pos) + 1; k < headwords_.size(); ++k)
        ++headwords_[k].first;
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
