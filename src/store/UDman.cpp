#include "store/UDman.h"

#include "common/Arith.h"
#include "common/Days.h"
#include "common/Exceptions.h"
#include "common/FileIo.h"
#include "common/LeFields.h"
#include "common/Paths.h"
#include "common/Random.h"
#include "store/uloc.h"

#include <QDir>

#include <algorithm>
#include <unordered_set>

TDMan* DMan = nullptr;

namespace {

// Header layout of both formats: the name area and the part after offset 148
// are shared; the 86 bytes between differ.
constexpr int kNameAreaBytes = 40;
constexpr int kFormat1MiddleBytes = 86;
constexpr int kFillerBytes = 81;
constexpr int kRecordFixedBytes2 = 44;   // format 2 record after its marker, before the texts
constexpr int kRecordFixedBytes1 = 32;   // format 1: no languages, no zeros
constexpr char16_t kPilcrow = 0x00B6;

// The 81 filler bytes after the language-pair flag. Readers ignore them; the
// phone edition's files carry them, so they are written as they always were.
QByteArray Filler()
{
    QByteArray f;
    f.reserve(kFillerBytes);
    f.append(char(0xFF));
    f.append(59, '-');
    f.append("NEDEFINOVANO", 12);
    f.append(9, '-');
    return f;
}

// Files are found whatever the letter case of their folders and names, and an
// existing file is written under its own spelling.
QString OnDisk(const QString& path)
{
    if (QDir::isAbsolutePath(path))
        return mq::ResolveIn(QStringLiteral("/"), path);
    return mq::ResolvePath(path);
}

[[noreturn]] void DatabaseError() { throw Exception(UiTexts::DatabaseError); }

// A text longer than the card limit keeps its first units and ends in U+0000,
// so that the cut shows.
void CutLongText(QString& text)
{
    if (text.size() > kMaxCardTextUnits) {
        text.truncate(kMaxCardTextUnits);
        text.append(QChar(char16_t(0)));
    }
}

std::uint16_t SaturatedIncrement(std::uint16_t v) { return v == 0xFFFF ? v : static_cast<std::uint16_t>(v + 1); }

// How far a header could be read; the fields not reached keep their values.
enum class HeaderRead { IdentityCut, MiddleCut, TailCut, Complete };

// Reads the header fields in file order into `h`, block by block.
HeaderRead ReadHeaderFields(mq::LeReader& in, TVcbHeader& h)
{
    if (!in.canRead(2))
        DatabaseError();
    h.Magic = in.u16();
    if (h.Magic != kVcbMagicFormat2 && h.Magic != kVcbMagicFormat1)
        DatabaseError();
    if (!in.canRead(17 + 1 + kNameAreaBytes + 2))
        return HeaderRead::IdentityCut;
    for (auto& b : h.DatabaseId)
        b = in.u8();
    // The name area is always 40 bytes: a length beyond it or an odd length
    // must not shift the fields that follow.
    const int nameBytes = std::min<int>(in.u8(), kNameAreaBytes);
    const qsizetype nameStart = in.pos();
    h.Name = in.utf16(nameBytes / 2);
    in.seek(nameStart + kNameAreaBytes);
    in.skip(1); // reserved
    h.NewDatabase = in.u8();
    if (h.Magic == kVcbMagicFormat2) {
        if (!in.canRead(2 + 2 + 1 + kFillerBytes))
            return HeaderRead::MiddleCut;
        h.Language1 = in.u16();
        h.Language2 = in.u16();
        h.LanguagePairFlag = in.u8() != 0 ? 1 : 0;
        in.skip(kFillerBytes);
    } else {
        if (!in.canRead(kFormat1MiddleBytes))
            return HeaderRead::MiddleCut;
        in.skip(kFormat1MiddleBytes);
        h.Language1 = kLanguageUnset;
        h.Language2 = kLanguageUnset;
    }
    if (!in.canRead(4 * 4 + 2 * 365))
        return HeaderRead::TailCut;
    h.Stamp = in.u32();
    h.HighestCardId = in.i32();
    h.LastSyncCardId = in.i32();
    h.ForecastDay = in.i32();
    for (auto& f : h.Forecast)
        f = in.u16();
    return HeaderRead::Complete;
}

// One card record after its marker. A record cut in its texts is the last one
// read and keeps what could be read; one cut in its fixed fields is dropped.
enum class RecordRead { Complete, TextsCut, FieldsCut };

// Little-endian fields of a block whose length the caller has checked as a
// whole; the card records are read through it at full speed.
class CheckedBlock {
public:
    explicit CheckedBlock(const char* p) : p_(reinterpret_cast<const unsigned char*>(p)) {}
    std::uint8_t u8() { return *p_++; }
    std::uint16_t u16()
    {
        const auto v = static_cast<std::uint16_t>(p_[0] | (p_[1] << 8));
        p_ += 2;
        return v;
    }
    std::int32_t i32()
    {
        const std::uint32_t v = std::uint32_t(p_[0]) | (std::uint32_t(p_[1]) << 8) | (std::uint32_t(p_[2]) << 16)
                                | (std::uint32_t(p_[3]) << 24);
        p_ += 4;
        return static_cast<std::int32_t>(v);
    }

private:
    const unsigned char* p_;
};

// The counterpart for writing a record head into a buffer of the right size.
class BlockWriter {
public:
    explicit BlockWriter(char* p) : p_(p) {}
    void u8(std::uint8_t v) { *p_++ = static_cast<char>(v); }
    void u16(std::uint16_t v)
    {
        u8(static_cast<std::uint8_t>(v & 0xFF));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void i32(std::int32_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            u8(static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF));
    }

private:
    char* p_;
};

RecordRead ReadRecord(mq::LeReader& in, const char* data, bool format2, TVocabulary& card)
{
    const int fixedBytes = format2 ? kRecordFixedBytes2 : kRecordFixedBytes1;
    if (!in.canRead(fixedBytes))
        return RecordRead::FieldsCut;
    CheckedBlock f(data + in.pos());
    in.skip(fixedBytes);
    card.QuestionByteLength = f.u16();
    card.AnswerByteLength = f.u16();
    card.DueDay = f.i32();
    for (auto& b : card.BranchPath)
        b = f.u8();
    card.KnowledgeLevel = f.i32();
    card.TimesTested = f.u16();
    card.LastTestDay = f.i32();
    card.LearningState = f.u8();
    card.SyncState = f.u8();
    card.CardId = f.i32();
    if (format2) {
        card.QuestionLanguage = f.u16();
        card.AnswerLanguage = f.u16();
        // Two 32-bit zeros follow; nobody reads them.
    } else {
        card.QuestionLanguage = kLanguageUnset;
        card.AnswerLanguage = kLanguageUnset;
    }
    // Exactly the declared bytes are consumed; an odd last byte belongs to no
    // unit and is dropped, so the next record is still found.
    auto readText = [&in](std::uint16_t byteLength, QString& text) {
        const qsizetype want = byteLength;
        const qsizetype have = std::min<qsizetype>(want, in.remaining());
        text = in.utf16(have / 2);
        in.skip(have - (have / 2) * 2);
        CutLongText(text);
        return have == want;
    };
    if (!readText(card.QuestionByteLength, card.Question))
        return RecordRead::TextsCut;
    if (!readText(card.AnswerByteLength, card.Answer))
        return RecordRead::TextsCut;
    return RecordRead::Complete;
}

// How many records follow `from`, walking the markers and lengths: only a
// hint for reserving the table, so the cards are not moved while it grows.
std::size_t CountRecords(const QByteArray& bytes, qsizetype from, bool format2)
{
    const qsizetype fixedBytes = 2 + (format2 ? kRecordFixedBytes2 : kRecordFixedBytes1);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    std::size_t n = 0;
    qsizetype pos = from;
    while (pos + fixedBytes <= bytes.size()) {
        if ((p[pos] | (p[pos + 1] << 8)) != kVcbRecordMarker) {
            pos += 2;
            continue;
        }
        pos += fixedBytes + (p[pos + 2] | (p[pos + 3] << 8)) + (p[pos + 4] | (p[pos + 5] << 8));
        ++n;
    }
    return n;
}

} // namespace

