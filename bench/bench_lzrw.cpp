// The stream codec on 16 MB of mixed data (UTF-16 card texts as WriteWideZ
// writes them, and binary records), through the typed interface and through
// raw buffers, beside memcpy of the same bytes (the physical limit) and LZ4's
// default level. Aims: raw-buffer decoding at least 1 GB/s, encoding at least
// 300 MB/s, and on UTF-16 text a ratio no worse than LZ4's.
#include "store/lzrwLib.h"

#include <benchmark/benchmark.h>
#include <lz4.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Both generated buffers grow until they reach at least this size (16 MiB), so each ends a little
// past it, by the last record or phrase added.
constexpr std::size_t kTarget = 16u << 20;

// One card as the typed benchmark writes it: the text, then id, day, level and language, in that
// order.
struct Record {
    std::u16string text;
    std::int64_t id;
    std::uint32_t day;
    std::uint32_t level;
    std::uint16_t language;
};

// Deterministic: each word advances the caller's seed one linear-congruential step, so the next
// call continues the same sequence and every run builds identical data.
std::u16string Phrase(std::uint32_t& seed, int words)
{
    static const char16_t* const vocab[] = {
        u"the",       u"house",     u"garden",      u"to learn",  u"a word",   u"the card",  u"das Haus",  u"der Hund",
        u"die Katze", u"lernen",    u"das Wort",    u"la maison", u"le chien", u"apprendre", u"slovíčko",  u"učit se",
        u"pes",       u"kočka",     u"dům",         u"zahrada",   u"¶",        u"is",        u"was",       u"will be",
        u"quickly",   u"every day", u"again",       u"question",  u"answer",   u"Příliš",    u"žluťoučký", u"kůň",
        u"yesterday", u"tomorrow",  u"the teacher", u"school",
    };
    std::u16string out;
    for (int i = 0; i < words; ++i) {
        seed = seed * 1664525u + 1013904223u;
        if (i)
            out += u' ';
        // The index comes from bits 16 and up, because the low bits of a power-of-two congruential
        // generator repeat with short periods; 36 entries, so the index is the shifted value
        // modulo 36.
        out += vocab[(seed >> 16) % (sizeof vocab / sizeof vocab[0])];
    }
    return out;
}

struct Data {
    std::vector<Record> records;
    std::vector<std::uint8_t> mixed; // the bytes the typed writes produce
    std::vector<std::uint8_t> text;  // UTF-16 text alone, as WriteWideZ writes it
};

// Each UTF-16 unit goes low byte first, then two zero bytes end the string: u"pes" gives
// 'p',0,'e',0,'s',0,0,0.
void PutWide(std::vector<std::uint8_t>& out, const std::u16string& s)
{
    for (char16_t u : s) {
        out.push_back(static_cast<std::uint8_t>(u));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    out.push_back(0);
    out.push_back(0);
}

// Most significant byte first; the value is widened to 64 bits before shifting, so a shift of up
// to 56 stays defined. A uint16 of 300 gives 0x01, 0x2C.
template <typename T> void PutBe(std::vector<std::uint8_t>& out, T v)
{
    for (int i = sizeof(T) - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i)));
}

const Data& TheData()
{
    static const Data data = [] {
        Data d;
        std::uint32_t seed = 12345;
        std::int64_t id = 1000000;
        // The size is checked before each record, so the loop stops on the first record that
        // reaches 16 MiB. Each record adds twice its text length, plus 2 terminator bytes and 18
        // bytes of numbers.
        while (d.mixed.size() < kTarget) {
            Record r;
            seed = seed * 1664525u + 1013904223u;
            // From 2 to 10 words, taken from (seed >> 20) % 9.
            r.text = Phrase(seed, 2 + static_cast<int>((seed >> 20) % 9));
            r.id = id++;
            r.day = 45000 + (seed >> 8) % 400;
            // The level ranges over 0..30000, the language over 0..67 and the day over
            // 45000..45399, so the binary part mixes narrow and wide values.
            r.level = (seed >> 4) % 30001;
            r.language = static_cast<std::uint16_t>((seed >> 12) % 68);
            PutWide(d.mixed, r.text);
            PutBe(d.mixed, r.id);
            PutBe(d.mixed, r.day);
            PutBe(d.mixed, r.level);
            PutBe(d.mixed, r.language);
            d.records.push_back(std::move(r));
        }
        // The text buffer carries on from the seed the records left, so its phrases do not repeat
        // the records' texts.
        while (d.text.size() < kTarget)
            PutWide(d.text, Phrase(seed, 2 + static_cast<int>((seed >> 20) % 9)));
        return d;
    }();
    return data;
}

