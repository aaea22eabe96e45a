#pragma once

#include "store/UDman.h"

#include <QString>

#include <functional>

// What the import forms, the dictionary pop-up and the start panel ask of the
// tree form, the card list and the main window. The wiring unit sets each
// entry to the form that does the work; an entry left unset is a programming
// error that the start-up check names.
struct TEditorSeams {
    // The path of the folder selected in the tree.
    std::function<TBranchPath()> CurrentBranchPath;
    // Whether the tree holds a folder of that path.
    std::function<bool(const TBranchPath&)> BranchExists;
    // Refills the card list with the cards of a folder (TFEditor.NaplnBunky).
    std::function<void(const TBranchPath&)> NaplnBunky;
    // Selects and shows a tree node (after the tree changed).
    std::function<void(int node)> SelectBranch;
    // The main window's new-card command: the card editor on screen 2; then the
    // two texts go into the new card's boxes.
    std::function<void(const QString& question, const QString& answer)> NewCardWithTexts;
    // Tells the editor which card to show.
    std::function<void(int cardIndex)> ShowCard;
    // Stops the editor's pending timer before the pop-up jumps to a card.
    std::function<void()> StopPendingTimer;
    // The text the editor's own search starts from.
    QString LastSearchText;

    // The test engine and the tree form, as the start panel needs them.
    std::function<int()> TestQueueCount; // cards a study would ask
    std::function<bool()> TestBuilding;  // the test is still being built
    std::function<void()> StopTestBuilder;
    std::function<void()> StartDailyPractice; // the navigation bar's daily-practice icon
    std::function<void()> ShowTestOptions;    // the test options pop-up next to the study button
    std::function<void()> HideTestOptions;
    std::function<void()> ClearPickSelection; // the tree form's second tree view
    // Asks whether to keep an unsaved card; false when the user cancels.
    std::function<bool()> AskKeepUnsavedCard;
    std::function<void()> OpenCatalogue; // the catalogue browser
};

extern TEditorSeams EditorSeams;