// ---------------------------------------------------------------- the store

TDMan::TDMan(const QString& ownerText) : OwnerText(ownerText) {}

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

// ---------------------------------------------------------------- saving

void TDMan::SaveToFile(const QString& path)
{
    const QByteArray bytes = SaveToBytes();
    mq::WriteFileAtomic(OnDisk(path), bytes);
}

QByteArray TDMan::SaveToBytes()
{
    ComputeForecast();

    qsizetype estimate = kVcbHeaderSize;
    for (const auto& c : CardTable)
        estimate += 2 + kRecordFixedBytes2 + 2 * (c.Question.size() + c.Answer.size()) + 4;
    mq::LeWriter out(estimate);

    out.u16(kVcbMagicFormat2);
    for (auto b : DatabaseId)
        out.u8(b);
    const QString name = Name.left(kNameAreaBytes / 2);
    out.u8(static_cast<std::uint8_t>(2 * name.size()));
    out.utf16(name);
    out.fill(kNameAreaBytes - 2 * name.size(), 0);
    out.u8(0); // reserved
    out.u8(NewDatabase);
    out.u16(Language1);
    out.u16(Language2);
    out.u8(LanguagePairFlag == 1 ? 1 : 0);
    out.bytes(Filler());
    if (NewStamp == 1) {
        mq::Randomize();
        Stamp = static_cast<std::uint32_t>(mq::Random(static_cast<int>(kStampRange)));
    }
    out.u32(Stamp);
    out.i32(HighestCardId);
    out.i32(LastSyncCardId);
    out.i32(ForecastDay);
    for (auto f : Forecast)
        out.u16(f);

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
        CutLongText(c.Question);
        CutLongText(c.Answer);
        if (c.Question.isEmpty())
            c.Question = QStringLiteral(" ");
        if (c.Answer.isEmpty())
            c.Answer = QStringLiteral(" ");

        // The record head goes out in one piece; appending field by field
        // costs more than everything else of a save.
        char head[2 + kRecordFixedBytes2];
        BlockWriter h(head);
        h.u16(kVcbRecordMarker);
        h.u16(static_cast<std::uint16_t>(2 * c.Question.size()));
        h.u16(static_cast<std::uint16_t>(2 * c.Answer.size()));
        h.i32(c.DueDay);
        for (auto b : c.BranchPath)
            h.u8(b);
        h.i32(c.KnowledgeLevel);
        h.u16(static_cast<std::uint16_t>(c.TimesTested & 0xFFFF));
        h.i32(c.LastTestDay);
        h.u8(c.LearningState);
        h.u8(c.SyncState);
        h.i32(c.CardId);
        h.u16(c.QuestionLanguage);
        h.u16(c.AnswerLanguage);
        h.i32(0);
        h.i32(0);
        out.bytes(head, sizeof head);
        out.utf16(c.Question);
        out.utf16(c.Answer);
    }
    return out.take();
}

