#pragma once

#include "common/Hooks.h"

#include "store/UDman.h"

#include <QString>

#include <functional>

// What the import forms, the dictionary pop-up and the start panel ask of the
// tree form, the card list and the main window. The wiring unit sets each
// entry to the form that does the work; an entry left unset is a programming
// error that the start-up check names.
struct TEditorSeams {
    // The path of the folder selected in the tree.
    mq::Hook<TBranchPath()> CurrentBranchPath{"EditorSeams.CurrentBranchPath"};
    // Whether the tree holds a folder of that path.
    mq::Hook<bool(const TBranchPath&)> BranchExists{"EditorSeams.BranchExists"};
    // Refills the card list with the cards of a folder (TFEditor.NaplnBunky).
    mq::Hook<void(const TBranchPath&)> NaplnBunky{"EditorSeams.NaplnBunky"};
    // Selects and shows a tree node (after the tree changed).
    mq::Hook<void(int node)> SelectBranch{"EditorSeams.SelectBranch"};
    // The main window's new-card command: the card editor on screen 2; then the
    // two texts go into the new card's boxes.
    mq::Hook<void(const QString& question, const QString& answer)> NewCardWithTexts{"EditorSeams.NewCardWithTexts"};
    // Tells the editor which card to show.
    mq::Hook<void(int cardIndex)> ShowCard{"EditorSeams.ShowCard"};
    // Stops the editor's pending timer before the pop-up jumps to a card.
    mq::Hook<void()> StopPendingTimer{"EditorSeams.StopPendingTimer"};
    // The text the editor's own search starts from.
    QString LastSearchText;

    // The test engine and the tree form, as the start panel needs them.
    mq::Hook<int()> TestQueueCount{"EditorSeams.TestQueueCount"}; // cards a study would ask
    mq::Hook<bool()> TestBuilding{"EditorSeams.TestBuilding"};    // the test is still being built
    mq::Hook<void()> StopTestBuilder{"EditorSeams.StopTestBuilder"};
    mq::Hook<void()> StartDailyPractice{"EditorSeams.StartDailyPractice"}; // the navigation bar's daily-practice icon
    mq::Hook<void()> ShowTestOptions{"EditorSeams.ShowTestOptions"}; // the test options pop-up next to the study button
    mq::Hook<void()> HideTestOptions{"EditorSeams.HideTestOptions"};
    mq::Hook<void()> ClearPickSelection{"EditorSeams.ClearPickSelection"}; // the tree form's second tree view
    // Asks whether to keep an unsaved card; false when the user cancels.
    mq::Hook<bool()> AskKeepUnsavedCard{"EditorSeams.AskKeepUnsavedCard"};
    mq::Hook<void()> OpenCatalogue{"EditorSeams.OpenCatalogue"}; // the catalogue browser
};

extern TEditorSeams EditorSeams;
