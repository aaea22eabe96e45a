/*
 * Holds the program-wide pointer to this form, starting as null.
 */
#include "app/sync/UDMSocket.h"

TDMSocket* DMSocket = nullptr;
