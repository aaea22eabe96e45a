/*
 * Defines the global pointer to this member-less TForm subclass, which starts as null.
 */
#include "app/USmoothButton_editace.h"

TFSmoothButton_editace* FSmoothButton_editace = nullptr;
