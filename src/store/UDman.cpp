#include "store/UDman.h"

#include "common/Arith.h"
#include "common/Days.h"
#include "common/Exceptions.h"
#include "common/FileIo.h"
#include "common/Paths.h"
#include "common/Random.h"
#include "store/DatabasePair.h"
#include "store/ImportText.h"
#include "store/format/VcbFile.h"
#include "store/uloc.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <optional>
#include <string_view>
#include <unordered_map>

TDMan* DMan = nullptr;

namespace {

constexpr char16_t kPilcrow = 0x00B6;

std::uint16_t SaturatedIncrement(std::uint16_t v) { return v == 0xFFFF ? v : static_cast<std::uint16_t>(v + 1); }

} // namespace

// ---------------------------------------------------------------- the store

TDMan::TDMan(const QString& ownerText) : OwnerText(ownerText) {}

std::uint64_t TDMan::Generation::Next()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

void TDMan::CheckIndex(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= CardTable.size())
        throw Exception(UiTexts::ListIndexOutOfBounds.arg(index));
}

void TDMan::RenumberFrom(std::size_t first)
{
    for (std::size_t i = first; i < CardTable.size(); ++i)
        CardTable[i].Index = static_cast<std::int32_t>(i);
}

// ---------------------------------------------------------------- the folder index

bool TDMan::FoldersKept() const
{
    if (foldersGeneration_ != generation_.value || folders_.Size() > CardTable.size())
        return false;
    folders_.Append(CardTable, folders_.Size());
    return true;
}

void TDMan::RebuildFolders(bool kept)
{
    // An index nobody asked for since the table was replaced is made when
    // it is first asked for.
    if (!kept)
        return;
    folders_.Build(CardTable);
    FoldersFollowed();
}

void TDMan::KeepFolders() const
{
    if (FoldersKept())
        return;
    folders_.Build(CardTable);
    FoldersFollowed();
}

const std::vector<int>& TDMan::FolderCards(const TBranchPath& path) const
{
    KeepFolders();
    return folders_.Cards(path);
}

// ---------------------------------------------------------------- saving

void TDMan::SaveToFile(const QString& path)
{
    const QByteArray bytes = SaveToBytes();
    mq::WriteFileAtomic(mq::OnDisk(path), bytes);
}

QByteArray TDMan::SaveToBytes()
{
    ComputeForecast();
    if (NewStamp == 1) {
        mq::Randomize();
        Header.Stamp = static_cast<std::uint32_t>(mq::Random(static_cast<int>(kStampRange)));
    }
    for (auto& c : CardTable) {
        // The sync information is settled as it goes to disk; the order of
        // these steps matters (a merge's new stamp wipes everything first).
        if (NewStamp == 1) {
            c.SyncState = 0;
            c.StateChanged = 0;
            c.TextsChanged = 0;
        }
        if (c.TextsChanged == 1) {
            if (c.SyncState == 0)
                c.SyncState = 2;
            else if (c.SyncState == 1)
                c.SyncState = 3;
        }
        if (c.StateChanged == 1) {
            if (c.SyncState == 0)
                c.SyncState = 1;
            else if (c.SyncState == 2)
                c.SyncState = 3;
        }
        if (c.LearningState >= 4)
            c.LearningState = 0;
        if (c.SyncState > 3)
            c.SyncState = 0;
        VcbFile::CutLongText(c.Question);
        VcbFile::CutLongText(c.Answer);
        if (c.Question.isEmpty())
            c.Question = QStringLiteral(" ");
        if (c.Answer.isEmpty())
            c.Answer = QStringLiteral(" ");
    }
    return VcbFile::Write(Header, CardTable);
}

// ---------------------------------------------------------------- loading

void TDMan::LoadFromFile(const QString& path)
{
    TableChanged();
    // The table is emptied before the file is opened: a file that cannot be
    // read leaves an empty store, never a mix of two databases.
    LanguagesUnset = 0;
    CardTable.clear();
    Header.HighestCardId = 0;
    CheckDatabaseFileSize(mq::OnDisk(path));
    ReadReport = TVcbReadReport();
    LanguagesUnset = VcbFile::Read(path, Header, CardTable, &ReadReport) ? 1 : 0;
}

