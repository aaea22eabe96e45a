/*
 * Checks the LZRW1UniComp writer and LZRW1UniDeComp reader against each other: streams worked out
 * by hand, the block sizes the output callback receives, round trips of typed values, texts and
 * long data, and behaviour on cut or foreign input. Both sides are driven through callbacks. Sink
 * collects every block the writer hands to its output procedure. Source serves stored bytes to the
 * reader's input procedure in blocks of a chosen step, so each test can vary the buffer size and
 * the input granularity. Reads are issued in the same order and sizes as the writes they mirror.
 */
#include "store/lzrwLib.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using mqtest::Hex;

namespace {

// Collects what a writer hands out; `blocks` keeps the sizes of the hand-outs.
struct Sink {
    // Every block appended in arrival order, so this is the whole encoded stream.
    QByteArray bytes;
    // One entry per callback call, so tests can check block boundaries as well as content.
    std::vector<int> blocks;
    void attach(LZRW1UniComp& w, int bufferSize = 4096)
    {
        // Registers this Sink as the data pointer passed back to the output procedure; bufferSize
        // is the block size the writer hands out, as OutputLeavesInBlocksOfTheBufferSize checks.
        w.SetBuffer(bufferSize, this);
        // The lambda captures nothing and recovers its Sink from the data pointer.
        w.SetOutputProc([](const std::uint8_t* b, int n, void* data) {
            auto* self = static_cast<Sink*>(data);
            self->bytes.append(reinterpret_cast<const char*>(b), n);
            self->blocks.push_back(n);
        });
    }
};

// Serves bytes to a reader in blocks of `step` bytes.
struct Source {
    QByteArray bytes;
    // The default is far larger than any test stream, so everything left is served in one call.
    int step = 1 << 30;
    // Offset of the next byte to serve; TypedReadsGiveZeroWhenTheValueIsCut sets it back to 0 to
    // replay the stream.
    qsizetype at = 0;
    // Counts every request, including those that return 0 after the data is used up.
    int calls = 0;
    void attach(LZRW1UniDeComp& r)
    {
        r.SetUserData(this);
        r.SetInputProc([](const std::uint8_t*& b, void* data) {
            auto* self = static_cast<Source*>(data);
            ++self->calls;
            // Serves the smaller of step and what remains, e.g. 10 bytes with step 3 come as 3, 3,
            // 3, 1 and then 0 on every later call.
            const auto n = static_cast<int>(std::min<qsizetype>(self->step, self->bytes.size() - self->at));
            b = reinterpret_cast<const std::uint8_t*>(self->bytes.constData() + self->at);
            self->at += n;
            return n;
        });
    }
};

// Runs write against a fresh writer and returns everything the output procedure received; write
// must call Flush itself, since Encode does not.
QByteArray Encode(const std::function<void(LZRW1UniComp&)>& write, int bufferSize = 4096)
{
    LZRW1UniComp w;
    Sink sink;
    sink.attach(w, bufferSize);
    write(w);
    return sink.bytes;
}

// One ReadBuffer of up to want bytes, shrunk to the count it reports, so a want larger than the
// data reads the stream to its end.
QByteArray DecodeAll(const QByteArray& stream, int step, int want)
{
    LZRW1UniDeComp r;
    // Aggregate initialisation: bytes is stream, step is step, at and calls keep their defaults.
    Source src{stream, step};
    src.attach(r);
    QByteArray out(want, '\0');
    out.resize(r.ReadBuffer(out.data(), want));
    return out;
}

// Text of words drawn from a small vocabulary: repeats like real card texts.
QByteArray Words(int bytes, unsigned seed)
{
    // Thirteen entries, matching the % 13 below.
    static const char* const vocab[] = {"the ",  "house ", "dog ",   "cat ",    "learn ", "word ", "card ",
                                        "Haus ", "Hund ",  "Katze ", "lernen ", "Wort ",  "¶ "};
    QByteArray out;
    while (out.size() < bytes) {
        // A linear congruential step: the same seed always gives the same text, so a failure can
        // be reproduced.
        seed = seed * 1103515245u + 12345u;
        // Takes bits 16 and up, since the low bits of this generator repeat with a short period.
        out += vocab[(seed >> 16) % 13];
    }
    // Cuts the last word so the result is exactly bytes long.
    out.resize(bytes);
    return out;
}

} // namespace

