/*
 * Defines the program-wide FPomocneKomponenty pointer, which starts as null and must be set before
 * use.
 */
#include "app/UPomocneKomponenty.h"

TFPomocneKomponenty* FPomocneKomponenty = nullptr;
