/*
 * Holds the program-wide pointer to this form, starting as null.
 */
#include "app/shell/UParentForScaleBy.h"

TParentForScaleBy* ParentForScaleBy = nullptr;