// ---------------------------------------------------------------- loading

void TDMan::LoadFromFile(const QString& path)
{
    LanguagesUnset = 0;
    CardTable.clear();
    HighestCardId = 0;
    LoadFromBytes(mq::ReadWholeFile(OnDisk(path)));
}

void TDMan::LoadFromBytes(const QByteArray& bytes)
{
    LanguagesUnset = 0;
    CardTable.clear();
    HighestCardId = 0;

    mq::LeReader in(bytes);
    TVcbHeader h;
    h.DatabaseId = DatabaseId;
    h.Name = Name;
    h.NewDatabase = NewDatabase;
    h.Language1 = Language1;
    h.Language2 = Language2;
    h.LanguagePairFlag = LanguagePairFlag;
    h.Stamp = Stamp;
    h.HighestCardId = HighestCardId;
    h.LastSyncCardId = LastSyncCardId;
    h.ForecastDay = ForecastDay;
    h.Forecast = Forecast;
    const HeaderRead header = ReadHeaderFields(in, h);
    DatabaseId = h.DatabaseId;
    Name = h.Name;
    NewDatabase = h.NewDatabase;
    Language1 = h.Language1;
    Language2 = h.Language2;
    LanguagePairFlag = h.LanguagePairFlag;
    Stamp = h.Stamp;
    HighestCardId = h.HighestCardId;
    LastSyncCardId = h.LastSyncCardId;
    ForecastDay = h.ForecastDay;
    Forecast = h.Forecast;
    const bool format2 = h.Magic == kVcbMagicFormat2;
    // Format 1 has no languages; format 2 may say "not set" for either.
    const bool middleRead = header == HeaderRead::TailCut || header == HeaderRead::Complete;
    if (middleRead && (!format2 || h.Language1 == kLanguageUnset || h.Language2 == kLanguageUnset))
        LanguagesUnset = 1;
    if (header != HeaderRead::Complete)
        return;

    // Ids of cards whose texts changed on the phone: a state-4 record names
    // the id, and the cards with that id that follow it carry the mark.
    std::unordered_set<std::int32_t> textChangedIds;
    CardTable.reserve(CountRecords(bytes, in.pos(), format2));
    // The card is read in place at the end of the table; marker records and a
    // record cut in its fixed fields are taken off again.
    while (in.canRead(2)) {
        if (in.u16() != kVcbRecordMarker)
            continue;
        TVocabulary& card = CardTable.emplace_back();
        const RecordRead result = ReadRecord(in, bytes.constData(), format2, card);
        if (result == RecordRead::FieldsCut) {
            CardTable.pop_back();
            break;
        }
        card.Index = static_cast<std::int32_t>(CardTable.size() - 1);
        if (card.CardId > HighestCardId)
            HighestCardId = card.CardId;
        switch (card.LearningState) {
        case 4:
            textChangedIds.insert(card.CardId);
            break;
        case 5:
            break;
        default:
            card.StateChanged = (card.SyncState == 1 || card.SyncState == 3) ? 1 : 0;
            card.TextsChanged = (card.SyncState == 2 || card.SyncState == 3) ? 1 : 0;
            break;
        }
        if (!textChangedIds.empty() && textChangedIds.count(card.CardId) != 0)
            card.TextsChanged = 1;
        if (card.LearningState == 4 || card.LearningState == 5)
            CardTable.pop_back();
        if (result == RecordRead::TextsCut)
            break;
    }
}

