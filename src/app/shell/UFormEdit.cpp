/*
 * Defines only the global pointer, filled when the program forms are created.
 */
#include "app/shell/UFormEdit.h"

TFormEdit* FormEdit = nullptr;
