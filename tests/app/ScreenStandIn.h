#pragma once

// A test of one form alone stands the work form on a screen without the
// switch's layout, which would carry the form's controls off where the test
// placed them. The program itself changes the screen only by its switch.
#include "app/session/EditorScreen.h"

struct TScreenOwnerForSingleFormTests {
    static void Set(TEditorScreen screen, TTestStep step = TTestStep::First) { ScreenOwner->Set(screen, step); }
};