TVcbHeader TDMan::ReadHeader(const QString& path)
{
    const QByteArray bytes = mq::ReadWholeFile(OnDisk(path));
    mq::LeReader in(bytes);
    TVcbHeader h;
    if (ReadHeaderFields(in, h) != HeaderRead::Complete)
        DatabaseError();
    return h;
}

// ---------------------------------------------------------------- cards

int TDMan::AddWord(const TVocabulary& card)
{
    TVocabulary c;
    c.Index = static_cast<std::int32_t>(CardTable.size());
    HighestCardId = mq::Add32(HighestCardId, 1);
    c.CardId = HighestCardId;
    c.LearningState = card.LearningState;
    c.BranchPath = card.BranchPath;
    c.QuestionLanguage = card.QuestionLanguage;
    c.AnswerLanguage = card.AnswerLanguage;
    c.Question = card.Question.isEmpty() ? QStringLiteral(" ") : card.Question;
    c.Answer = card.Answer.isEmpty() ? QStringLiteral(" ") : card.Answer;
    CardTable.push_back(std::move(c));
    return CardTable.back().Index;
}

void TDMan::UpdateWord(const TVocabulary& card)
{
    CheckIndex(card.Index);
    TVocabulary& t = CardTable[static_cast<std::size_t>(card.Index)];
    if (t.Question != card.Question || t.Answer != card.Answer || t.QuestionLanguage != card.QuestionLanguage
        || t.AnswerLanguage != card.AnswerLanguage)
        t.TextsChanged = 1;
    t.Index = card.Index;
    t.BranchPath = card.BranchPath;
    t.DueDay = card.DueDay;
    t.TimesTested = card.TimesTested;
    t.KnowledgeLevel = card.KnowledgeLevel;
    t.Question = card.Question;
    t.Answer = card.Answer;
    t.LearningState = card.LearningState;
    t.SyncState = card.SyncState;
    t.StateChanged = card.StateChanged;
    t.QuestionLanguage = card.QuestionLanguage;
    t.AnswerLanguage = card.AnswerLanguage;
}