// Each case writes a few values and compares the whole stream with hex worked by hand; the case
// name gives the reading of each stream.
TEST(LzrwWriter, SmallStreamsComeOutAsWorkedByHand)
{
    const struct {
        const char* name;
        std::function<void(LZRW1UniComp&)> write;
        const char* hex;
    } cases[] = {
        {"empty flush: the end marker alone", [](LZRW1UniComp&) {}, "00 01 0F 00"},
        {"four equal bytes: a run 30 2 v",
         [](LZRW1UniComp& w) {
             for (int i = 0; i < 4; ++i)
                 w.WriteByte(0x41);
         },
         "00 08 1E 02 41 0F 00"},
        {"escapes 30 0 and 30 1",
         [](LZRW1UniComp& w) {
             w.WriteByte(30);
             w.WriteByte(31);
         },
         "00 10 1E 00 1E 01 0F 00"},
        {"big-endian double word", [](LZRW1UniComp& w) { w.WriteDWord(0x01020304); }, "00 10 01 02 03 04 0F 00"},
        {"wide text: zero high bytes are implied", [](LZRW1UniComp& w) { w.WriteWideZ(QStringLiteral("ABC")); },
         "00 40 1F 41 42 43 00 1F 0F 00"},
        {"two wide units are too few for wide mode", [](LZRW1UniComp& w) { w.WriteWideZ(QStringLiteral("AB")); },
         "00 40 41 00 42 00 00 00 0F 00"},
        {"a repeat becomes a copy of 4 at distance 4", [](LZRW1UniComp& w) { w.WriteBuffer("ABCDABCD", 8); },
         "00 30 41 42 43 44 31 00 0F 00"},
        {"300 equal bytes: a run of 257 and one of 43",
         [](LZRW1UniComp& w) { w.WriteBuffer(QByteArray(300, 7).constData(), 300); }, "00 40 1E FF 07 1E 29 07 0F 00"},
        {"empty text is its terminator", [](LZRW1UniComp& w) { w.WriteWideZ(QString()); }, "00 04 00 00 0F 00"},
        {"raw bytes bypass both stages",
         [](LZRW1UniComp& w) {
             // In raw mode the three bytes appear as written, with no control word and no end
             // marker, even 30, which the coded path escapes as 1E 00.
             w.SetRaw(true);
             w.WriteByte(30);
             w.WriteWord(0x1F00);
             w.Flush();
         },
         "1E 1F 00"},
        {"raw bytes count as written: switching raw on again ends the segment",
         [](LZRW1UniComp& w) {
             w.SetRaw(true);
             w.WriteByte(1);
             w.SetRaw(false);
             // The expected stream is the raw 01 followed by the same four bytes an empty flush
             // gives, so the raw byte counted as pending output.
             w.SetRaw(true);
             w.Flush();
         },
         "01 00 01 0F 00"},
        {"nothing written since the flush: switching raw on adds nothing",
         [](LZRW1UniComp& w) {
             w.WriteByte(1);
             w.Flush();
             // After a flush with nothing new, the raw switches emit nothing: only the first
             // segment appears.
             w.SetRaw(true);
             w.SetRaw(false);
             w.SetRaw(true);
             w.Flush();
         },
         "00 02 01 0F 00"},
    };
    for (const auto& c : cases) {
        const QByteArray out = Encode([&](LZRW1UniComp& w) {
            c.write(w);
            // Cases left in raw mode call Flush themselves, so the loop adds a flush only for
            // coded cases.
            if (!w.Raw())
                w.Flush();
        });
        // Compares hex text rather than bytes, so a failure prints readable streams.
        EXPECT_EQ(out.toHex(' '), Hex(c.hex).toHex(' ')) << c.name;
    }
}

