// The sync merge on two arbitrary databases that the readers accept, with
// answers made from the input: it never crashes, every new card of both sides
// ends in the result once, renumbered without gaps, every card lies in a folder
// of the merged tree, the result saves and reads back, and the step-by-step
// merge of the tests gives the same result.
//
// Input: one byte seeding the answers, three u16 lengths (little-endian) of the
// PC's .VCB, the PC's .TRE and the phone's .VCB, then those files and the
// phone's .TRE as the rest.
#include "common/Exceptions.h"
#include "common/Random.h"
#include "store/UReklama.h"
#include "sync/ULogicSync.h"

// The oracle lives with the tests; the fuzz target holds the merge against it too.
#include "../tests/sync/SyncOracle.cpp"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <set>

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// Answers that depend only on what is asked, so both merges get the same ones.
class Answers : public TSyncQuestions {
public:
    explicit Answers(std::uint8_t seed) : seed_(seed) {}
    int StampMismatch(const QString&) override { return 3; }
    int DatabaseName(const QString&, const QString&) override { return 1; }
    int FolderName(const QString& pc, const QString& phone, const QString&) override
    {
        return static_cast<int>((qHash(pc + phone) ^ seed_) % 3); // 0 is a closed window
    }
    bool CardContent(const TVocabulary& first, const TVocabulary& phone, const QString&, bool textConflict, bool,
                     TSyncCardChoice& choice) override
    {
        const std::uint32_t h = static_cast<std::uint32_t>(first.CardId) * 2654435761u ^ seed_;
        if (h % 5 == 0)
            return false;
        const bool phoneSide = textConflict && (h & 2) != 0;
        choice.Chosen = !textConflict ? TSyncCardChoice::Side::None
            : phoneSide               ? TSyncCardChoice::Side::Phone
                                      : TSyncCardChoice::Side::Pc;
        choice.Question = phoneSide ? phone.Question : first.Question;
        choice.Answer = (h & 4) != 0 ? QStringLiteral("edited") : first.Answer;
        choice.LearningState = static_cast<std::uint8_t>((h >> 3) & 1);
        return true;
    }

private:
    std::uint32_t seed_;
};

QByteArray Take(const std::uint8_t*& data, std::size_t& size, std::size_t n)
{
    n = std::min(n, size);
    QByteArray out(reinterpret_cast<const char*>(data), static_cast<qsizetype>(n));
    data += n;
    size -= n;
    return out;
}