void TDMan::LoadFromBytes(const QByteArray& bytes)
{
    TableChanged();
    LanguagesUnset = 0;
    ReadReport = TVcbReadReport();
    LanguagesUnset = VcbFile::Read(bytes, Header, CardTable, &ReadReport) ? 1 : 0;
}

// ---------------------------------------------------------------- cards

int TDMan::AddWord(TVocabulary&& card)
{
    TVocabulary c;
    c.Index = static_cast<std::int32_t>(CardTable.size());
    Header.HighestCardId = mq::Add32(Header.HighestCardId, 1);
    c.CardId = Header.HighestCardId;
    c.LearningState = card.LearningState;
    c.BranchPath = card.BranchPath;
    c.QuestionLanguage = card.QuestionLanguage;
    c.AnswerLanguage = card.AnswerLanguage;
    c.Question = card.Question.isEmpty() ? QStringLiteral(" ") : std::move(card.Question);
    c.Answer = card.Answer.isEmpty() ? QStringLiteral(" ") : std::move(card.Answer);
    CardTable.push_back(std::move(c));
    return CardTable.back().Index;
}

int TDMan::AddWord(const TVocabulary& card)
{
    TVocabulary c;
    c.Index = static_cast<std::int32_t>(CardTable.size());
    Header.HighestCardId = mq::Add32(Header.HighestCardId, 1);
    c.CardId = Header.HighestCardId;
    c.LearningState = card.LearningState;
    c.BranchPath = card.BranchPath;
    c.QuestionLanguage = card.QuestionLanguage;
    c.AnswerLanguage = card.AnswerLanguage;
    c.Question = card.Question.isEmpty() ? QStringLiteral(" ") : LineBreaksToPilcrow(card.Question);
    c.Answer = card.Answer.isEmpty() ? QStringLiteral(" ") : LineBreaksToPilcrow(card.Answer);
    CardTable.push_back(std::move(c));
    return CardTable.back().Index;
}

void TDMan::UpdateWord(const TVocabulary& card)
{
    CheckIndex(card.Index);
    TVocabulary& t = CardTable[static_cast<std::size_t>(card.Index)];
    const QString question = LineBreaksToPilcrow(card.Question);
    const QString answer = LineBreaksToPilcrow(card.Answer);
    if (t.Question != question || t.Answer != answer || t.QuestionLanguage != card.QuestionLanguage
        || t.AnswerLanguage != card.AnswerLanguage)
        t.TextsChanged = 1;
    if (t.BranchPath != card.BranchPath && FoldersKept())
        folders_.Move(card.Index, t.BranchPath, card.BranchPath);
    t.Index = card.Index;
    t.BranchPath = card.BranchPath;
    t.DueDay = card.DueDay;
    t.TimesTested = card.TimesTested;
    t.KnowledgeLevel = card.KnowledgeLevel;
    t.Question = question;
    t.Answer = answer;
    t.LearningState = card.LearningState;
    t.SyncState = card.SyncState;
    t.StateChanged = card.StateChanged;
    t.QuestionLanguage = card.QuestionLanguage;
    t.AnswerLanguage = card.AnswerLanguage;
}

void TDMan::DeleteWord(int index)
{
    RemoveWordAt(index);
    RenumberFrom(static_cast<std::size_t>(index));
}

void TDMan::RemoveWordAt(int index)
{
    const bool kept = FoldersKept();
    TableChanged();
    CheckIndex(index);
    const TBranchPath path = CardTable[static_cast<std::size_t>(index)].BranchPath;
    CardTable.erase(CardTable.begin() + index);
    if (kept) {
        folders_.Remove(path, index);
        FoldersFollowed();
    }
}

void TDMan::DeleteBranchWords(const TBranchPath& path, int lastLevel)
{
    const bool kept = FoldersKept();
    TableChanged();
    std::erase_if(CardTable, [&](const TVocabulary& c) { return PathPrefixMatch(path, c.BranchPath, lastLevel); });
    RenumberFrom(0);
    RebuildFolders(kept);
}

