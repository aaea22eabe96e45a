/*
 * Defines the global THledaniPolozek pointer, which starts out null.
 */
#include "app/uHledaniSlovicek.h"

THledaniPolozek* HledaniPolozek = nullptr;
