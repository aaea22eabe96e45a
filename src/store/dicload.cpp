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

constexpr qsizetype kMaxFileBytes = qsizetype(1) << 30;
// The position of a headword's first entry; the top bit says it has more.
constexpr quint32 kHasMore = 0x80000000U;
constexpr quint32 kPositionBits = 0x7FFFFFFFU;
// The place in the file of an entry that was never in it.
constexpr quint32 kAfterTheFile = 0xFFFFFFFFU;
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
    const QByteArray bytes = mq::ReadWholeFile(fileName, kMaxFileBytes);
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
    // Positions are 31 bits, the file's below the texts kept apart: bytes
    // beyond the largest file are never read.
    const QByteArrayView within = QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), kMaxFileBytes));
    DicFile::TDicFileReader in(within);
    if (!in.IsDictionary())
        return -1;
    Clear();
    file_ = bytes;
    fileSize_ = static_cast<quint32>(within.size());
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

    // Counted first, so that the index takes just the room it needs.
    const qsizetype entriesAt = in.Offset();
    std::size_t entryCount = 0;
    std::size_t headwordCount = 0;
    QByteArrayView word;
    QByteArrayView translations;
    QByteArrayView lastWord;
    while (in.ReadEntry(word, translations) && !word.isEmpty()) {
        if (entryCount++ == 0 || word != lastWord)
            ++headwordCount;
        lastWord = word;
    }
    in.SetOffset(entriesAt);
    headwords_.reserve(headwordCount);
    more_.reserve(entryCount - headwordCount);

    // Dictionaries are made in order, so each entry mostly comes after the
    // last headword or repeats it. Entries out of that order make headwords of
    // their own, which are sorted once all are read.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    bool inOrder = true;
    bool any = false;
    auto addToLast = [this](quint32 entry) {
        Headword& last = headwords_.back();
        last.entry |= kHasMore;
        more_.emplace_back(last.entry & kPositionBits, entry);
    };
    for (unsigned read = 1;; ++read) {
        // A load that nobody wants any more ends early.
        if (stop != nullptr && read % kStopCheckEvery == 0 && stop->load(std::memory_order_relaxed))
            return -1;
        const qsizetype at = in.Offset();
        if (!in.ReadEntry(word, translations)) {
            damaged_ = in.Broken();
            break;
        }
        // No dictionary has a headword of nothing, while a file filled with
        // zeros past its damage reads as millions of them.
        if (word.isEmpty()) {
            damaged_ = true;
            break;
        }
        quint32 entry = static_cast<quint32>(at);
        // A damaged string is kept as its decoding reads, apart.
        if (!IsWellFormedUtf8(word) || !IsWellFormedUtf8(translations)) {
            entry = KeepApart(QString(utf8.decode(word)), QString(utf8.decode(translations)), false, entry);
            if (entry == kNoRoom) {
                damaged_ = true;
                break;
            }
        }
        const bool sameBytes = any && word == lastWord;
        lastWord = word;
        any = true;
        if (sameBytes) {
            addToLast(entry);
            continue;
        }
        const Bytes kept = WordAt(entry);
        const Lead lead = LeadOf(kept);
        if (inOrder && !headwords_.empty()) {
            const Lead last = headwords_.back().lead();
            const int c = lead != last ? (lead < last ? -1 : 1) : CompareKept(kept, HeadwordAt(Count() - 1));
            if (c == 0) {
                addToLast(entry);
                continue;
            }
            inOrder = c > 0;
        }
        headwords_.push_back(Headword{lead.high, lead.low, entry});
    }
    if (!inOrder)
        SortHeadwords();
    SortMore();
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
        const int c = CompareKept(WordAt(a.entry), WordAt(b.entry));
        return c != 0 ? c < 0 : FileOrder(a.entry) < FileOrder(b.entry);
    });
    // A headword met again joins the first one met; its own further entries
    // are then the first one's, which `joined` tells.
    std::vector<std::pair<quint32, quint32>> joined;
    std::size_t kept = 0;
    for (const Headword h : headwords_) {
        Headword* const last = kept > 0 ? &headwords_[kept - 1] : nullptr;
        if (last == nullptr || last->lead() != h.lead() || CompareKept(WordAt(last->entry), WordAt(h.entry)) != 0) {
            headwords_[kept++] = h;
            continue;
        }
        last->entry |= kHasMore;
        more_.emplace_back(last->entry & kPositionBits, h.entry & kPositionBits);
        if ((h.entry & kHasMore) != 0)
            joined.emplace_back(h.entry & kPositionBits, last->entry & kPositionBits);
    }
    headwords_.resize(kept);
    if (joined.empty())
        return;
    std::sort(joined.begin(), joined.end());
    for (auto& [first, further] : more_) {
        const auto found = std::lower_bound(joined.begin(), joined.end(), std::pair(first, quint32(0)));
        if (found != joined.end() && found->first == first)
            first = found->second;
    }
}

void TDicLoad::SortMore()
{
    auto before = [this](const std::pair<quint32, quint32>& a, const std::pair<quint32, quint32>& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return FileOrder(a.second) < FileOrder(b.second);
    };
    if (!std::is_sorted(more_.begin(), more_.end(), before))
        std::sort(more_.begin(), more_.end(), before);
}