void TDMan::DeleteSelectedWords(const TCardListItems& items, int count)
{
    const bool foldersKept = FoldersKept();
    TableChanged();
    const int n = std::min(count, items.ItemCount());
    std::vector<bool> doomed(CardTable.size(), false);
    for (int i = 0; i < n; ++i) {
        if (!items.Selected(i))
            continue;
        bool ok = false;
        const int index = items.Caption(i).trimmed().toInt(&ok);
        if (!ok)
            throw Exception(UiTexts::ListIndexOutOfBounds.arg(items.Caption(i)));
        CheckIndex(index);
        doomed[static_cast<std::size_t>(index)] = true;
    }
    // One pass: the survivors close up in order.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < CardTable.size(); ++i) {
        if (doomed[i])
            continue;
        if (kept != i)
            CardTable[kept] = std::move(CardTable[i]);
        CardTable[kept].Index = static_cast<std::int32_t>(kept);
        ++kept;
    }
    CardTable.resize(kept);
    RebuildFolders(foldersKept);
}

int TDMan::IndexOfId(std::int32_t cardId) const
{
    for (std::size_t i = 0; i < CardTable.size(); ++i) {
        if (CardTable[i].CardId == cardId)
            return static_cast<int>(i);
    }
    return -1;
}

// ---------------------------------------------------------------- folders

bool TDMan::SamePath(const TBranchPath& a, const TBranchPath& b) { return a == b; }

bool TDMan::PathPrefixMatch(const TBranchPath& path, const TBranchPath& cardPath, int lastLevel)
{
    if (lastLevel < 0)
        return true;
    const int last = std::min(lastLevel, 7);
    for (int k = 0; k <= last; ++k) {
        if (path[static_cast<std::size_t>(k)] != cardPath[static_cast<std::size_t>(k)])
            return false;
    }
    return true;
}

int TDMan::PathLevel(const TBranchPath& path)
{
    int n = 0;
    while (n < 8 && path[static_cast<std::size_t>(n)] != 0)
        ++n;
    return n - 1;
}

void TDMan::MoveWords(const TBranchPath& oldPath, const TBranchPath& newPath) { MoveFolders({{oldPath, newPath}}); }

void TDMan::MoveFolders(const std::vector<std::pair<TBranchPath, TBranchPath>>& moves)
{
    KeepFolders(); // the folders' cards are read from the index
    TableChanged();
    // Every folder is emptied before any is filled: a folder that one pair
    // fills and another empties gives away only the cards it had.
    std::vector<std::vector<int>> taken;
    taken.reserve(moves.size());
    for (const auto& [from, to] : moves)
        taken.push_back(from == to ? std::vector<int>{} : folders_.Take(from));
    for (std::size_t k = 0; k < moves.size(); ++k) {
        for (int i : taken[k])
            CardTable[static_cast<std::size_t>(i)].BranchPath = moves[k].second;
        folders_.Put(moves[k].second, taken[k]);
    }
    FoldersFollowed();
}

void TDMan::MoveCardsTo(const std::vector<int>& cards, const TBranchPath& path)
{
    for (int i : cards)
        CheckIndex(i);
    std::vector<int> moving = cards;
    std::sort(moving.begin(), moving.end());
    moving.erase(std::unique(moving.begin(), moving.end()), moving.end());
    std::erase_if(moving, [&](int i) { return CardTable[static_cast<std::size_t>(i)].BranchPath == path; });
    KeepFolders();
    TableChanged();
    std::vector<TBranchPath> from;
    from.reserve(moving.size());
    for (int i : moving) {
        TBranchPath& p = CardTable[static_cast<std::size_t>(i)].BranchPath;
        from.push_back(p);
        p = path;
    }
    folders_.MoveMany(moving, from, path);
    FoldersFollowed();
}

