// The test engine on cards with any learning data (a card file may hold
// nonsense) and any sequence of operations and random draws: nothing may crash
// or overflow, and every queue entry must keep pointing at its own card.
#include "common/Days.h"
#include "common/Random.h"
#include "store/UDman.h"
#include "store/UZkouseni.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Reads fixed-size values from the fuzz input in order. Past the end it fills with zero bytes, so
// reading never fails. For example, with one byte left, Take<std::int32_t> puts that byte first in
// the value's storage and the rest are zero.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    template <class T> T Take()
    {
        std::uint8_t raw[sizeof(T)] = {};
        for (std::size_t i = 0; i < sizeof(T) && pos_ < size_; ++i)
            raw[i] = data_[pos_++];
        T v;
        std::memcpy(&v, raw, sizeof(T));
        return v;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Each queued entry must index a row of the global DMan's card table, and the card at that row
// must carry the entry's CardId.
void CheckQueue(TZkouseni& engine)
{
    for (const TVygenerovaneSlovicko& e : engine.Queue()) {
        if (e.index < 0 || static_cast<std::size_t>(e.index) >= DMan->CardTable.size()
            || DMan->CardTable[static_cast<std::size_t>(e.index)].CardId != e.card.CardId)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bytes in(data, size);
    // The clock is fixed, shifted by the first input byte, so day arithmetic is repeatable for a
    // given input.
    mq::ScopedClock clock(46000.5 + in.Take<std::uint8_t>());
    // Random draws come from the input. An n of 0 or less gives 0, which avoids a modulo by zero,
    // and once the input is used up every draw is 0.
    mq::SetRandomSource([&in](int n) { return n > 0 ? static_cast<int>(in.Take<std::uint16_t>() % n) : 0; });
    TDMan store;
    // The engine and CheckQueue read the global DMan, so it points at this local store for the run
    // and is nulled at the end.
    DMan = &store;
    TestSelectionChanged = 0;
    // Builds between 0 and 15 cards, each on branch 0, 1 or 2 with learning state 0 to 3.
    const int cards = in.Take<std::uint8_t>() % 16;
    for (int i = 0; i < cards; ++i) {
        TVocabulary c;
        c.Question = QStringLiteral("q");
        c.Answer = QStringLiteral("a");
        c.BranchPath = {static_cast<std::uint8_t>(in.Take<std::uint8_t>() % 3)};
        c.LearningState = static_cast<std::uint8_t>(in.Take<std::uint8_t>() % 4);
        TVocabulary& t = store.CardTable[static_cast<std::size_t>(store.AddWord(c))];
        // The scheduling fields are set after AddWord to raw 32-bit values, so the engine meets
        // negative or huge days, levels and counts.
        t.DueDay = in.Take<std::int32_t>();
        t.LastTestDay = in.Take<std::int32_t>();
        t.KnowledgeLevel = in.Take<std::int32_t>();
        t.TimesTested = in.Take<std::int32_t>();
    }
    TZkouseni engine;
    engine.SetStore(&store);
    TFrontSummary summary;
    // Out parameters for ComputeNextDueDays. cap stays 0 for every StartTest call.
    std::int32_t i1 = 0, i2 = 0, i3 = 0;
    std::uint8_t cap = 0;
    // Runs at most 200 operations, stopping early when the input runs out. Each operation is
    // chosen by a byte modulo 10, and 9 writes the front card back.
    for (int step = 0; step < 200 && !in.empty(); ++step) {
        switch (in.Take<std::uint8_t>() % 10) {
        case 0: {
            const int mode = in.Take<std::uint8_t>() % 6;
            const int repeatIndex = in.Take<std::uint8_t>() % 9;
            const std::uint8_t flags = in.Take<std::uint8_t>();
            const std::int32_t intervalIndex = in.Take<std::int32_t>();
            const TBranchPath path{static_cast<std::uint8_t>(in.Take<std::uint8_t>() % 3)};
            // The low four bits of flags become four separate booleans.
            engine.StartTest(mode, repeatIndex, flags & 1, (flags >> 1) & 1, intervalIndex, {path}, (flags >> 2) & 1,
                             (flags >> 3) & 1, cap);
            break;
        }
        case 1: {
            const std::uint8_t flags = in.Take<std::uint8_t>();
            engine.StartDailyPractice(kModeDailyPractice, flags % 9, (flags >> 4) & 1, (flags >> 5) & 1, 0);
            break;
        }
        case 2:
            engine.ComputeNextDueDays(i1, i2, i3);
            break;
        case 3:
            engine.Grade(in.Take<std::uint8_t>() % 5);
            break;
        case 4:
            engine.DropFront();
            break;
        case 5:
            engine.DeleteFront();
            break;
        case 6:
            engine.ReinsertFront(in.Take<std::int8_t>());
            break;
        case 7:
            engine.PreviewGrade(in.Take<std::uint8_t>() % 5, summary);
            break;
        case 8:
            engine.SetFrontTexts(QStringLiteral("Q"), QStringLiteral("A"));
            break;
        default:
            engine.WriteBackFront();
            break;
        }
        // The queue's invariant is checked after every single operation, not just at the end.
        CheckQueue(engine);
    }
    // The random hook captures the local reader by reference, so it is cleared before that reader
    // goes out of scope.
    mq::SetRandomSource({});
    DMan = nullptr;
    return 0;
}
