/*
 * Holds the program's one socket object, null until it is set.
 */
#include "online/UDMSocket.h"

TDMSocket* DMSocket = nullptr;