std::vector<TBranchPath> TDMan::CardPaths() const
{
    std::vector<TBranchPath> paths;
    paths.reserve(CardTable.size());
    for (const TVocabulary& c : CardTable)
        paths.push_back(c.BranchPath);
    return paths;
}

void TDMan::RestoreCardPaths(const std::vector<TBranchPath>& paths)
{
    // Nothing is allocated here (a failed move calls it): the index is made
    // again when it is next asked for.
    TableChanged();
    for (std::size_t i = 0; i < paths.size() && i < CardTable.size(); ++i)
        CardTable[i].BranchPath = paths[i];
}

void TDMan::MoveBranchWords(const TBranchPath& source, const TBranchPath& target, int targetLevel)
{
    const int S = PathLevel(source);
    const int L = targetLevel;
    if (S < 0 || L < 0 || L > 7)
        return;
    const bool kept = FoldersKept();
    TableChanged();
    const auto s = static_cast<std::size_t>(S);
    const auto l = static_cast<std::size_t>(L);
    TBranchPath prefix{};
    for (std::size_t k = 0; k <= l; ++k)
        prefix[k] = target[k];

    // Marks left by an earlier move must not hide cards from the gap steps.
    for (auto& c : CardTable)
        c.MovedMarker = 0;

    // The branch and everything below it: the levels under the branch move up
    // or down with it, keeping their relative order.
    for (auto& c : CardTable) {
        if (!PathPrefixMatch(source, c.BranchPath, S))
            continue;
        c.MovedMarker = 1;
        const TBranchPath old = c.BranchPath;
        for (std::size_t k = 0; k <= l; ++k)
            c.BranchPath[k] = prefix[k];
        for (int j = L + 1; j < 8; ++j) {
            const int from = j + S - L;
            c.BranchPath[static_cast<std::size_t>(j)] = from < 8 ? old[static_cast<std::size_t>(from)] : 0;
        }
    }
    // The later siblings at the old place move up...
    for (auto& c : CardTable) {
        if (c.MovedMarker == 0 && PathPrefixMatch(source, c.BranchPath, S - 1) && c.BranchPath[s] > source[s])
            --c.BranchPath[s];
    }
    // ...and those at the new place from its position on move down.
    for (auto& c : CardTable) {
        if (c.MovedMarker == 0 && PathPrefixMatch(prefix, c.BranchPath, L - 1) && c.BranchPath[l] >= prefix[l])
            ++c.BranchPath[l];
    }
    RebuildFolders(kept);
}

void TDMan::CloseSiblingGap(const TBranchPath& deletedPath)
{
    const int S = PathLevel(deletedPath);
    if (S < 0)
        return;
    const bool kept = FoldersKept();
    TableChanged();
    const auto s = static_cast<std::size_t>(S);
    for (auto& c : CardTable) {
        if (PathPrefixMatch(deletedPath, c.BranchPath, S - 1) && c.BranchPath[s] > deletedPath[s])
            --c.BranchPath[s];
    }
    RebuildFolders(kept);
}

// ---------------------------------------------------------------- due cards

void TDMan::ComputeForecast()
{
    const int today = mq::Today();
    Header.ForecastDay = today;
    Header.Forecast.fill(0);
    for (const auto& c : CardTable) {
        if (c.LearningState != 2)
            continue;
        const std::int64_t ahead = std::int64_t(c.DueDay) - today;
        if (ahead <= 0)
            Header.Forecast[0] = SaturatedIncrement(Header.Forecast[0]);
        else if (ahead < 365)
            Header.Forecast[static_cast<std::size_t>(ahead)] =
                SaturatedIncrement(Header.Forecast[static_cast<std::size_t>(ahead)]);
    }
}

int TDMan::CountDueWords() const
{
    const int today = mq::Today();
    return static_cast<int>(
        std::count_if(CardTable.begin(), CardTable.end(), [today](const TVocabulary& c) { return IsDue(c, today); }));
}

// ---------------------------------------------------------------- files and import

