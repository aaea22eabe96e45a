/*
 * Defines the global pointer to this member-less TForm subclass, which starts as null.
 */
#include "app/URightClick_Sipka.h"

TFRightClick_Sipka* FRightClick_Sipka = nullptr;