TEST(LzrwWriter, OutputLeavesInBlocksOfTheBufferSize)
{
    // Distinct bytes without escapes code to literals only: 41 of them make
    // groups of 2 + 16, 2 + 16 and 2 + 9 + 2 (the marker), 49 bytes.
    QByteArray data;
    for (int i = 0; i < 41; ++i)
        data.append(static_cast<char>(40 + i));
    LZRW1UniComp w;
    Sink sink;
    // A capturing lambda with no SetBuffer call, so the default buffer size and a null data
    // pointer are in use.
    w.SetOutputProc([&](const std::uint8_t* b, int n, void*) {
        sink.bytes.append(reinterpret_cast<const char*>(b), n);
        sink.blocks.push_back(n);
    });
    w.WriteBuffer(data.constData(), 41); // the default buffer holds 16 bytes
    w.Flush();
    // 16 + 16 + 16 + 1 is the 49 bytes counted in the comment above.
    EXPECT_EQ(sink.blocks, (std::vector<int>{16, 16, 16, 1}));
    // An input step of 5 cuts the stream at different points than the 16-byte blocks did, and the
    // 41 bytes must still come back.
    EXPECT_EQ(DecodeAll(sink.bytes, 5, 100), data.left(41));

    // 40 bytes: the first group (18 bytes) is out as 8 + 8 and 2 wait, so a new
    // size is refused; the flush adds 18 + 12 bytes, all in blocks of 8.
    LZRW1UniComp v;
    Sink s2;
    s2.attach(v, 8);
    v.WriteBuffer(data.constData(), 40);
    EXPECT_EQ(s2.blocks, (std::vector<int>{8, 8}));
    v.SetBuffer(100, &s2);
    v.Flush();
    // The 40 literals form groups 2 + 16, 2 + 16 and 2 + 8 + 2, i.e. 48 bytes, six blocks of 8.
    EXPECT_EQ(s2.blocks, (std::vector<int>{8, 8, 8, 8, 8, 8}));
}