QString TDMan::NewFileName(const QString& folder)
{
    const QString dir = mq::OnDisk(folder);
    const QStringList files = mq::ListFiles(dir, QStringLiteral("V???.VCB"));
    // Letter case is ignored: a "v002.vcb" copied from Windows is the same
    // database as "V002.VCB" to the readers, so its name is taken.
    for (int n = 1; n <= 999; ++n) {
        const QString name = QStringLiteral("V%1").arg(n, 3, 10, QLatin1Char('0'));
        if (!files.contains(name + QStringLiteral(".VCB"), Qt::CaseInsensitive))
            return name;
    }
    throw Exception(UiTexts::NoFreeDatabaseName);
}

void TDMan::ImportTextFile(const TBranchPath& branchPath, const QString& fileName)
{
    // The export is single-byte text: each byte is the character of that code.
    const QString data = QString::fromLatin1(ReadImportFile(mq::OnDisk(fileName), kMaxTextExportFileBytes));
    static const QString kField = QStringLiteral("RTFName=");
    constexpr qsizetype kFirstField = 1258;

    qsizetype pos = kFirstField;
    auto nextField = [&](QString& field) {
        const qsizetype at = data.indexOf(kField, pos);
        if (at < 0)
            return false;
        const qsizetype start = at + kField.size();
        const qsizetype end = data.indexOf(QChar(13), start);
        if (end < 0)
            return false;
        field = data.mid(start, end - start);
        pos = end + 1;
        return true;
    };
    QString question, answer;
    while (nextField(question) && nextField(answer)) {
        TVocabulary card;
        card.BranchPath = branchPath;
        card.LearningState = 0;
        card.QuestionLanguage = kLanguageUnset;
        card.AnswerLanguage = kLanguageUnset;
        card.Question = question;
        card.Answer = answer;
        AddWord(card);
    }
}

namespace {
bool IsLineBreak(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029; }
} // namespace

QString TDMan::LineBreaksToPilcrow(const QString& text)
{
    // Most texts have no line break: they are kept as they are, shared.
    const auto first = std::find_if(text.cbegin(), text.cend(), [](QChar c) { return IsLineBreak(c.unicode()); });
    if (first == text.cend())
        return text;
    QString t = text.left(first - text.cbegin());
    t.reserve(text.size());
    for (qsizetype i = first - text.cbegin(); i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            continue; // the LF that follows stands for the pair
        t.append(IsLineBreak(c) ? QChar(kPilcrow) : text[i]);
    }
    return t;
}

