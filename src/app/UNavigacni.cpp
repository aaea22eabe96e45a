/*
 * Defines the program-wide FNavigacni pointer, which starts as null and must be set before use.
 */
#include "app/UNavigacni.h"

TFNavigacni* FNavigacni = nullptr;
