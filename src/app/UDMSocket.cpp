/*
 * Defines the global TDMSocket pointer; CreateProgramForms sets it and FreeProgramForms nulls it.
 */
#include "app/UDMSocket.h"

TDMSocket* DMSocket = nullptr;
