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
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cstring>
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

// The bytes of a card file: all in memory, or read from the file a piece at a
// time so that each piece is decoded while it is still in the processor's
// cache (a file of 100,000 cards is decoded in about the time it takes to
// copy it). Spans handed out are checked against what is there.
class CardFileSource {
public:
    explicit CardFileSource(const QByteArray& bytes) : begin_(bytes.constData()), end_(begin_ + bytes.size()) {}
    CardFileSource(QIODevice& device, const QString& path) : device_(&device), path_(path) {}

    // True when n bytes are at data(); false when the file ends before.
    bool ensure(qsizetype n) { return available() >= n || (device_ != nullptr && refill(n)); }
    const char* data() const { return begin_; }
    qsizetype available() const { return end_ - begin_; }
    void consume(qsizetype n) { begin_ += n; }

private:
    static constexpr qsizetype kPieceBytes = 256 * 1024;

    bool refill(qsizetype n)
    {
        const qsizetype keep = available();
        const auto size = static_cast<std::size_t>(std::max(n, kPieceBytes));
        if (buffer_.size() < size) {
            std::vector<char> bigger(size);
            if (keep > 0)
                std::memcpy(bigger.data(), begin_, static_cast<std::size_t>(keep));
            buffer_.swap(bigger);
        } else if (keep > 0) {
            std::memmove(buffer_.data(), begin_, static_cast<std::size_t>(keep));
        }
        qsizetype filled = keep;
        while (filled < n) {
            const qint64 got = device_->read(buffer_.data() + filled, static_cast<qint64>(buffer_.size()) - filled);
            if (got < 0)
                throw EInOutError(
                    QStringLiteral("Cannot read file %1: %2").arg(QDir::toNativeSeparators(path_), device_->errorString()));
            if (got == 0)
                break;
            filled += got;
        }
        begin_ = buffer_.data();
        end_ = begin_ + filled;
        return filled >= n;
    }

    const char* begin_ = nullptr;
    const char* end_ = nullptr;
    QIODevice* device_ = nullptr;
    QString path_;
    std::vector<char> buffer_;
};

// How far a header could be read; the fields not reached keep their values.
enum class HeaderRead { IdentityCut, MiddleCut, TailCut, Complete };

constexpr int kIdentityBytes = 17 + 1 + kNameAreaBytes + 2;   // id .. new-database flag
constexpr int kMiddleBytes = 2 + 2 + 1 + kFillerBytes;         // the same 86 bytes in format 1
constexpr int kTailBytes = 4 * 4 + 2 * 365;                    // stamp .. forecast
static_assert(kMiddleBytes == kFormat1MiddleBytes);
static_assert(2 + kIdentityBytes + kMiddleBytes + kTailBytes == kVcbHeaderSize);