QString TDMan::StoredCardText(const QString& typed)
{
    const QString text = LineBreaksToPilcrow(typed).left(kMaxCardTextUnits);
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

QString TDMan::PilcrowToLineBreaks(const QString& text)
{
    QString t = text;
    return t.replace(QChar(kPilcrow), QStringLiteral("\r\n"));
}

// ---------------------------------------------------------------- text search

namespace {

const QString& DiacriticsFrom()
{
    static const QString s = QStringLiteral("ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽáčďéěíňóřšťúůýž");
    return s;
}
const QString& DiacriticsTo()
{
    static const QString s = QStringLiteral("ACDEEINORSTUUYZacdeeinorstuuyz");
    return s;
}

bool IsSeparator(QChar c)
{
    switch (c.unicode()) {
    case ',':
    case '.':
    case ' ':
    case '!':
    case '?':
    case '"':
    case ';':
    case ':':
    case '(':
    case ')':
    case '{':
    case '}':
    case '[':
    case ']':
        return true;
    default:
        return false;
    }
}

} // namespace

QString FoldSearchText(const QString& text, bool matchCase, bool foldDiacritics)
{
    if (text.isEmpty())
        return text;
    QString t = matchCase ? text : text.toUpper();
    if (!foldDiacritics)
        return t;
    // Upper-cased text holds only upper-case letters of the table.
    const qsizetype letters = matchCase ? DiacriticsFrom().size() : DiacriticsFrom().size() / 2;
    for (QChar& ch : t) {
        const qsizetype i = QStringView(DiacriticsFrom()).left(letters).indexOf(ch);
        if (i >= 0)
            ch = DiacriticsTo()[i];
    }
    return t;
}

bool ContainsText(const QString& text, const QString& pattern, bool wholeWord)
{
    const qsizetype n = text.size();
    const qsizetype m = pattern.size();
    for (qsizetype p = 0; p + m <= n; ++p) {
        if (QStringView(text).mid(p, m) != pattern)
            continue;
        if (!wholeWord)
            return true;
        const bool startOk = p == 0 || IsSeparator(text[p - 1]);
        const bool endOk = p + m == n || IsSeparator(text[p + m]);
        if (startOk && endOk)
            return true;
    }
    return false;
}

namespace {

// The fold of every UTF-16 unit on its own, for one pair of search options; 0
// where a unit does not fold to exactly one unit (such as a sharp s, which
// upper-cases to two letters, or a surrogate). A search folds each card's text
// through it without allocating. It also knows, for each folded unit, the
// units that fold to it.
class FoldTable {
public:
    FoldTable(bool matchCase, bool foldDiacritics)
        : matchCase_(matchCase), foldDiacritics_(foldDiacritics), units_(65536), firstInto_(65537, 0)
    {
        for (int c = 0; c < 65536; ++c) {
            const QChar ch(static_cast<char16_t>(c));
            if (ch.isSurrogate())
                continue;
            const QString f = FoldSearchText(QString(ch), matchCase, foldDiacritics);
            if (f.size() == 1 && !f[0].isSurrogate() && c != 0)
                units_[std::size_t(c)] = f[0].unicode();
            else
                longer_.emplace(static_cast<char16_t>(c), f);
        }
        // The units folding to f, for each f, side by side.
        for (int c = 0; c < 65536; ++c)
            ++firstInto_[std::size_t(units_[std::size_t(c)]) + 1];
        for (std::size_t f = 1; f < firstInto_.size(); ++f)
            firstInto_[f] += firstInto_[f - 1];
        into_.resize(65536);
        std::vector<std::uint32_t> next(firstInto_.begin(), firstInto_.end() - 1);
        for (int c = 0; c < 65536; ++c)
            into_[next[units_[std::size_t(c)]]++] = static_cast<char16_t>(c);
    }

    char16_t Of(char16_t unit) const { return units_[unit]; }

    // The text's fold, as FoldSearchText makes it. Without a surrogate in the
    // text, the fold is that of each unit in turn, those of the units that
    // fold to more than one unit (a sharp s) included; a text with a
    // surrogate is folded whole, since a stray one folds differently
    // depending on the rest of the text.
    void Fold(const QString& text, QString& out) const
    {
        out.resize(text.size());
        char16_t* d = reinterpret_cast<char16_t*>(out.data());
        qsizetype at = 0;
        for (const QChar ch : text) {
            const char16_t f = units_[ch.unicode()];
            if (f != 0) {
                *d++ = f;
                ++at;
                continue;
            }
            if (ch.isSurrogate()) {
                out = FoldSearchText(text, matchCase_, foldDiacritics_);
                return;
            }
            const QString& longer = longer_.at(ch.unicode());
            out.resize(out.size() + longer.size() - 1);
            d = reinterpret_cast<char16_t*>(out.data()) + at;
            for (const QChar l : longer)
                *d++ = l.unicode();
            at += longer.size();
        }
    }

    // The units whose fold is `folded`; Into(0) are those that do not fold
    // to one unit.
    std::u16string_view Into(char16_t folded) const
    {
        const std::uint32_t first = firstInto_[folded];
        return {into_.data() + first, firstInto_[std::size_t(folded) + 1] - first};
    }

private:
    bool matchCase_;
    bool foldDiacritics_;
    std::vector<char16_t> units_;
    std::vector<std::uint32_t> firstInto_;
    std::vector<char16_t> into_;
    std::unordered_map<char16_t, QString> longer_; // the units that fold to other than one unit
};

const FoldTable& FoldTableFor(bool matchCase, bool foldDiacritics)
{
    // Each is made at its first search only.
    if (matchCase) {
        if (foldDiacritics) {
            static const FoldTable table(true, true);
            return table;
        }
        static const FoldTable table(true, false);
        return table;
    }
    if (foldDiacritics) {
        static const FoldTable table(false, true);
        return table;
    }
    static const FoldTable table(false, false);
    return table;
}

enum class Found { No, Yes, NeedsFullFold };

// A search through a table of cards mostly meets texts that do not hold the
// pattern: it looks only at the units that fold to the pattern's first one or
// to more than one unit, passing over eight units of ASCII at a time, and
// folds only from there.
class QuickFinder {
public:
    QuickFinder(const FoldTable& table, const QString& pattern, bool wholeWord)
        : table_(table), pattern_(reinterpret_cast<const char16_t*>(pattern.utf16()), std::size_t(pattern.size())),
          wholeWord_(wholeWord), look_(65536 / 64, 0)
    {
        for (const char16_t unit : table.Into(pattern_.front())) {
            Look(unit);
            if (unit >= 0x80)
                continue;
            if (asciiFirst_ == kMaxAscii) {
                usable_ = false; // only a table of unusual folds gets here
                break;
            }
            ascii_[asciiFirst_++] = unit;
        }
        for (const char16_t unit : table.Into(0))
            Look(unit);
        for (std::size_t k = asciiFirst_; k < kMaxAscii; ++k)
            ascii_[k] = 0xFFFF; // never ASCII: never equal to a unit looked for here
    }

    Found Find(const QString& text) const
    {
        if (!usable_)
            return Found::NeedsFullFold;
        const auto* s = reinterpret_cast<const char16_t*>(text.utf16());
        const std::size_t n = std::size_t(text.size());
        std::size_t i = 0;
#if defined(__SSE2__)
        const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
        const __m128i zero = _mm_setzero_si128();
        const __m128i a0 = _mm_set1_epi16(static_cast<short>(ascii_[0]));
        const __m128i a1 = _mm_set1_epi16(static_cast<short>(ascii_[1]));
        for (; i + 8 <= n; i += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(v, high), zero);
            const __m128i first = _mm_or_si128(_mm_cmpeq_epi16(v, a0), _mm_cmpeq_epi16(v, a1));
            // Eight units of ASCII none of which is a first one are passed over.
            if (_mm_movemask_epi8(_mm_or_si128(first, _mm_xor_si128(ascii, _mm_set1_epi8(-1)))) == 0)
                continue;
            for (std::size_t at = i; at < i + 8; ++at) {
                if (!Looked(s[at]))
                    continue;
                const Found f = At(s, n, at);
                if (f != Found::No)
                    return f;
            }
        }
#endif
        for (; i < n; ++i) {
            if (!Looked(s[i]))
                continue;
            const Found f = At(s, n, i);
            if (f != Found::No)
                return f;
        }
        return Found::No;
    }

private:
    static constexpr std::size_t kMaxAscii = 2;

    void Look(char16_t unit) { look_[unit / 64] |= std::uint64_t(1) << (unit % 64); }
    bool Looked(char16_t unit) const { return (look_[unit / 64] >> (unit % 64)) & 1; }

    // Whether the pattern stands at `at`, whose unit folds to the pattern's
    // first or to other than one unit. Every unit before `at` folds alone.
    Found At(const char16_t* s, std::size_t n, std::size_t at) const
    {
        const char16_t first = table_.Of(s[at]);
        if (first == 0)
            return Found::NeedsFullFold;
        const std::size_t m = pattern_.size();
        if (n - at < m)
            return Found::No; // a unit further on that needs the full fold is met by the scan
        for (std::size_t k = 1; k < m; ++k) {
            const char16_t f = table_.Of(s[at + k]);
            if (f == 0)
                return Found::NeedsFullFold;
            if (f != pattern_[k])
                return Found::No;
        }
        if (!wholeWord_)
            return Found::Yes;
        if (at > 0 && !IsSeparator(QChar(table_.Of(s[at - 1]))))
            return Found::No;
        if (at + m == n)
            return Found::Yes;
        const char16_t after = table_.Of(s[at + m]);
        if (after == 0)
            return Found::NeedsFullFold;
        return IsSeparator(QChar(after)) ? Found::Yes : Found::No;
    }

    const FoldTable& table_;
    std::u16string_view pattern_;
    bool wholeWord_;
    bool usable_ = true;
    std::size_t asciiFirst_ = 0;
    char16_t ascii_[kMaxAscii] = {};
    std::vector<std::uint64_t> look_; // one bit for each unit looked at
};

} // namespace