// The compressor's output callback: it appends each block of n bytes to the vector that arrives as
// the user pointer.
void Collect(const std::uint8_t* b, int n, void* user)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(user);
    out->insert(out->end(), b, b + n);
}

// `out` is reused between runs, so that page faults of a fresh vector are not
// counted as the codec's time.
void CompressInto(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out)
{
    // clear() keeps the reserved capacity, so runs after the first do not reallocate.
    out.clear();
    LZRW1UniComp w;
    w.SetBuffer(4096, &out);
    w.SetOutputProc(Collect);
    w.WriteBuffer(in.data(), static_cast<int>(in.size()));
    w.Flush();
}

std::vector<std::uint8_t> CompressBytes(const std::vector<std::uint8_t>& in)
{
    std::vector<std::uint8_t> out;
    CompressInto(in, out);
    return out;
}

// A read cursor over the compressed bytes, which the input procedure hands out in blocks.
struct Feed {
    const std::vector<std::uint8_t>* bytes;
    std::size_t at = 0;
};

void AttachFeed(LZRW1UniDeComp& r, Feed& feed)
{
    r.SetUserData(&feed);
    r.SetInputProc([](const std::uint8_t*& block, void* user) {
        auto* f = static_cast<Feed*>(user);
        // The procedure returns whatever remains, at most 4096 bytes. For 10000 bytes it returns
        // 4096, 4096, 1808, then 0 once the cursor reaches the end.
        const std::size_t n = std::min<std::size_t>(4096, f->bytes->size() - f->at);
        block = f->bytes->data() + f->at;
        f->at += n;
        return static_cast<int>(n);
    });
}

// The throughput counts raw bytes, so codecs compare on the same input size. The ratio is raw over
// packed: 16 MiB packed into 4 MiB gives 4.
void Report(benchmark::State& state, std::size_t raw, std::size_t packed)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * raw));
    state.counters["ratio"] = static_cast<double>(raw) / static_cast<double>(packed);
}

void BM_Memcpy(benchmark::State& state)
{
    const auto& in = TheData().mixed;
    std::vector<std::uint8_t> out(in.size());
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size());
        // Stops the compiler from dropping a copy whose destination is never read.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

void BM_LzrwCompressRaw(benchmark::State& state, const std::vector<std::uint8_t>* in)
{
    std::vector<std::uint8_t> out;
    // Reserving the full input size up front keeps vector growth out of the first run's time.
    out.reserve(in->size());
    for (auto _ : state)
        CompressInto(*in, out);
    Report(state, in->size(), out.size());
}

void BM_LzrwDecompressRaw(benchmark::State& state, const std::vector<std::uint8_t>* in)
{
    // The input is compressed once, outside the timed loop. Each run then builds a new decoder and
    // feed, so every run decodes from offset 0.
    const auto packed = CompressBytes(*in);
    std::vector<std::uint8_t> out(in->size());
    for (auto _ : state) {
        LZRW1UniDeComp r;
        Feed feed{&packed};
        AttachFeed(r, feed);
        // Reads in 64 KiB slices, with a shorter last slice. The check after the loop compares
        // only the last run's output with the input.
        for (std::size_t at = 0; at < out.size(); at += 65536)
            r.ReadBuffer(out.data() + at, static_cast<int>(std::min<std::size_t>(65536, out.size() - at)));
        benchmark::DoNotOptimize(out.data());
    }
    if (out != *in)
        state.SkipWithError("decoded bytes differ");
    Report(state, in->size(), packed.size());
}

