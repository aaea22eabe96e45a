/*
 * Defines the global TFDialogAnoNe pointer; CreateProgramForms sets it and FreeProgramForms nulls
 * it.
 */
#include "app/UDialogAnoNe.h"

TFDialogAnoNe* FDialogAnoNe = nullptr;
