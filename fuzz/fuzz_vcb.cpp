// The .VCB reader on arbitrary bytes: it must end with its data or its error,
// never crash or hang, and whatever it accepts must survive a save and reload.
#include "common/Exceptions.h"
#include "store/UDman.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TDMan store;
    try {
        store.LoadFromBytes(bytes);
    } catch (const Exception&) {
        return 0;
    }
    // Marker records never reach the table; other unknown states wait for the
    // save to turn them into 0.
    for (std::size_t i = 0; i < store.CardTable.size(); ++i) {
        const TVocabulary& c = store.CardTable[i];
        const bool sound = c.Index == static_cast<std::int32_t>(i) && c.LearningState != 4 && c.LearningState != 5
            && c.Question.size() <= kMaxCardTextUnits + 1 && c.Answer.size() <= kMaxCardTextUnits + 1
            && c.CardId <= store.Header.HighestCardId;
        if (!sound)
            std::abort();
    }
    const QByteArray saved = store.SaveToBytes();
    TDMan again;
    again.LoadFromBytes(saved);
    if (again.CardTable.size() != store.CardTable.size() || again.Header.Name != store.Header.Name
        || again.Header.Stamp != store.Header.Stamp)
        std::abort();
    for (std::size_t i = 0; i < store.CardTable.size(); ++i) {
        const TVocabulary& a = store.CardTable[i];
        const TVocabulary& b = again.CardTable[i];
        if (a.Question != b.Question || a.Answer != b.Answer || a.CardId != b.CardId || a.BranchPath != b.BranchPath
            || a.SyncState != b.SyncState || a.LearningState != b.LearningState)
            std::abort();
    }
    return 0;
}
