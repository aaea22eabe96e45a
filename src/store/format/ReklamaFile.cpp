/*
 * Saves and loads the state store as one LZRW1UniComp stream whose output blocks are scattered
 * over two byte arrays. Write pushes each field through the writer, which hands finished blocks to
 * BlockSplitter. Read pulls blocks back through BlockJoiner into LZRW1UniDeComp and takes the
 * fields in the same order. Nothing in the stream names a field, so Write and Read must list the
 * same fields with the same widths in the same order. Four sentinel words let Read notice a stream
 * that has gone out of step.
 */
#include "store/format/ReklamaFile.h"

#include "common/Exceptions.h"
#include "common/LeFields.h"
#include "common/Random.h"
#include "store/lzrwLib.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kSentinel1 = 0x42F69715;
constexpr std::uint32_t kSentinel2 = 0x0141AF80;
constexpr std::uint32_t kSentinel3 = 0x5BFC1A80;
constexpr std::uint32_t kSentinel4 = 0x42E3EC65;

// Blocks are at most the writer's output buffer.
constexpr int kBlockSize = 4096;

// Each block: its length to reklama.ini, then its bytes alternately, even ones
// inverted to reklama.ini and odd ones with their high nibble flipped to
// synchronization.dat.
struct BlockSplitter {
    QByteArray& reklama;
    QByteArray& sync;

    void Write(const std::uint8_t* block, int count)
    {
        // A zero-length call adds nothing, not even a length field, so BlockJoiner never meets a
        // length of 0, which it would reject.
        if (count <= 0)
            return;
        // A block of 5 bytes adds 4 + 3 bytes to reklama (the length, then indices 0, 2 and 4) and
        // 2 bytes to sync (indices 1 and 3). A byte 0x12 is stored as 0xED at an even index and as
        // 0xE2 at an odd one.
        reklama.append(mq::LeWriter().i32(count).take());
        for (int i = 0; i < count; ++i) {
            if (i % 2 == 0)
                reklama.append(static_cast<char>(255 - block[i]));
            else
                sync.append(static_cast<char>(block[i] ^ 0xF0));
        }
    }
};

// Rebuilds the blocks. A length beyond what the files hold is a short file.
struct BlockJoiner {
    BlockJoiner(const QByteArray& r, const QByteArray& s) : reklama(r), sync(s) {}

    const QByteArray& reklama;
    const QByteArray& sync;
    qsizetype reklamaAt = 0;
    qsizetype syncAt = 0;
    std::vector<std::uint8_t> block;

    int Read(const std::uint8_t*& out)
    {
        // Returning 0 ends the input. The padding left in sync after the last block is never asked
        // for, because only the end of reklama stops the joining.
        if (reklamaAt >= reklama.size())
            return 0;
        mq::LeReader lengthField(reklama.constData() + reklamaAt, reklama.size() - reklamaAt);
        const std::int32_t n = lengthField.i32();
        // For n = 5, even = 3 bytes come from reklama and odd = 2 from sync, matching how
        // BlockSplitter dealt them out.
        const qsizetype even = (qsizetype{n} + 1) / 2;
        const qsizetype odd = qsizetype{n} / 2;
        // A length outside 1..kBlockSize, or larger than either array still holds, throws before
        // block is resized or any byte is taken.
        if (n <= 0 || n > kBlockSize || reklama.size() - reklamaAt - 4 < even || sync.size() - syncAt < odd)
            throw EReadPastEnd();
        reklamaAt += 4;
        block.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            if (i % 2 == 0)
                block[static_cast<std::size_t>(i)] =
                    static_cast<std::uint8_t>(255 - static_cast<std::uint8_t>(reklama.at(reklamaAt++)));
            else
                block[static_cast<std::size_t>(i)] =
                    static_cast<std::uint8_t>(static_cast<std::uint8_t>(sync.at(syncAt++)) ^ 0xF0);
        }
        // The pointer stays valid only until the next Read, which reuses block.
        out = block.data();
        return n;
    }
};

// Only 1 stays 1. Any other value, such as 2, is written as 0 and loads back as 0.
std::uint8_t Bit(std::uint8_t flag) { return flag == 1 ? 1 : 0; }
// 1 is stored as 0 and every other value as 1, and Read turns 0 back into 1. So only 0 and 1
// survive a save unchanged.
std::uint8_t Inverted(std::uint8_t flag) { return flag == 1 ? 0 : 1; }