void BM_LzrwCompressTyped(benchmark::State& state)
{
    const Data& d = TheData();
    std::size_t packed = 0;
    std::vector<std::uint8_t> out;
    out.reserve(d.mixed.size());
    for (auto _ : state) {
        out.clear();
        LZRW1UniComp w;
        w.SetBuffer(4096, &out);
        w.SetOutputProc(Collect);
        for (const Record& r : d.records) {
            w.WriteWideZ(r.text.data(), static_cast<int>(r.text.size()));
            w.WriteInt64(r.id);
            w.WriteDWord(r.day);
            w.WriteDWord(r.level);
            w.WriteWord(r.language);
        }
        w.Flush();
        packed = out.size();
    }
    Report(state, d.mixed.size(), packed);
}

void BM_LzrwDecompressTyped(benchmark::State& state)
{
    const Data& d = TheData();
    const auto packed = CompressBytes(d.mixed);
    // 200 units fit the longest phrase: 10 words of at most 11 units each plus 9 spaces makes 119.
    std::vector<char16_t> text(200);
    for (auto _ : state) {
        LZRW1UniDeComp r;
        Feed feed{&packed};
        AttachFeed(r, feed);
        // The values read are summed so the reads cannot be optimized away.
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < d.records.size(); ++i) {
            sum += static_cast<std::uint64_t>(r.ReadWideZ(text.data(), 200));
            sum += static_cast<std::uint64_t>(r.ReadInt64());
            sum += r.ReadDWord();
            sum += r.ReadDWord();
            sum += r.ReadWord();
        }
        benchmark::DoNotOptimize(sum);
    }
    Report(state, d.mixed.size(), packed.size());
}

void BM_Lz4Compress(benchmark::State& state, const std::vector<std::uint8_t>* in)
{
    // The buffer is sized by LZ4_compressBound, so compression cannot fail for lack of room even
    // on incompressible input.
    std::vector<char> out(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(in->size()))));
    int packed = 0;
    for (auto _ : state) {
        packed = LZ4_compress_default(reinterpret_cast<const char*>(in->data()), out.data(),
                                      static_cast<int>(in->size()), static_cast<int>(out.size()));
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, in->size(), static_cast<std::size_t>(packed));
}

void BM_Lz4Decompress(benchmark::State& state, const std::vector<std::uint8_t>* in)
{
    std::vector<char> packed(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(in->size()))));
    const int n = LZ4_compress_default(reinterpret_cast<const char*>(in->data()), packed.data(),
                                       static_cast<int>(in->size()), static_cast<int>(packed.size()));
    std::vector<char> out(in->size());
    for (auto _ : state) {
        // The output buffer is exactly the raw size, since the input is known to decode to that
        // many bytes.
        LZ4_decompress_safe(packed.data(), out.data(), n, static_cast<int>(out.size()));
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, in->size(), static_cast<std::size_t>(n));
}

} // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
// The data pointer is taken when the benchmark is registered, so TheData() builds both buffers
// during static initialization, before any benchmark is timed.
BENCHMARK_CAPTURE(BM_LzrwCompressRaw, mixed, &TheData().mixed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LzrwDecompressRaw, mixed, &TheData().mixed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzrwCompressTyped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzrwDecompressTyped)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Lz4Compress, mixed, &TheData().mixed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Lz4Decompress, mixed, &TheData().mixed)->Unit(benchmark::kMillisecond);
// The same codecs on pure UTF-16 text, where the ratio aim against LZ4 applies.
BENCHMARK_CAPTURE(BM_LzrwCompressRaw, utf16_text, &TheData().text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LzrwDecompressRaw, utf16_text, &TheData().text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Lz4Compress, utf16_text, &TheData().text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Lz4Decompress, utf16_text, &TheData().text)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
