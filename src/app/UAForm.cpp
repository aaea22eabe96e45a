/*
 * Defines the global TAForm pointer; CreateProgramForms sets it and FreeProgramForms nulls it.
 */
#include "app/UAForm.h"

TAForm* AForm = nullptr;