// Writes values close to the escape codes and the mode switches, then reads them back at two
// buffer sizes and four input steps.
TEST(LzrwRoundTrip, AwkwardValuesReadBackEqual)
{
    // 600 bytes of 30, the escape byte, longer than two of the 257-byte runs seen in the
    // hand-worked cases.
    QByteArray bigRun(600, char(30));
    QString controlUnits;
    // Alternating 0x1E and 0x1F units with letters put the escape codes inside wide text.
    for (int i = 0; i < 50; ++i)
        controlUnits += QChar(i % 2 ? 0x1F : 0x1E), controlUnits += QChar('a' + i % 26);
    const QString mixed = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy ¶ and plain text 12345 \x1f\x1e end");
    const QByteArray window = Words(10000, 7); // crosses the 4 KB window more than twice

    const auto write = [&](LZRW1UniComp& w) {
        w.WriteByte(30);
        w.WriteByte(31);
        w.WriteWord(0x1E1F);
        w.WriteDWord(0xFFFFFFFFu);
        w.WriteInt64(-2);
        w.WriteBuffer(bigRun.constData(), 600);
        w.WriteWideZ(controlUnits);
        w.WriteWideZ(QString());
        w.WriteWideZ(mixed);
        w.WriteBuffer(window.constData(), static_cast<int>(window.size()));
        w.WriteAnsiZ("ansi");
        w.Flush();
        w.WriteDWord(42); // a second segment
        w.WriteWideZ(QStringLiteral("second"));
        w.Flush();
        w.Flush(); // an empty third one
        w.WriteInt64(INT64_MIN);
        w.Flush();
    };
    // Size 16 makes the writer hand out many small blocks; 4096 makes few.
    for (int bufferSize : {16, 4096}) {
        const QByteArray stream = Encode(write, bufferSize);
        // Step 1 makes every byte a separate input call; 1 << 20 serves the stream at once.
        for (int step : {1, 3, 64, 1 << 20}) {
            LZRW1UniDeComp r;
            Source src{stream, step};
            src.attach(r);
            const auto where = testing::Message() << "buffer " << bufferSize << ", input step " << step;
            EXPECT_EQ(r.ReadByte(), 30) << where;
            // GetByte returns an int, which is -1 once the input has ended, as the end of this
            // test checks.
            EXPECT_EQ(r.GetByte(), 31) << where;
            EXPECT_EQ(r.ReadWord(), 0x1E1F) << where;
            EXPECT_EQ(r.ReadDWord(), 0xFFFFFFFFu) << where;
            EXPECT_EQ(r.ReadInt64(), -2) << where;
            QByteArray run(600, '\0');
            EXPECT_EQ(r.ReadBuffer(run.data(), 600), 600) << where;
            EXPECT_EQ(run, bigRun) << where;
            EXPECT_EQ(r.ReadWideZ(1000), controlUnits) << where;
            EXPECT_EQ(r.ReadWideZ(1000), QString()) << where;
            EXPECT_EQ(r.ReadWideZ(1000), mixed) << where;
            QByteArray text(window.size(), '\0');
            EXPECT_EQ(r.ReadBuffer(text.data(), static_cast<int>(text.size())), window.size()) << where;
            EXPECT_EQ(text, window) << where;
            // WriteAnsiZ("ansi") reads back as 'a' and then "nsi" plus one zero byte, i.e. the
            // letters and a single terminator.
            EXPECT_EQ(r.ReadByte(), 'a') << where;
            char rest[4];
            EXPECT_EQ(r.ReadBuffer(rest, 4), 4) << where;
            EXPECT_EQ(QByteArray(rest, 4), QByteArray("nsi\0", 4)) << where;
            // Reads run on across flushes: the segment boundaries are not visible to typed reads.
            EXPECT_EQ(r.ReadDWord(), 42u) << where;
            EXPECT_EQ(r.ReadWideZ(100), QStringLiteral("second")) << where;
            EXPECT_EQ(r.ReadInt64(), INT64_MIN) << where;
            // After the last value the input is not yet marked as ended; only the next failing
            // GetByte marks it.
            EXPECT_FALSE(r.InputEnded()) << where;
            EXPECT_EQ(r.GetByte(), -1) << where;
            EXPECT_TRUE(r.InputEnded()) << where;
        }
    }
}

TEST(LzrwRoundTrip, ByteWritesAndBufferWritesCodeAlike)
{
    // The bulk path of WriteBuffer must give the very bytes that single writes give.
    QByteArray data = Words(20000, 3);
    for (int i = 0; i < 3000; ++i)
        data.append(static_cast<char>(i % 7 == 0 ? 30 + i % 2 : (i / 40) % 3 == 0 ? 'x' : (i % 2 ? 0 : 'a' + i % 5)));
    const QByteArray bulk = Encode([&](LZRW1UniComp& w) {
        w.WriteBuffer(data.constData(), static_cast<int>(data.size()));
        w.Flush();
    });
    const QByteArray single = Encode([&](LZRW1UniComp& w) {
        for (char c : data)
            w.WriteByte(static_cast<std::uint8_t>(c));
        w.Flush();
    });
    const QByteArray pieces = Encode([&](LZRW1UniComp& w) {
        // Piece lengths cycle 1, 2, …, 13, 1, …, so WriteBuffer starts its bulk path at many
        // different offsets.
        for (qsizetype at = 0, n = 1; at < data.size(); at += n, n = n % 13 + 1)
            w.WriteBuffer(data.constData() + at, static_cast<int>(std::min(n, data.size() - at)));
        w.Flush();
    });
    EXPECT_EQ(bulk, single);
    EXPECT_EQ(bulk, pieces);
    // This repetitive data must compress to less than half its size.
    EXPECT_LT(bulk.size(), data.size() / 2);
    // The extra 10 in want lets the read stop at the true end, so any surplus byte would show in
    // the compare.
    EXPECT_EQ(DecodeAll(bulk, 7, static_cast<int>(data.size()) + 10), data);
}

