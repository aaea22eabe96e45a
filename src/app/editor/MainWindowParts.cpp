/*
 * Holds the single TMainWindowParts instance that the forms and the wiring unit share.
 */
#include "app/editor/MainWindowParts.h"

TMainWindowParts MainWindowParts;