// One pattern looked for in card after card.
struct TCardSearch::Matcher {
    Matcher(const QString& pattern, bool matchCase, int language, bool wholeWord, bool foldDiacritics)
        : table(FoldTableFor(matchCase, foldDiacritics)), pattern(pattern), language(language), wholeWord(wholeWord)
    {
        if (!pattern.isEmpty())
            quick.emplace(table, this->pattern, wholeWord);
    }

    bool Holds(const TVocabulary& c)
    {
        return (c.QuestionLanguage == language && Holds(c.Question))
            || (c.AnswerLanguage == language && Holds(c.Answer));
    }

    bool Holds(const QString& text)
    {
        const Found f = quick ? quick->Find(text) : Found::NeedsFullFold;
        if (f != Found::NeedsFullFold)
            return f == Found::Yes;
        table.Fold(text, buffer);
        if (!wholeWord)
            return pattern.isEmpty() || QStringView(buffer).indexOf(pattern) >= 0;
        return ContainsText(buffer, pattern, wholeWord);
    }

    const FoldTable& table;
    const QString pattern;
    int language;
    bool wholeWord;
    std::optional<QuickFinder> quick;
    QString buffer;
};

TCardSearch::TCardSearch(const QString& pattern, bool matchCase, int language, bool wholeWord, bool foldDiacritics)
    : matcher_(std::make_unique<Matcher>(pattern, matchCase, language, wholeWord, foldDiacritics))
{
}