TEST(LzrwRoundTrip, BufferReadsOfRecordsGiveTheWrittenBytes)
{
    // Records as the program stores them: UTF-16 texts in which Czech letters
    // outside Latin-1 break wide mode for a unit, then big-endian numbers
    // with runs of zero bytes; and byte patterns repeating every 1 to 20
    // bytes, so that copies reach back less than their own length.
    static const char16_t* const words[] = {u"slovíčko",  u"učit se", u"kočka",    u"dům",     u"Příliš",
                                            u"žluťoučký", u"kůň",     u"the card", u"das Haus"};
    QByteArray data;
    for (unsigned i = 0; i < 3000; ++i) {
        for (unsigned k = 0; k <= i % 5; ++k) {
            for (const char16_t* u = words[(i * 7 + k) % 9]; *u; ++u)
                data.append(static_cast<char>(*u & 0xFF)).append(static_cast<char>(*u >> 8));
            data.append(' ').append('\0');
        }
        // Two zero bytes, then the id as 8 big-endian bytes.
        data.append(2, '\0');
        const std::uint64_t id = 1000000 + i * 977;
        for (int b = 7; b >= 0; --b)
            data.append(static_cast<char>(id >> (8 * b)));
        if (i % 50 == 0)
            data.append(static_cast<int>(i % 300), static_cast<char>(i));
        if (i % 10 == 0)
            for (int j = 0; j < 40; ++j)
                data.append(static_cast<char>('a' + j % (1 + i / 10 % 20)));
    }
    const QByteArray stream = Encode([&](LZRW1UniComp& w) {
        w.WriteBuffer(data.constData(), static_cast<int>(data.size()));
        w.Flush();
    });
    for (int step : {1 << 20, 64, 5}) {
        for (int chunk : {1 << 20, 33, 7}) {
            LZRW1UniDeComp r;
            Source src{stream, step};
            src.attach(r);
            QByteArray got(data.size() + 16, '\0');
            qsizetype at = 0;
            // Stops when a read returns 0 or the buffer, which has 16 spare bytes, is full; got is
            // then trimmed to at.
            for (int n = 1; n > 0 && at < got.size(); at += n)
                n = r.ReadBuffer(got.data() + at, static_cast<int>(std::min<qsizetype>(chunk, got.size() - at)));
            got.resize(at);
            EXPECT_EQ(got, data) << "input step " << step << ", reads of " << chunk;
            // The reads ran into the end of the stream, so the input must be marked as ended.
            EXPECT_TRUE(r.InputEnded());
        }
    }
}

TEST(LzrwRoundTrip, AFlushInsideAWideUnitLeavesBothSidesInStep)
{
    // Wide mode starts on "A\0B\0C\0"; the flush comes after the low byte of D.
    const QByteArray first = Hex("41 00 42 00 43 00 44");
    const QByteArray second = Hex("00 45 00 46 00");
    const QByteArray stream = Encode([&](LZRW1UniComp& w) {
        w.WriteBuffer(first.constData(), 7);
        w.Flush();
        for (char c : second)
            w.WriteByte(static_cast<std::uint8_t>(c));
        w.Flush();
    });
    // Step 2 makes the segment boundary arrive in small pieces.
    EXPECT_EQ(DecodeAll(stream, 2, 100), first + second);
}

