/*
 * Defines the program-wide ParentForScaleBy pointer, which starts as null and must be set before
 * use.
 */
#include "app/UParentForScaleBy.h"

TParentForScaleBy* ParentForScaleBy = nullptr;
