#pragma once

#include "common/Hooks.h"

// The merge of a phone sync: database by database it decides what becomes of
// each PC database and each phone database (kept, replaced, merged card by card
// and folder by folder, copied in, deleted), hands a merged database to the
// editor's card store and folder tree, and stops for the review screen when a
// merge left cards or folders whose place is unclear.
//
// QtCore only. Questions go through TSyncQuestions (the conflict dialogs, or a
// script in tests), yes/no questions and notices through the message service,
// and what the work form must do through TSyncEditorHooks.

#include "store/UDman.h"
#include "store/UFolderTree.h"
#include "store/UReklama.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class TReklama;

// One folder of a tree being merged.
struct TSyncNode {
    std::int32_t SiblingIndex = 0; // 0-based position among the parent's children
    std::int32_t Level = 0;        // 0 = top level
    QString Name;
    std::int32_t BranchId = 0;
    std::uint8_t Renamed = 0;
    std::uint16_t Value = 0;
    std::int32_t ParentId = 0; // not used for top-level folders
    std::uint8_t Taken = 0;    // the parent id was rewritten to the merged tree's
};
using TSyncNodes = std::vector<TSyncNode>;

// What the card dialog's OK gives back.
struct TSyncCardChoice {
    enum class Side { None, Pc, Phone };
    QString Question;
    QString Answer;
    std::uint8_t LearningState = 0; // 0 when it takes part in the daily practice, else 1
    Side Chosen = Side::None;       // the variant whose texts were picked (None: state only)
};

// The four questions that no rule settles. The answers are the dialogs' modal
// results; anything unexpected counts as the PC's side.
class TSyncQuestions {
public:
    virtual ~TSyncQuestions() = default;
    // Copies with the same id but different stamps: 1 keep PC, 2 take the phone's, 3 merge.
    virtual int StampMismatch(const QString& pcName) = 0;
    // Names differ: 2 takes the phone's name.
    virtual int DatabaseName(const QString& pcName, const QString& phoneName) = 0;
    // A folder renamed on both sides: 2 takes the phone's record.
    virtual int FolderName(const QString& pcName, const QString& phoneName, const QString& location) = 0;
    // A card changed on both sides. `first` is the PC card (texts in conflict) or
    // the merged card (only the state in conflict). True when the user pressed OK.
    virtual bool CardContent(const TVocabulary& first, const TVocabulary& phone, const QString& location,
                             bool textConflict, bool stateConflict, TSyncCardChoice& choice) = 0;
};

// What the merge needs of the work form. Unset hooks do nothing, except
// StoreMerged, which then stores the merged database itself (StoreMergedDatabase).
struct TSyncEditorHooks {
    mq::Hook<void()> StoreMerged{"TSyncEditorHooks.StoreMerged",
                                 mq::HookNeed::Optional}; // the work form's PotvrzeniSynchroManualSouboru
    mq::Hook<void()> ShowReview{"TSyncEditorHooks.ShowReview",
                                mq::HookNeed::Optional}; // the review screen with its confirm button
    mq::Hook<void(int)> Progress{"TSyncEditorHooks.Progress",
                                 mq::HookNeed::Optional}; // the main window's progress bar, 40..60
};

// SyncStateMergeTable[row][column]: row = PC state (+ 4 when its learning data
// changed), column = phone state likewise; 0..3 is the merged state, >= 4 a conflict.
extern const std::array<std::array<std::uint8_t, 8>, 8> SyncStateMergeTable;

// The PC database files handled by the first pass of the running sync; the
// transport empties it when a sync begins.
extern QStringList ProcessedPcNames;

// Folder and card ids of the reserved folders, and the unsort card folder's path.
constexpr std::int32_t kUnsortRootId = kSyncBranchId1;
constexpr std::int32_t kUnsortCardsId = kSyncBranchId2;
inline constexpr TBranchPath kUnsortCardsPath{1, 1, 0, 0, 0, 0, 0, 0};

class TLogicSync {
public:
    // The merged database goes into `store` and `tree` (the editor's); they must
    // outlive the sync and are emptied in place.
    TLogicSync(TDMan& store, TFolderTree& tree, TReklama& reklama, TSyncQuestions& questions,
               TSyncEditorHooks hooks = {});

