/*
 * Defines the program-wide SmoothButtonForm pointer, which starts as null and must be set before
 * use.
 */
#include "app/USmoothButtonForm.h"

TSmoothButtonForm* SmoothButtonForm = nullptr;