// The loader keeps at most max - 1 units of a text (the last place holds the
// terminator); a longer text is written cut to that, so that it loads back as saved.
void WriteText(LZRW1UniComp& w, const QString& text, int max)
{
    // With max 8000, an 8500-unit text is written as its first 7999 units.
    w.WriteWideZ(reinterpret_cast<const char16_t*>(text.utf16()),
                 static_cast<int>(std::min<qsizetype>(text.size(), max - 1)));
}

// A list is written with no more entries than the loader accepts.
template <class List> std::uint32_t CountToWrite(const List& list, std::uint32_t limit)
{
    // For example, 300 ads go out as a count of 255, and only the first 255 records follow.
    return static_cast<std::uint32_t>(std::min<std::size_t>(static_cast<std::size_t>(list.size()), limit));
}

void WriteRecord(LZRW1UniComp& w, const rReklamaVSouboru& r)
{
    // The same clamped k sets the count byte and the number of option texts written, so the
    // reader's loop meets exactly k texts.
    const int k = std::min<int>(r.OptionCount, TReklamaState::kMaxOptions);
    w.WriteInt64(r.Id);
    w.WriteDWord(static_cast<std::uint32_t>(r.DayAnswered));
    w.WriteDWord(static_cast<std::uint32_t>(r.Value32));
    w.WriteDWord(static_cast<std::uint32_t>(r.AnswerValue));
    w.WriteByte(r.Answer);
    w.WriteByte(r.Choice);
    w.WriteByte(r.Further);
    w.WriteByte(static_cast<std::uint8_t>(k));
    // All three texts are written whatever they hold, and ReadRecord reads three back without any
    // count.
    for (const QString& t : r.Texts)
        WriteText(w, t, TReklamaState::kMaxTextUnits);
    for (int i = 0; i < k; ++i)
        WriteText(w, r.Options[static_cast<std::size_t>(i)], TReklamaState::kMaxTextUnits);
}

void ReadRecord(LZRW1UniDeComp& r, rReklamaVSouboru& rec)
{
    rec.Id = r.ReadInt64();
    rec.DayAnswered = static_cast<std::int32_t>(r.ReadDWord());
    rec.Value32 = static_cast<std::int32_t>(r.ReadDWord());
    rec.AnswerValue = static_cast<std::int32_t>(r.ReadDWord());
    rec.Answer = r.ReadByte();
    rec.Choice = r.ReadByte();
    rec.Further = r.ReadByte();
    // k comes from one byte, so it runs from 0 to 255. With k = 9, nine texts are read, the first
    // seven are kept and OptionCount becomes 7.
    const int k = r.ReadByte();
    for (QString& t : rec.Texts)
        t = r.ReadWideZ(TReklamaState::kMaxTextUnits);
    // A record has room for seven options; more are read past, so the stream stays in step.
    for (int i = 0; i < k; ++i) {
        QString option = r.ReadWideZ(TReklamaState::kMaxTextUnits);
        if (i < TReklamaState::kMaxOptions)
            rec.Options[static_cast<std::size_t>(i)] = std::move(option);
    }
    rec.OptionCount = static_cast<std::uint8_t>(std::min(k, TReklamaState::kMaxOptions));
}

// Reads a count and checks it against its limit before anything is sized by it.
bool ReadCount(LZRW1UniDeComp& r, std::uint32_t limit, std::uint32_t& count)
{
    count = r.ReadDWord();
    // The count is consumed before the check, so the stream has moved past it either way. A count
    // over the limit, or a read past the end of the stream, gives false.
    return !r.InputEnded() && count <= limit;
}

} // namespace