TCardSearch::~TCardSearch() = default;

bool TCardSearch::Holds(const TVocabulary& card) { return matcher_->Holds(card); }

int TCardSearch::Next(const tData& cards, std::size_t& from, const QDeadlineTimer& deadline)
{
    // The clock is read once for so many cards.
    constexpr std::size_t kBetweenLooks = 1024;
    std::size_t look = from + kBetweenLooks;
    for (std::size_t& i = from; i < cards.size();) {
        // The walk is bound by memory: the texts of the cards a little ahead
        // are fetched while this one is looked at.
        constexpr std::size_t kAhead = 8;
        if (i + 4 * kAhead < cards.size()) {
            const TVocabulary& ahead = cards[i + kAhead];
            __builtin_prefetch(ahead.Question.constData());
            __builtin_prefetch(ahead.Answer.constData());
            __builtin_prefetch(&cards[i + 4 * kAhead]);
        }
        if (matcher_->Holds(cards[i++]))
            return static_cast<int>(i - 1);
        if (i == look) {
            if (deadline.hasExpired())
                return -1;
            look += kBetweenLooks;
        }
    }
    return -1;
}

bool HoldsWord(const QString& pattern, const TVocabulary& card, bool matchCase, int language, bool wholeWord,
               bool foldDiacritics)
{
    return TCardSearch(pattern, matchCase, language, wholeWord, foldDiacritics).Holds(card);
}

int FindNextWord(const QString& pattern, const tData& cards, bool matchCase, int language, int startIndex,
                 bool wholeWord, bool foldDiacritics)
{
    std::size_t from = static_cast<std::size_t>(std::max(startIndex, 0));
    return TCardSearch(pattern, matchCase, language, wholeWord, foldDiacritics).Next(cards, from);
}

QString ReplaceAll(const QString& text, const QString& find, const QString& replacement)
{
    if (find.isEmpty())
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype p = 0;
    while (p < text.size()) {
        if (QStringView(text).mid(p).startsWith(find)) {
            out += replacement;
            p += find.size();
        } else {
            out += text[p];
            ++p;
        }
    }
    return out;
}
