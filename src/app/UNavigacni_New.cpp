/*
 * Defines the global pointer to this member-less TForm subclass, which starts as null.
 */
#include "app/UNavigacni_New.h"

TNavigacni_New* Navigacni_New = nullptr;
