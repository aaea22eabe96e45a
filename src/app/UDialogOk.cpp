/*
 * Defines the global TFdialogOk pointer; CreateProgramForms sets it and FreeProgramForms nulls it.
 */
#include "app/UDialogOk.h"

TFdialogOk* FdialogOk = nullptr;