    // --- fields of one merge
    std::array<std::uint8_t, 17> DatabaseId{};
    std::int32_t PhoneTreeLastSyncId = 0;
    std::int32_t PcTreeLastSyncId = 0;
    std::int32_t PcMaxBranchId = 0;
    TSyncNodes PhoneNodes, PcNodes, MergedNodes;
    tData MergedCards;
    std::int32_t MergedCount = 0;
    std::int32_t NextCardId = 0;
    QString LocationText;
    QString DatabaseName;
    std::uint8_t OrphanFlag = 0;
    std::uint8_t OverflowFlag = 0; // a folder went to the unsort folder for want of room
    std::int32_t NewLastSyncCardId = 0;
    std::int32_t NewMaxBranchId = 0;
    std::uint32_t LastStamp = 0;
    TDMan PhoneCopy, PcCopy;
    QString WorkFolder;

    // --- the run
    // Works through the PC databases from `index`; stop := 1 when the database at
    // `index` waits on the review screen (call again from index + 1 after the
    // user confirmed). Errors of files and damaged databases propagate; the
    // editor's store and tree are then empty, never holding half a merge.
    void SynchronizeAll(const QStringList& fileList, int& index, int& stop);
    void MergeDatabase(const QString& name, int& stop);

    // --- file-level operations (names are .VCB file names, "V001.VCB")
    void KeepPcCopy(const QString& folder, const QString& name);
    void KeepPhoneCopy(const QString& name);
    void CopyPhoneOnlyDatabase(const QString& name);
    void RestampDatabaseFile(const QString& name);
    // The exchange that only sends the PC's databases.
    void RestampAllDatabases();

    // --- the folder and card merge, on PcCopy/PhoneCopy and the node lists
    // Node lists of a .TRE as the tree reader reads it; returns the header's
    // highest id and gives its last-sync id.
    static TSyncNodes ReadTree(const QByteArray& bytes, std::int32_t& maxBranchId, std::int32_t& lastSyncId);
    void ReadPhoneTree(const QString& path);
    void ReadPcTree(const QString& path);
    // Leaves MergedNodes, MergedCards, NewMaxBranchId, NewLastSyncCardId,
    // OrphanFlag and OverflowFlag. Raises the damaged-database message for a
    // tree with a repeated or reserved folder id, or when a new folder or card
    // needs an id that 32 bits cannot hold.
    void MergeBranchTree();
    void MergeCard(const TVocabulary& pc, const TVocabulary& phone, TVocabulary& merged);
    static int CompareTexts(const QString& a, const QString& b);
    // The folder's location: each name from the top level down, followed by "\".
    static QString LocationOf(const TSyncNodes& nodes, int index);
    // The merged tree into `tree`: branch table entry k belongs to node k.
    void ShowMergedTree(TFolderTree& tree) const;
    // The merged database into the editor's store and tree (step 5 of a merge);
    // the merged cards move there, leaving MergedCards empty.
    void HandOver();

private:
    void AskStampAndMerge(const QString& name, const TVcbHeader& pc, const TVcbHeader& phone, int& stop, bool& stopped);
    void AskPhoneDeletion(const QString& phoneFile, const QString& phoneName);
    void PatchCopy(const QString& fromFolder, const QString& fromName, const QString& toName, bool raiseLastSync);
    QString VclFile(const QString& name) const;
    QString PhoneFile(const QString& name) const;

    TDMan& store_;
    TFolderTree& tree_;
    TReklama& reklama_;
    TSyncQuestions& questions_;
    TSyncEditorHooks hooks_;
};

// Stores a merged database and closes it: the temporary folders go, the
// cards and tree are saved to DatabasePath, store and tree are emptied in place.
void StoreMergedDatabase(TDMan& store, TFolderTree& tree);

// Clamps a learning state read from a file to 0..3.
inline std::uint8_t ClampedState(std::uint8_t state) { return state > 3 ? 3 : state; }

// The merge table's verdict for two cards, before any question.
std::uint8_t SyncMergedState(const TVocabulary& pc, const TVocabulary& phone);

// The global sync merge of the running exchange, created by the transport.
extern TLogicSync* LogicSync;
