/*
 * Defines the shared EditorSeams instance that the header declares extern, for the wiring unit to
 * fill.
 */
#include "app/editor/EditorSeams.h"

TEditorSeams EditorSeams;