TEST(LzrwReader, LongStringsAreCutButReadToTheirEnd)
{
    const QByteArray stream = Encode([](LZRW1UniComp& w) {
        w.WriteWideZ(QStringLiteral("abcdefgh"));
        w.WriteWideZ(QStringLiteral("xyz"));
        w.WriteDWord(7);
        w.Flush();
    });
    LZRW1UniDeComp r;
    Source src{stream};
    src.attach(r);
    // Filled with 1, so a missing terminator would show in the u16string compare.
    char16_t buffer[5] = {1, 1, 1, 1, 1};
    // Five units hold "abcd" and the terminator; the rest of the text, "efgh", is consumed, so the
    // next read starts at "xyz".
    EXPECT_EQ(r.ReadWideZ(buffer, 5), 5);
    EXPECT_EQ(std::u16string(buffer), u"abcd");
    EXPECT_EQ(r.ReadWideZ(buffer, 4), 4) << "three units and the terminator fit exactly";
    EXPECT_EQ(std::u16string(buffer), u"xyz");
    EXPECT_EQ(r.ReadDWord(), 7u);
    // The return counts the units stored, the terminator included, so an empty read at the end
    // gives 1.
    EXPECT_EQ(r.ReadWideZ(buffer, 5), 1) << "at the end a terminator is stored";
    EXPECT_EQ(buffer[0], 0);
    EXPECT_TRUE(r.InputEnded());
}

TEST(LzrwReader, TextsSwitchingBetweenWideAndPlainReadBackWholeOrCut)
{
    // Latin-1 letters go wide, others plain: random mixes switch between the
    // two at every few units, escapes and runs among them.
    std::vector<QString> texts;
    unsigned seed = 5;
    for (int t = 0; t < 40; ++t) {
        QString text;
        for (int i = 0; i < 5 + t * 3; ++i) {
            seed = seed * 1103515245u + 12345u;
            const int pick = static_cast<int>((seed >> 16) % 8);
            // 0x1E and 0x1F are the escape codes, 0x161 lies outside Latin-1 and is stored plain,
            // and the letters are Latin-1 and go wide.
            text += pick == 0 ? QChar(0x1E)
                : pick == 1   ? QChar(0x1F)
                : pick == 2   ? QChar(0x161)
                              : QChar(static_cast<char16_t>(0x61 + (seed >> 20) % 26));
        }
        texts.push_back(text);
    }
    const QByteArray stream = Encode([&](LZRW1UniComp& w) {
        for (const QString& t : texts) {
            w.WriteWideZ(t);
            // The 0xA5 after each text shows that a cut read still consumed the whole text.
            w.WriteByte(0xA5);
        }
        w.Flush();
    });
    for (int max : {1, 2, 7, 8000}) {
        for (int step : {1, 5, 1 << 20}) {
            LZRW1UniDeComp r;
            Source src{stream, step};
            src.attach(r);
            for (const QString& t : texts) {
                const auto where = testing::Message() << "max " << max << ", step " << step << ", text " << t.size();
                // max counts the terminator: max 1 gives an empty string and max 8000 gives the
                // whole text.
                EXPECT_EQ(r.ReadWideZ(max), t.left(std::max(max - 1, 0))) << where;
                EXPECT_EQ(r.ReadByte(), 0xA5) << where;
            }
            // No read went past the data, so the input is not marked as ended.
            EXPECT_FALSE(r.InputEnded());
        }
    }
}

// Each broken stream yields the listed number of bytes and then ends; after that ReadDWord gives 0
// and GetByte gives -1 on every later call.
TEST(LzrwReader, BrokenInputEndsCleanly)
{
    const struct {
        const char* name;
        const char* hex;
        int bytesBeforeEnd;
    } cases[] = {
        {"nothing at all", "", 0},
        {"run cut before its value", "00 08 1E 02", 0},
        {"escape cut before its code", "00 08 1E", 0},
        {"control word cut", "00", 0},
        {"copy cut after its first byte", "00 02 41 31", 1},
        {"copy reaching before the segment", "00 01 31 00 41", 0},
        {"copy reaching before a new segment", "00 04 41 42 0F 00 00 02 43 11 00", 3},
        {"wide mode cut", "00 01 1F", 0},
        {"literals then nothing", "00 00 41 42 43", 3},
    };
    for (const auto& c : cases) {
        for (int step : {1, 100}) {
            LZRW1UniDeComp r;
            Source src{Hex(c.hex), step};
            src.attach(r);
            int got = 0;
            while (r.GetByte() >= 0)
                ++got;
            EXPECT_EQ(got, c.bytesBeforeEnd) << c.name;
            EXPECT_TRUE(r.InputEnded()) << c.name;
            EXPECT_EQ(r.ReadDWord(), 0u) << c.name;
            EXPECT_EQ(r.GetByte(), -1) << c.name << ": the end is for good";
        }
    }
}