void TDicLoad::MergeLongRuns()
{
    // The first entries of headwords with too many, found along more_.
    std::vector<quint32> longRuns;
    for (std::size_t k = 0; k < more_.size();) {
        std::size_t end = k + 1;
        while (end < more_.size() && more_[end].first == more_[k].first)
            ++end;
        if (end - k + 1 > kLongRun)
            longRuns.push_back(more_[k].first);
        k = end;
    }
    if (longRuns.empty())
        return;
    std::vector<quint32> merged;
    for (Headword& h : headwords_) {
        if ((h.entry & kHasMore) == 0 || !std::binary_search(longRuns.begin(), longRuns.end(), h.entry & kPositionBits))
            continue;
        const quint32 entry =
            KeepApart(Decoded(WordAt(h.entry)), MergedTranslations(EntriesOf(h)), true, FileOrder(h.entry));
        if (entry == kNoRoom)
            continue;
        merged.push_back(h.entry & kPositionBits);
        h.entry = entry;
    }
    std::sort(merged.begin(), merged.end());
    std::erase_if(more_, [&merged](const std::pair<quint32, quint32>& m) {
        return std::binary_search(merged.begin(), merged.end(), m.first);
    });
}

void TDicLoad::Clear()
{
    file_.clear();
    fileSize_ = 0;
    apart_.clear();
    headwords_.clear();
    more_.clear();
    collationOn_ = false;
    lastSearchExact_ = false;
    damaged_ = false;
    alphabet_.clear();
    weights_.clear();
    groupCount_ = 0;
    weightOf_.clear();
    headerTexts_.clear();
}

quint32 TDicLoad::KeepApart(QStringView word, QStringView translations, bool asGiven, quint32 fileOrder)
{
    const qsizetype start = apart_.size();
    auto put = [this](quint32 value, qsizetype at) { std::memcpy(apart_.data() + at, &value, sizeof value); };
    auto text = [&](QStringView t, quint32 mark) {
        const qsizetype sizeAt = apart_.size();
        apart_.append(sizeof(quint32), '\0');
        AppendUtf8(apart_, t);
        put(static_cast<quint32>(apart_.size() - sizeAt - qsizetype(sizeof(quint32))) | mark, sizeAt);
    };
    apart_.append(sizeof(quint32), '\0');
    put(fileOrder, start);
    const qsizetype at = apart_.size();
    text(word, 0);
    text(translations, asGiven ? kAsGivenMark : 0);
    // Positions are 31 bits, the mark of further entries above them.
    if (qint64(fileSize_) + apart_.size() > qint64(kPositionBits)) {
        apart_.truncate(start);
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
    return {p + sizeof(quint32), Native32(p)};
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

quint32 TDicLoad::FileOrder(quint32 entry) const
{
    const quint32 at = entry & kPositionBits;
    return at < fileSize_ ? at : Native32(apart_.constData() + (at - fileSize_) - sizeof(quint32));
}

TDicLoad::Bytes TDicLoad::HeadwordAt(int index) const
{
    return WordAt(headwords_[static_cast<std::size_t>(index)].entry);
}

std::vector<quint32> TDicLoad::EntriesOf(const Headword& headword) const
{
    std::vector<quint32> entries{headword.entry & kPositionBits};
    if ((headword.entry & kHasMore) == 0)
        return entries;
    const auto [begin, end] =
        std::equal_range(more_.begin(), more_.end(), std::pair(headword.entry & kPositionBits, quint32(0)),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto m = begin; m != end; ++m)
        entries.push_back(m->second);
    return entries;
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
    const Headword& headword = headwords_[static_cast<std::size_t>(index)];
    if ((headword.entry & kHasMore) != 0)
        return MergedTranslations(EntriesOf(headword));
    const QString text = Decoded(TranslationsAt(headword.entry));
    return AsGiven(headword.entry) ? text : NormalisedCommaText(text);
}

QString TDicLoad::MergedTranslations(const std::vector<quint32>& entries) const
{
    MergedList merged(Decoded(TranslationsAt(entries.front())));
    for (std::size_t e = 1; e < entries.size(); ++e)
        merged.Add(Decoded(TranslationsAt(entries[e])));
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
    const quint32 entry = KeepApart(word, translation, true, kAfterTheFile);
    if (entry == kNoRoom)
        return;
    if (lastSearchExact_) {
        Headword& headword = headwords_[static_cast<std::size_t>(pos)];
        headword.entry |= kHasMore;
        const std::pair further(headword.entry & kPositionBits, entry);
        // After the headword's other entries: the last one added is the last in order.
        more_.insert(std::upper_bound(more_.begin(), more_.end(), further,
                                      [](const auto& a, const auto& b) { return a.first < b.first; }),
                     further);
        return;
    }
    const Headword added{probe.lead.high, probe.lead.low, entry};
    if (pos < 0)
        headwords_.push_back(added);
    else
        headwords_.insert(headwords_.begin() + pos, added);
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
