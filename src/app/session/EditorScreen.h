#pragma once

// The work form's screen and the drill's step: the one place they are kept.
// Only the work form's screen switch writes them (TFEditor::NastavVzhled);
// every other form reads them here and listens to Changed.
#include <QObject>

#include <cstdint>

enum class TEditorScreen : std::int32_t {
    DatabaseList = 0, // the start board, no database open
    CardList = 1,
    NewCard = 2,
    EditCard = 3,
    SelfGradedDrill = 4,
    WrittenDrill = 5,
    TestPick = 6,
    SyncReview = 7, // the card list of a database just merged by the sync
};

// The step of the two drill screens; every other screen is entered with First.
enum class TTestStep : std::int32_t {
    First = 0,    // the next question, after a method switch
    Question = 1, // the next question
    Answer = 2,   // the written drill checks the typed answer here
    Right = 3,    // written drill: the typed answer was right
    Wrong = 4,    // written drill: the typed answer was wrong
    Refresh = 5,  // the layout again
    Graded = 6,   // a grade was given
};

inline bool IsDrill(TEditorScreen screen)
{
    return screen == TEditorScreen::SelfGradedDrill || screen == TEditorScreen::WrittenDrill;
}

inline bool IsCardEditing(TEditorScreen screen)
{
    return screen == TEditorScreen::NewCard || screen == TEditorScreen::EditCard;
}

// The card list, plain or under review after a sync.
inline bool IsCardListing(TEditorScreen screen)
{
    return screen == TEditorScreen::CardList || screen == TEditorScreen::SyncReview;
}

class TFEditor;

class TScreenOwner : public QObject {
    Q_OBJECT
public:
    TEditorScreen Screen() const { return screen_; }
    TTestStep Step() const { return step_; }
    // Forms other than the work form ask the screen switch for a screen here;
    // Refresh asks for the screen again as it is.
    void Request(TEditorScreen screen, TTestStep step = TTestStep::First) { emit SwitchRequested(screen, step); }
    void Refresh() { emit SwitchRequested(screen_, step_); }
    // The settings changed the look: the work form shows its screen in it.
    void ShowNewLook() { emit NewLookRequested(); }

signals:
    // Emitted as the switch records a screen, before the screen's own work runs.
    void Changed(TEditorScreen screen, TTestStep step);
    void SwitchRequested(TEditorScreen screen, TTestStep step);
    void NewLookRequested();

private:
    friend class TFEditor;
    // A test of one form alone stands the work form on a screen without the
    // switch's layout (tests/app/ScreenStandIn.h).
    friend struct TScreenOwnerForSingleFormTests;
    void Set(TEditorScreen screen, TTestStep step);

    TEditorScreen screen_ = TEditorScreen::DatabaseList;
    TTestStep step_ = TTestStep::First;
};

// Made and freed with the program-wide objects (ProgramObjects).
extern TScreenOwner* ScreenOwner;