// Reads the header fields in file order into `h`, block by block.
HeaderRead ReadHeaderFields(CardFileSource& src, TVcbHeader& h)
{
    if (!src.ensure(2))
        DatabaseError();
    h.Magic = mq::LeReader(src.data(), 2).u16();
    if (h.Magic != kVcbMagicFormat2 && h.Magic != kVcbMagicFormat1)
        DatabaseError();
    src.consume(2);

    if (!src.ensure(kIdentityBytes))
        return HeaderRead::IdentityCut;
    mq::LeReader in(src.data(), kIdentityBytes);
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
    src.consume(kIdentityBytes);

    if (!src.ensure(kMiddleBytes))
        return HeaderRead::MiddleCut;
    if (h.Magic == kVcbMagicFormat2) {
        mq::LeReader middle(src.data(), kMiddleBytes);
        h.Language1 = middle.u16();
        h.Language2 = middle.u16();
        h.LanguagePairFlag = middle.u8() != 0 ? 1 : 0;
    } else {
        h.Language1 = kLanguageUnset;
        h.Language2 = kLanguageUnset;
    }
    src.consume(kMiddleBytes);

    if (!src.ensure(kTailBytes))
        return HeaderRead::TailCut;
    mq::LeReader tail(src.data(), kTailBytes);
    h.Stamp = tail.u32();
    h.HighestCardId = tail.i32();
    h.LastSyncCardId = tail.i32();
    h.ForecastDay = tail.i32();
    for (auto& f : h.Forecast)
        f = tail.u16();
    src.consume(kTailBytes);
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

RecordRead ReadRecord(CardFileSource& src, bool format2, TVocabulary& card)
{
    const int fixedBytes = format2 ? kRecordFixedBytes2 : kRecordFixedBytes1;
    if (!src.ensure(fixedBytes))
        return RecordRead::FieldsCut;
    CheckedBlock f(src.data());
    src.consume(fixedBytes);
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
    auto readText = [&src](std::uint16_t byteLength, QString& text) {
        const qsizetype want = byteLength;
        const qsizetype have = src.ensure(want) ? want : src.available();
        text = mq::FromUtf16Le(src.data(), have / 2);
        src.consume(have);
        CutLongText(text);
        return have == want;
    };
    if (!readText(card.QuestionByteLength, card.Question))
        return RecordRead::TextsCut;
    if (!readText(card.AnswerByteLength, card.Answer))
        return RecordRead::TextsCut;
    return RecordRead::Complete;
}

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

namespace {

[[noreturn]] void CannotRead(const QString& path, const QString& reason)
{
    throw EInOutError(QStringLiteral("Cannot read file %1: %2").arg(QDir::toNativeSeparators(path), reason));
}

// Replaces the store's header and cards with those of the source.
void Decode(TDMan& s, CardFileSource& src)
{
    s.LanguagesUnset = 0;
    s.CardTable.clear();
    s.HighestCardId = 0;

    TVcbHeader h;
    h.DatabaseId = s.DatabaseId;
    h.Name = s.Name;
    h.NewDatabase = s.NewDatabase;
    h.Language1 = s.Language1;
    h.Language2 = s.Language2;
    h.LanguagePairFlag = s.LanguagePairFlag;
    h.Stamp = s.Stamp;
    h.HighestCardId = s.HighestCardId;
    h.LastSyncCardId = s.LastSyncCardId;
    h.ForecastDay = s.ForecastDay;
    h.Forecast = s.Forecast;
    const HeaderRead header = ReadHeaderFields(src, h);
    s.DatabaseId = h.DatabaseId;
    s.Name = h.Name;
    s.NewDatabase = h.NewDatabase;
    s.Language1 = h.Language1;
    s.Language2 = h.Language2;
    s.LanguagePairFlag = h.LanguagePairFlag;
    s.Stamp = h.Stamp;
    s.HighestCardId = h.HighestCardId;
    s.LastSyncCardId = h.LastSyncCardId;
    s.ForecastDay = h.ForecastDay;
    s.Forecast = h.Forecast;
    const bool format2 = h.Magic == kVcbMagicFormat2;
    // Format 1 has no languages; format 2 may say "not set" for either.
    const bool middleRead = header == HeaderRead::TailCut || header == HeaderRead::Complete;
    if (middleRead && (!format2 || h.Language1 == kLanguageUnset || h.Language2 == kLanguageUnset))
        s.LanguagesUnset = 1;
    if (header != HeaderRead::Complete)
        return;

    // Ids of cards whose texts changed on the phone: a state-4 record names
    // the id, and the cards with that id that follow it carry the mark.
    std::unordered_set<std::int32_t> textChangedIds;
    // The card is read in place at the end of the table; marker records and a
    // record cut in its fixed fields are taken off again.
    while (src.ensure(2)) {
        const std::uint16_t marker = CheckedBlock(src.data()).u16();
        src.consume(2);
        if (marker != kVcbRecordMarker)
            continue;
        TVocabulary& card = s.CardTable.emplace_back();
        const RecordRead result = ReadRecord(src, format2, card);
        if (result == RecordRead::FieldsCut) {
            s.CardTable.pop_back();
            break;
        }
        card.Index = static_cast<std::int32_t>(s.CardTable.size() - 1);
        if (card.CardId > s.HighestCardId)
            s.HighestCardId = card.CardId;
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
            s.CardTable.pop_back();
        if (result == RecordRead::TextsCut)
            break;
    }
}

} // namespace

void TDMan::LoadFromFile(const QString& path)
{
    TableChanged();
    // The table is emptied before the file is opened: a file that cannot be
    // read leaves an empty store, never a mix of two databases.
    LanguagesUnset = 0;
    CardTable.clear();
    HighestCardId = 0;
    const QString onDisk = OnDisk(path);
    QFile file(onDisk);
    if (!file.open(QIODevice::ReadOnly))
        CannotRead(onDisk, file.errorString());
    CardFileSource src(file, onDisk);
    Decode(*this, src);
}

void TDMan::LoadFromBytes(const QByteArray& bytes)
{
    TableChanged();
    CardFileSource src(bytes);
    Decode(*this, src);
}

TVcbHeader TDMan::ReadHeader(const QString& path)
{
    const QString onDisk = OnDisk(path);
    QFile file(onDisk);
    if (!file.open(QIODevice::ReadOnly))
        CannotRead(onDisk, file.errorString());
    CardFileSource src(file, onDisk);
    TVcbHeader h;
    if (ReadHeaderFields(src, h) != HeaderRead::Complete)
        DatabaseError();
    return h;
}

// ---------------------------------------------------------------- cards

int TDMan::AddWord(TVocabulary&& card)
{
    TVocabulary c;
    c.Index = static_cast<std::int32_t>(CardTable.size());
    HighestCardId = mq::Add32(HighestCardId, 1);
    c.CardId = HighestCardId;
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
    TableChanged();
    CheckIndex(index);
    CardTable.erase(CardTable.begin() + index);
    RenumberFrom(static_cast<std::size_t>(index));
}

void TDMan::RemoveWordAt(int index)
{
    TableChanged();
    CheckIndex(index);
    CardTable.erase(CardTable.begin() + index);
}

void TDMan::DeleteBranchWords(const TBranchPath& path, int lastLevel)
{
    TableChanged();
    std::erase_if(CardTable, [&](const TVocabulary& c) { return PathPrefixMatch(path, c.BranchPath, lastLevel); });
    RenumberFrom(0);
}

void TDMan::DeleteSelectedWords(const TCardListItems& items, int count)
{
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
    TableChanged();
    for (auto& c : CardTable) {
        if (c.BranchPath == oldPath)
            c.BranchPath = newPath;
    }
}

void TDMan::MoveBranchWords(const TBranchPath& source, const TBranchPath& target, int targetLevel)
{
    TableChanged();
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
    TableChanged();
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
    return static_cast<int>(std::count_if(CardTable.begin(), CardTable.end(), [today](const TVocabulary& c) { return IsDue(c, today); }));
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