TEST(LzrwReader, EachSegmentStartsInNormalMode)
{
    // Streams of another writer may end a segment in wide mode; the end marker
    // ends it, so the next segment's bytes stand for themselves.
    const struct {
        const char* name;
        const char* hex;
        const char* decoded;
    } cases[] = {
        {"wide unit, end marker, plain byte", "00 04 1F 61 0F 00  00 02 62 0F 00", "61 00 62"},
        {"wide mode switched on just before the marker", "00 02 1F 0F 00  00 00 41 1F", "41"},
        {"escape after a wide segment", "00 04 1F 61 0F 00  00 04 1E 00 0F 00", "61 00 1E"},
    };
    for (const auto& c : cases) {
        for (int step : {1, 3, 100}) {
            // A whole-buffer read and a byte-by-byte read must give the same bytes.
            EXPECT_EQ(DecodeAll(Hex(c.hex), step, 100).toHex(' '), Hex(c.decoded).toHex(' '))
                << c.name << ", step " << step;
            LZRW1UniDeComp r;
            Source src{Hex(c.hex), step};
            src.attach(r);
            QByteArray got;
            for (int b = r.GetByte(); b >= 0; b = r.GetByte())
                got.append(static_cast<char>(b));
            EXPECT_EQ(got.toHex(' '), Hex(c.decoded).toHex(' ')) << c.name << ", byte by byte, step " << step;
        }
    }
}

TEST(LzrwReader, TypedReadsGiveZeroWhenTheValueIsCut)
{
    const QByteArray stream = Encode([](LZRW1UniComp& w) {
        w.WriteByte(1);
        w.WriteByte(2);
        w.WriteByte(3);
        w.Flush();
    });
    LZRW1UniDeComp r;
    Source src{stream};
    src.attach(r);
    // Only 3 bytes exist, so the 4-byte read gives 0 and the input has ended, so the ReadByte that
    // follows also gives 0.
    EXPECT_EQ(r.ReadDWord(), 0u);
    EXPECT_EQ(r.ReadByte(), 0);
    r.Reset();
    // Reset together with rewinding the Source replays the stream: the word reads as 0x0102, and
    // the 8-byte read with one byte left gives 0.
    src.at = 0;
    EXPECT_EQ(r.ReadWord(), 0x0102);
    EXPECT_EQ(r.ReadInt64(), 0);
}

TEST(LzrwRaw, SwitchingModesKeepsBothSidesInStep)
{
    const QByteArray stream = Encode([](LZRW1UniComp& w) {
        w.WriteDWord(0x11223344);
        w.SetRaw(true); // flushes the coded segment first
        w.WriteByte(30);
        w.WriteWord(0x1F00);
        w.SetRaw(false);
        w.WriteWideZ(QStringLiteral("after"));
        w.Flush();
    });
    // An encoded DWord segment is 8 bytes, like "00 10 01 02 03 04 0F 00" above, so the raw bytes
    // start at offset 8.
    EXPECT_EQ(stream.mid(8, 3), Hex("1E 1F 00"));
    LZRW1UniDeComp r;
    Source src{stream, 4};
    src.attach(r);
    EXPECT_EQ(r.ReadByte(), 0x11);
    r.SetRaw(true); // drops the rest of the segment it began
    EXPECT_EQ(r.ReadByte(), 30);
    EXPECT_EQ(r.ReadWord(), 0x1F00);
    r.SetRaw(false);
    EXPECT_EQ(r.ReadWideZ(50), QStringLiteral("after"));
    // The last read stopped at the end of the data, so the input is not yet marked as ended.
    EXPECT_FALSE(r.InputEnded());
}
