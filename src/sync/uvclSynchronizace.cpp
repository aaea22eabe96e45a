/*
 * Defines the global TVCLSynchronizace pointer, which starts out null.
 */
#include "sync/uvclSynchronizace.h"

TVCLSynchronizace* VCLSynchronizace = nullptr;
