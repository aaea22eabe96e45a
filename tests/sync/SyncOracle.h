#pragma once

// The folder and card merge written step by step as the design describes it
// (node lists with insertions, scans over the card tables, ids looked up one
// card at a time), with the program's corrections. Slow; the tests hold the
// program's merge against it on small random pairs.

#include "sync/ULogicSync.h"

struct OracleResult {
    TSyncNodes Nodes;
    tData Cards;
    std::int32_t NewMaxBranchId = 0;
    std::int32_t NewLastSyncCardId = 0;
    std::int32_t MergedCount = 0;
    std::uint8_t OrphanFlag = 0;
    std::uint8_t OverflowFlag = 0;
};

// pcTreeLastSync and pcMaxBranchId are the two header fields of the PC's tree.
OracleResult OracleMerge(TDMan pc, TDMan phone, TSyncNodes pcNodes, TSyncNodes phoneNodes, std::int32_t pcTreeLastSync,
                         std::int32_t pcMaxBranchId, TSyncQuestions& questions);
