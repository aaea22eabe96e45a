#include "app/editor/EditorSeams.h"

#include "app/tree/FormStrom.h"
#include "app/editor/UEditor.h"
#include "app/shell/UMain.h"
#include "common/Messages.h"
#include "store/uloc.h"

TEditorSeams EditorSeams;

void ResetEditorSeams()
{
    EditorSeams = TEditorSeams{};
    // The folder selected in the tree; with none selected yet, the first one.
    EditorSeams.CurrentBranchPath = [] {
        TBranchPath path = ::CurrentBranchPath;
        if (path[0] == 0 && Fstrom && Fstrom->Tree.Count() > 0)
            path[0] = 1;
        return path;
    };
    EditorSeams.BranchExists = [](const TBranchPath& path) {
        return Fstrom && TDMan::PathLevel(path) >= 0 && Fstrom->Tree.NodeOfPath(path) >= 0;
    };
    EditorSeams.NaplnBunky = [](const TBranchPath& path) {
        if (FEditor)
            FEditor->NaplnBunky(path);
    };
    EditorSeams.SelectBranch = [](int) {};
    EditorSeams.NewCardWithTexts = [](const QString&, const QString&) {};
    EditorSeams.ShowCard = [](int) {};
    EditorSeams.StopPendingTimer = [] {};
    EditorSeams.TestQueueCount = [] { return 0; };
    EditorSeams.TestBuilding = [] { return false; };
    EditorSeams.StopTestBuilder = [] {};
    EditorSeams.StartDailyPractice = [] {};
    EditorSeams.ShowTestOptions = [] {};
    EditorSeams.HideTestOptions = [] {};
    EditorSeams.ClearPickSelection = [] {};
    EditorSeams.AskKeepUnsavedCard = [] { return true; };
    // Without the server client there is nothing to reach: said at once.
    EditorSeams.OpenCatalogue = [] {
        mq::MessageBox(UiTexts::NeedsServer, UiTexts::MemoquillPC, mq::Buttons::Ok, mq::Icon::Information);
    };
    EditorSeams.OpenUrl = [](const QString& address) { OpenAddress(address); };
}

namespace {
// The stand-ins are there before any form asks.
const bool kSeamsReady = (ResetEditorSeams(), true);
} // namespace
