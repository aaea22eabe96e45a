/*
 * Defines the program-wide FormEdit pointer, which starts as null and must be set before use.
 */
#include "app/UFormEdit.h"

TFormEdit* FormEdit = nullptr;
