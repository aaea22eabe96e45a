/*
 * Stores the screen and step before emitting Changed, so listeners read them.
 */
#include "app/session/EditorScreen.h"

TScreenOwner* ScreenOwner = nullptr;

void TScreenOwner::Set(TEditorScreen screen, TTestStep step)
{
    screen_ = screen;
    step_ = step;
    emit Changed(screen, step);
}