void TDMan::DeleteWord(int index)
{
    CheckIndex(index);
    CardTable.erase(CardTable.begin() + index);
    RenumberFrom(static_cast<std::size_t>(index));
}

void TDMan::RemoveWordAt(int index)
{
    CheckIndex(index);
    CardTable.erase(CardTable.begin() + index);
}

void TDMan::DeleteBranchWords(const TBranchPath& path, int lastLevel)
{
    std::erase_if(CardTable, [&](const TVocabulary& c) { return PathPrefixMatch(path, c.BranchPath, lastLevel); });
    RenumberFrom(0);
}

void TDMan::DeleteSelectedWords(const TCardListItems& items, int count)
{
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

void TDMan::MoveWords(const TBranchPath& oldPath, const TBranchPath& newPath)
{
    for (auto& c : CardTable) {
        if (c.BranchPath == oldPath)
            c.BranchPath = newPath;
    }
}

void TDMan::MoveBranchWords(const TBranchPath& source, const TBranchPath& target, int targetLevel)
{
    const int S = PathLevel(source);
    const int L = targetLevel;
    if (S < 0 || L < 0 || L > 7)
        return;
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
}

void TDMan::CloseSiblingGap(const TBranchPath& deletedPath)
{
    const int S = PathLevel(deletedPath);
    if (S < 0)
        return;
    const auto s = static_cast<std::size_t>(S);
    for (auto& c : CardTable) {
        if (PathPrefixMatch(deletedPath, c.BranchPath, S - 1) && c.BranchPath[s] > deletedPath[s])
            --c.BranchPath[s];
    }
}

// ---------------------------------------------------------------- due cards

void TDMan::ComputeForecast()
{
    const int today = mq::Today();
    ForecastDay = today;
    Forecast.fill(0);
    for (const auto& c : CardTable) {
        if (c.LearningState != 2)
            continue;
        const std::int64_t ahead = std::int64_t(c.DueDay) - today;
        if (ahead <= 0)
            Forecast[0] = SaturatedIncrement(Forecast[0]);
        else if (ahead < 365)
            Forecast[static_cast<std::size_t>(ahead)] = SaturatedIncrement(Forecast[static_cast<std::size_t>(ahead)]);
    }
}

int TDMan::CountDueWords() const
{
    const int today = mq::Today();
    return static_cast<int>(std::count_if(CardTable.begin(), CardTable.end(), [today](const TVocabulary& c) {
        return c.LearningState == 2 && c.DueDay <= today;
    }));
}

// ---------------------------------------------------------------- files and import

QString TDMan::NewFileName(const QString& folder)
{
    const QString dir = OnDisk(folder);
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
    const QString data = QString::fromLatin1(mq::ReadWholeFile(OnDisk(fileName)));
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

QString TDMan::LineBreaksToPilcrow(const QString& text)
{
    QString t = text;
    return t.replace(QStringLiteral("\r\n"), QString(QChar(kPilcrow)));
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
    case ',': case '.': case ' ': case '!': case '?': case '"': case ';': case ':':
    case '(': case ')': case '{': case '}': case '[': case ']':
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

int FindNextWord(const QString& pattern, const tData& cards, bool matchCase, int language, int startIndex,
                 bool wholeWord, bool foldDiacritics)
{
    for (std::size_t i = static_cast<std::size_t>(std::max(startIndex, 0)); i < cards.size(); ++i) {
        const TVocabulary& c = cards[i];
        if (c.QuestionLanguage == language
            && ContainsText(FoldSearchText(c.Question, matchCase, foldDiacritics), pattern, wholeWord))
            return static_cast<int>(i);
        if (c.AnswerLanguage == language
            && ContainsText(FoldSearchText(c.Answer, matchCase, foldDiacritics), pattern, wholeWord))
            return static_cast<int>(i);
    }
    return -1;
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
