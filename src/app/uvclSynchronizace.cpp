/*
 * Defines the global TVCLSynchronizace pointer, which starts out null.
 */
#include "app/uvclSynchronizace.h"

TVCLSynchronizace* VCLSynchronizace = nullptr;