namespace ReklamaFile {

void Write(const TReklamaState& s, QByteArray& reklama, QByteArray& synchronization)
{
    // Both outputs start empty, so they hold only this state's blocks and padding.
    reklama.clear();
    synchronization.clear();
    BlockSplitter out{reklama, synchronization};
    LZRW1UniComp w;
    // The splitter's address travels as the writer's user pointer. The captureless lambda below
    // gets it back as self and forwards each finished block to it.
    w.SetBuffer(kBlockSize, &out);
    w.SetOutputProc([](const std::uint8_t* b, int n, void* self) { static_cast<BlockSplitter*>(self)->Write(b, n); });

    // Whatever is saved must load back: every count and text keeps to the
    // loader's limits.
    const std::uint32_t ads = CountToWrite(s.Ads, TReklamaState::kMaxItems);
    const std::uint32_t polls = CountToWrite(s.Polls, TReklamaState::kMaxItems);
    const std::uint32_t numbers = CountToWrite(s.NumberList, TReklamaState::kMaxNumbers);
    const std::uint32_t names = CountToWrite(s.SyncedNames, TReklamaState::kMaxSyncedNames);
    // The clamped counts, not the container sizes, are written and drive the loops below, so each
    // count matches the records that follow it.
    w.WriteDWord(ads);
    w.WriteDWord(polls);
    w.WriteByte(Inverted(s.AdsEnabled));
    w.WriteByte(s.FlagB);
    WriteText(w, s.Text1, TReklamaState::kMaxTextUnits);
    WriteText(w, s.Text2, TReklamaState::kMaxTextUnits);
    WriteText(w, s.Text3, TReklamaState::kMaxTextUnits);
    w.WriteByte(Inverted(s.WelcomeBoard));
    w.WriteByte(s.AdFrequency);
    w.WriteDWord(static_cast<std::uint32_t>(s.RunCounter));
    w.WriteInt64(s.AdTimeStamp);
    w.WriteInt64(s.PollTimeStamp);
    w.WriteInt64(s.ServerStamp);
    // Sentinels sit at the same places where Read checks them. A mismatch makes Read return false
    // but does not stop it reading.
    w.WriteDWord(kSentinel1);
    w.WriteDWord(numbers);
    for (std::uint32_t i = 0; i < numbers; ++i)
        w.WriteDWord(s.NumberList[i]);
    for (std::uint32_t v : {s.CatalogueLeft, s.CatalogueTop, s.CatalogueHeight, s.CatalogueWidth})
        w.WriteDWord(v);
    // Value3 comes before Value2 and Value1 here, and Read lists them in that same order.
    for (std::uint32_t v : {s.Value3, s.Value2, s.Value1})
        w.WriteDWord(v);
    for (std::uint32_t v : {s.Counter1, s.Counter2, s.Counter3, s.Counter4, s.Counter5})
        w.WriteDWord(v);
    w.WriteDWord(kSentinel2);
    for (std::uint32_t v : {s.Counter6, s.Counter7, s.Counter8, s.Counter9, s.Counter10})
        w.WriteDWord(v);
    // ByteC goes out as a full DWord, and Read keeps only its low byte.
    w.WriteDWord(s.ByteC);
    WriteText(w, s.Text0, TReklamaState::kMaxTextUnits);
    w.WriteByte(Bit(s.FlagA));
    w.WriteByte(Bit(s.PictureBoard1));
    w.WriteByte(Bit(s.PictureBoard2));
    w.WriteInt64(s.CheckValue);
    w.WriteDWord(names);
    for (std::uint32_t i = 0; i < names; ++i)
        WriteText(w, s.SyncedNames[static_cast<qsizetype>(i)], TReklamaState::kMaxTextUnits);
    for (std::uint32_t i = 0; i < ads; ++i)
        WriteRecord(w, s.Ads[i]);
    // GradeLog sits between the ad records and the poll records. Its limit of 9000 lets at most
    // 8999 units be written.
    WriteText(w, s.GradeLog, TReklamaState::kMaxGradeLogUnits);
    for (std::uint32_t i = 0; i < polls; ++i)
        WriteRecord(w, s.Polls[i]);
    for (std::uint32_t v : {s.GradeSum1, s.GradeSum2, s.GradeSum3})
        w.WriteDWord(v);
    w.WriteDWord(kSentinel3);
    w.WriteDWord(kSentinel4);
    // Flush sends the last partial block through the splitter before the padding is drawn, so the
    // padding lands after every odd byte of the stream in synchronization.
    w.Flush();

    // Random pairs after the stream make the second file's length say nothing.
    const int pairs = mq::Random(500) + 360;
    // BlockJoiner never reads these pairs, because it stops when reklama runs out; they only
    // lengthen the second array.
    for (int i = 0; i < pairs; ++i) {
        const int a = mq::Random(255);
        const int b = mq::Random(20) + 60;
        synchronization.append(static_cast<char>(a));
        synchronization.append(static_cast<char>(b));
    }
    w.Flush();
}

bool Read(const QByteArray& reklama, const QByteArray& synchronization, TReklamaState& s)
{
    BlockJoiner in{reklama, synchronization};
    LZRW1UniDeComp r;
    // The joiner's address is the reader's user data, and the lambda casts it back to pull the
    // next block. An EReadPastEnd thrown by the joiner is not caught in Read.
    r.SetUserData(&in);
    r.SetInputProc([](const std::uint8_t*& b, void* self) { return static_cast<BlockJoiner*>(self)->Read(b); });

    // Sentinel results collect in ok while reading goes on, so a wrong sentinel still leaves every
    // later field read into s.
    bool ok = true;
    std::uint32_t adCount = 0;
    std::uint32_t pollCount = 0;
    // Returning here leaves s untouched. The two counts are used only later, to size Ads and
    // Polls.
    if (!ReadCount(r, TReklamaState::kMaxItems, adCount) || !ReadCount(r, TReklamaState::kMaxItems, pollCount))
        return false;
    // On disk, 0 means set: the inverse of Inverted in Write.
    s.AdsEnabled = r.ReadByte() == 0 ? 1 : 0;
    s.FlagB = r.ReadByte();
    s.Text1 = r.ReadWideZ(TReklamaState::kMaxTextUnits);
    s.Text2 = r.ReadWideZ(TReklamaState::kMaxTextUnits);
    s.Text3 = r.ReadWideZ(TReklamaState::kMaxTextUnits);
    s.WelcomeBoard = r.ReadByte() == 0 ? 1 : 0;
    s.AdFrequency = r.ReadByte();
    s.RunCounter = static_cast<std::int32_t>(r.ReadDWord());
    s.AdTimeStamp = r.ReadInt64();
    s.PollTimeStamp = r.ReadInt64();
    s.ServerStamp = r.ReadInt64();
    ok &= r.ReadDWord() == kSentinel1;
    std::uint32_t numbers = 0;
    if (!ReadCount(r, TReklamaState::kMaxNumbers, numbers))
        return false;
    s.NumberList.clear();
    // The loop stops early if the stream ends, so a short stream does not run up to 100000 reads;
    // the final check then gives false.
    for (std::uint32_t i = 0; i < numbers && !r.InputEnded(); ++i)
        s.NumberList.push_back(r.ReadDWord());
    for (std::uint32_t* v : {&s.CatalogueLeft, &s.CatalogueTop, &s.CatalogueHeight, &s.CatalogueWidth, &s.Value3,
                             &s.Value2, &s.Value1, &s.Counter1, &s.Counter2, &s.Counter3, &s.Counter4, &s.Counter5})
        *v = r.ReadDWord();
    ok &= r.ReadDWord() == kSentinel2;
    for (std::uint32_t* v : {&s.Counter6, &s.Counter7, &s.Counter8, &s.Counter9, &s.Counter10})
        *v = r.ReadDWord();
    s.ByteC = static_cast<std::uint8_t>(r.ReadDWord());
    s.Text0 = r.ReadWideZ(TReklamaState::kMaxTextUnits);
    s.FlagA = r.ReadByte();
    s.PictureBoard1 = r.ReadByte();
    s.PictureBoard2 = r.ReadByte();
    s.CheckValue = r.ReadInt64();
    std::uint32_t names = 0;
    if (!ReadCount(r, TReklamaState::kMaxSyncedNames, names))
        return false;
    s.SyncedNames.clear();
    for (std::uint32_t i = 0; i < names && !r.InputEnded(); ++i)
        s.SyncedNames.append(r.ReadWideZ(TReklamaState::kMaxTextUnits));
    // assign starts each record from defaults, so options past the stored count are empty instead
    // of left over from the earlier state.
    s.Ads.assign(adCount, rReklamaVSouboru{});
    for (rReklamaVSouboru& rec : s.Ads)
        ReadRecord(r, rec);
    s.GradeLog = r.ReadWideZ(TReklamaState::kMaxGradeLogUnits);
    s.Polls.assign(pollCount, rReklamaVSouboru{});
    for (rReklamaVSouboru& rec : s.Polls)
        ReadRecord(r, rec);
    for (std::uint32_t* v : {&s.GradeSum1, &s.GradeSum2, &s.GradeSum3})
        *v = r.ReadDWord();
    ok &= r.ReadDWord() == kSentinel3;
    ok &= r.ReadDWord() == kSentinel4;
    // The result is true only when all four sentinels matched and the stream had not ended before
    // the last word was taken.
    return ok && !r.InputEnded();
}

} // namespace ReklamaFile
