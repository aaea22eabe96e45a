/*
 * Defines the global TDialog_NavratNaDatabazi pointer; CreateProgramForms sets it and
 * FreeProgramForms nulls it.
 */
#include "app/UDialog_NavratNaDatabazi.h"

TDialog_NavratNaDatabazi* Dialog_NavratNaDatabazi = nullptr;
