/*
 * Defines the global TFCentralni pointer; CreateProgramForms sets it and FreeProgramForms nulls
 * it.
 */
#include "app/UCentralni.h"

TFCentralni* FCentralni = nullptr;
