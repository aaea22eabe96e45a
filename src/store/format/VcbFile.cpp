#include "store/format/VcbFile.h"

#include "common/Exceptions.h"
#include "common/FileIo.h"
#include "common/LeFields.h"
#include "common/Paths.h"
#include "common/PooledTexts.h"
#include "store/uloc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace {

// Header layout of both formats: the name area and the part after offset 148
// are shared; the 86 bytes between differ.
constexpr int kNameAreaBytes = 40;
constexpr int kFormat1MiddleBytes = 86;
constexpr int kFillerBytes = 81;
constexpr int kRecordFixedBytes2 = 44; // format 2 record after its marker, before the texts
constexpr int kRecordFixedBytes1 = 32; // format 1: no languages, no zeros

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

[[noreturn]] void DatabaseError() { throw Exception(UiTexts::DatabaseError); }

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
    // The bytes not yet consumed, as far as the file's size tells.
    qsizetype remaining() const
    {
        return available() + (device_ != nullptr ? std::max<qint64>(device_->size() - device_->pos(), 0) : 0);
    }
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
                throw EFileUnusable(QStringLiteral("Cannot read file %1: %2")
                                        .arg(QDir::toNativeSeparators(path_), device_->errorString()));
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

constexpr int kIdentityBytes = 17 + 1 + kNameAreaBytes + 2; // id .. new-database flag
constexpr int kMiddleBytes = 2 + 2 + 1 + kFillerBytes;      // the same 86 bytes in format 1
constexpr int kTailBytes = 4 * 4 + 2 * 365;                 // stamp .. forecast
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

// Little-endian fields of a block whose length the caller has checked as a
// whole; the card records are read through it at full speed.
class CheckedBlock {
public:
    explicit CheckedBlock(const char* p) : p_(reinterpret_cast<const unsigned char*>(p)) {}
    std::uint8_t u8() { return *p_++; }
    void bytes(std::uint8_t* to, std::size_t n)
    {
        std::memcpy(to, p_, n);
        p_ += n;
    }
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

// The fixed fields of a record after its marker; false when the file ends in
// them. The texts' byte lengths come back in questionBytes and answerBytes.
bool ReadFields(CardFileSource& src, bool format2, TVocabulary& card, std::uint16_t& questionBytes,
                std::uint16_t& answerBytes)
{
    const int fixedBytes = format2 ? kRecordFixedBytes2 : kRecordFixedBytes1;
    if (!src.ensure(fixedBytes))
        return false;
    CheckedBlock f(src.data());
    src.consume(fixedBytes);
    questionBytes = f.u16();
    answerBytes = f.u16();
    card.DueDay = f.i32();
    f.bytes(card.BranchPath.data(), card.BranchPath.size());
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
    return true;
}

// The texts of a record, into `card` or, for a record not kept, nowhere. False
// when the file ends in them: the card keeps what could be read.
bool ReadTexts(CardFileSource& src, mq::PooledTexts& texts, std::uint16_t questionBytes, std::uint16_t answerBytes,
               TVocabulary* card)
{
    // Exactly the declared bytes are consumed; an odd last byte belongs to no
    // unit and is dropped, so the next record is still found.
    auto readText = [&](std::uint16_t byteLength, QString * text) __attribute__((always_inline))
    {
        const qsizetype want = byteLength;
        const qsizetype have = src.ensure(want) ? want : src.available();
        if (text != nullptr) {
            *text = texts.FromUtf16Le(src.data(), have / 2);
            if (have / 2 > kMaxCardTextUnits)
                VcbFile::CutLongText(*text);
        }
        src.consume(have);
        return have == want;
    };
    return readText(questionBytes, card != nullptr ? &card->Question : nullptr)
        && readText(answerBytes, card != nullptr ? &card->Answer : nullptr);
}

// A file that is there and still cannot be read is no damaged database: the
// user is told why.
[[noreturn]] void CannotRead(const QString& path, const QString& reason)
{
    const QString message = QStringLiteral("Cannot read file %1: %2").arg(QDir::toNativeSeparators(path), reason);
    if (QFileInfo::exists(path))
        throw EFileUnusable(message);
    throw EInOutError(message);
}

// Replaces the header's fields and the cards with those of the source.
bool Decode(CardFileSource& src, TVcbHeader& h, tData& cards, TVcbReadReport& report)
{
    report = TVcbReadReport();
    cards.clear();
    h.HighestCardId = 0;
    const HeaderRead header = ReadHeaderFields(src, h);
    const bool format2 = h.Magic == kVcbMagicFormat2;
    // Format 1 has no languages; format 2 may say "not set" for either.
    const bool middleRead = header == HeaderRead::TailCut || header == HeaderRead::Complete;
    const bool languagesUnset =
        middleRead && (!format2 || h.Language1 == kLanguageUnset || h.Language2 == kLanguageUnset);
    if (header != HeaderRead::Complete) {
        report.Cut = true;
        return languagesUnset;
    }

    // Ids of cards whose texts changed on the phone: a state-4 record names
    // the id, and the cards with that id that follow it carry the mark.
    std::unordered_set<std::int32_t> textChangedIds;
    mq::PooledTexts texts;
    constexpr std::size_t kSampleCards = 1024;
    // The table is sized from the records' average length so far: letting it
    // double its way up would copy it several times and, after its last
    // doubling, hold up to twice the memory the cards need.
    const qsizetype cardsStart = src.remaining();
    auto sizeTable = [&] {
        const qsizetype left = src.remaining();
        const double perCard = double(cardsStart - left) / double(cards.size());
        cards.reserve(cards.size() + static_cast<std::size_t>(double(left) / perCard * 1.02) + 64);
    };
    // Each record starts as a copy of this blank card, which is never written:
    // cheaper than zeroing a record in place, and than reading into a card on
    // the stack and copying that, which stalls on the fields just written.
    const TVocabulary blank;
    // Marker records and a record cut in its fixed fields are not kept.
    while (src.ensure(2)) {
        const std::uint16_t marker = CheckedBlock(src.data()).u16();
        src.consume(2);
        if (marker != kVcbRecordMarker) {
            report.StrayBytes += 2;
            continue;
        }
        if (cards.size() == kSampleCards || (cards.size() > kSampleCards && cards.size() == cards.capacity()))
            sizeTable();
        TVocabulary& card = cards.emplace_back(blank);
        std::uint16_t questionBytes = 0;
        std::uint16_t answerBytes = 0;
        if (!ReadFields(src, format2, card, questionBytes, answerBytes)) {
            cards.pop_back();
            report.Cut = true;
            break;
        }
        card.Index = static_cast<std::int32_t>(cards.size() - 1);
        if (card.CardId > h.HighestCardId)
            h.HighestCardId = card.CardId;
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
        const bool kept = card.LearningState != 4 && card.LearningState != 5;
        if (!kept)
            cards.pop_back();
        if (!ReadTexts(src, texts, questionBytes, answerBytes, kept ? &cards.back() : nullptr)) {
            report.Cut = true;
            break;
        }
    }
    // A last odd byte is no card either.
    if (!report.Cut)
        report.StrayBytes += src.available();
    return languagesUnset;
}

} // namespace