std::size_t Length(const std::uint8_t* at) { return static_cast<std::size_t>(at[0] | (at[1] << 8)); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 7)
        return 0;
    const std::uint8_t seed = data[0];
    const std::size_t pcVcbLength = Length(data + 1), pcTreLength = Length(data + 3), phoneVcbLength = Length(data + 5);
    data += 7;
    size -= 7;
    const QByteArray pcVcb = Take(data, size, pcVcbLength);
    const QByteArray pcTre = Take(data, size, pcTreLength);
    const QByteArray phoneVcb = Take(data, size, phoneVcbLength);
    const QByteArray phoneTre = Take(data, size, size);

    TDMan store;
    TFolderTree tree;
    TReklama reklama;
    Answers answers(seed);
    TLogicSync sync(store, tree, reklama, answers);
    try {
        sync.PcCopy.LoadFromBytes(pcVcb);
        sync.PhoneCopy.LoadFromBytes(phoneVcb);
        std::int32_t phoneMax = 0;
        sync.PcNodes = TLogicSync::ReadTree(pcTre, sync.PcMaxBranchId, sync.PcTreeLastSyncId);
        sync.PhoneNodes = TLogicSync::ReadTree(phoneTre, phoneMax, sync.PhoneTreeLastSyncId);
    } catch (const Exception&) {
        return 0; // not a database the readers accept
    }
    const TDMan pcCopy = sync.PcCopy, phoneCopy = sync.PhoneCopy;
    try {
        sync.MergeBranchTree();
    } catch (const Exception& e) {
        Check(e.message() == UiTexts::SyncDamagedDatabase);
        return 0;
    }

    const std::int32_t lastCard = pcCopy.Header.LastSyncCardId;
    std::size_t newCards = 0;
    for (const TVocabulary& c : pcCopy.CardTable)
        newCards += c.CardId > lastCard ? 1 : 0;
    for (const TVocabulary& c : phoneCopy.CardTable)
        newCards += c.CardId > lastCard ? 1 : 0;
    std::set<std::int32_t> renumbered;
    for (const TVocabulary& c : sync.MergedCards) {
        if (c.CardId > lastCard)
            Check(renumbered.insert(c.CardId).second);
    }
    Check(renumbered.size() == newCards);
    Check(renumbered.empty() || (*renumbered.begin() == lastCard + 1 && *renumbered.rbegin() == sync.NextCardId - 1));
    Check(sync.NewLastSyncCardId == sync.NextCardId);
    // An old card both sides kept is merged, whatever became of its folder.
    std::set<std::int32_t> kept;
    for (const TVocabulary& c : sync.MergedCards)
        kept.insert(c.CardId);
    for (const TVocabulary& c : pcCopy.CardTable) {
        if (c.CardId <= lastCard && phoneCopy.IndexOfId(c.CardId) >= 0)
            Check(kept.count(c.CardId) == 1);
    }

    Answers again(seed);
    const OracleResult o =
        OracleMerge(pcCopy, phoneCopy, sync.PcNodes, sync.PhoneNodes, sync.PcTreeLastSyncId, sync.PcMaxBranchId, again);
    Check(o.Nodes.size() == sync.MergedNodes.size() && o.Cards.size() == sync.MergedCards.size());
    for (std::size_t i = 0; i < o.Nodes.size(); ++i) {
        const TSyncNode& a = o.Nodes[i];
        const TSyncNode& b = sync.MergedNodes[i];
        Check(a.Name == b.Name && a.Level == b.Level && a.BranchId == b.BranchId && a.SiblingIndex == b.SiblingIndex
              && a.ParentId == b.ParentId && a.Value == b.Value);
    }
    Check(o.NewMaxBranchId == sync.NewMaxBranchId && o.NewLastSyncCardId == sync.NewLastSyncCardId
          && o.OrphanFlag == sync.OrphanFlag && o.OverflowFlag == sync.OverflowFlag);

    mq::SetRandomSource([](int) { return 5; });
    sync.HandOver();
    TDMan oracleStore;
    TFolderTree oracleTree;
    TLogicSync slow(oracleStore, oracleTree, reklama, again);
    slow.PcCopy = pcCopy;
    slow.PhoneCopy = phoneCopy;
    slow.MergedNodes = o.Nodes;
    slow.MergedCards = o.Cards;
    slow.NewMaxBranchId = o.NewMaxBranchId;
    slow.NewLastSyncCardId = o.NewLastSyncCardId;
    slow.HandOver();
    Check(store.SaveToBytes() == oracleStore.SaveToBytes());
    Check(tree.SaveToBytes(store) == oracleTree.SaveToBytes(oracleStore));

    for (const TVocabulary& c : store.CardTable)
        Check(tree.NodeOfPath(c.BranchPath) >= 0);
    tree.RemoveSyncBranches(store);
    for (const TVocabulary& c : store.CardTable)
        Check(tree.NodeOfPath(c.BranchPath) >= 0);
    TFolderTree reread;
    reread.LoadFromBytes(tree.SaveToBytes(store)); // a damaged tree would throw here
    Check(reread.Count() == tree.Count());
    TDMan reloaded;
    reloaded.LoadFromBytes(store.SaveToBytes());
    Check(reloaded.CardTable.size() == store.CardTable.size());
    mq::SetRandomSource({});
    return 0;
}