namespace VcbFile {

void CutLongText(QString& text)
{
    if (text.size() > kMaxCardTextUnits) {
        text.truncate(kMaxCardTextUnits);
        text.append(QChar(char16_t(0)));
    }
}

bool Read(const QString& path, TVcbHeader& header, tData& cards, TVcbReadReport* report)
{
    const QString onDisk = mq::OnDisk(path);
    const std::unique_ptr<QFile> file = mq::OpenForReading(onDisk, kMaxVcbFileBytes);
    CardFileSource src(*file, onDisk);
    TVcbReadReport ignored;
    return Decode(src, header, cards, report != nullptr ? *report : ignored);
}

bool Read(const QByteArray& bytes, TVcbHeader& header, tData& cards, TVcbReadReport* report)
{
    CardFileSource src(bytes);
    TVcbReadReport ignored;
    return Decode(src, header, cards, report != nullptr ? *report : ignored);
}

TVcbHeader ReadHeader(const QString& path)
{
    const QString onDisk = mq::OnDisk(path);
    const std::unique_ptr<QFile> file = mq::OpenForReading(onDisk, kMaxVcbFileBytes);
    // Only the header is read: the database list reads every file's.
    const QByteArray bytes = file->read(kVcbHeaderSize);
    if (file->error() != QFileDevice::NoError)
        CannotRead(onDisk, file->errorString());
    CardFileSource src(bytes);
    TVcbHeader h;
    if (ReadHeaderFields(src, h) != HeaderRead::Complete)
        DatabaseError();
    return h;
}

QByteArray Write(const TVcbHeader& header, const tData& cards)
{
    qsizetype estimate = kVcbHeaderSize;
    for (const auto& c : cards)
        estimate += 2 + kRecordFixedBytes2 + 2 * (c.Question.size() + c.Answer.size()) + 4;
    mq::LeWriter out(estimate);

    out.u16(kVcbMagicFormat2);
    for (auto b : header.DatabaseId)
        out.u8(b);
    const QString name = header.Name.left(kNameAreaBytes / 2);
    out.u8(static_cast<std::uint8_t>(2 * name.size()));
    out.utf16(name);
    out.fill(kNameAreaBytes - 2 * name.size(), 0);
    out.u8(0); // reserved
    out.u8(header.NewDatabase);
    out.u16(header.Language1);
    out.u16(header.Language2);
    out.u8(header.LanguagePairFlag == 1 ? 1 : 0);
    out.bytes(Filler());
    out.u32(header.Stamp);
    out.i32(header.HighestCardId);
    out.i32(header.LastSyncCardId);
    out.i32(header.ForecastDay);
    for (auto f : header.Forecast)
        out.u16(f);

    for (const auto& c : cards) {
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

} // namespace VcbFile
