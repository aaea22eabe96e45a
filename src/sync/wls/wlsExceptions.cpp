/*
 * Builds the messages of the library's misuse exceptions, with the offending index or address text
 * written into each.
 */
#include "sync/wls/wlsExceptions.h"

wlsEIndexOutOfBounds::wlsEIndexOutOfBounds(int index)
    : wlsException(QStringLiteral("Index out of bounds (%1).").arg(index))
{
}

wlsEInvalidAddress::wlsEInvalidAddress(const QString& address)
    : wlsException(QStringLiteral("%1 is not valid Bluetooth address.").arg(address))
{
}

wlsEConnectionActive::wlsEConnectionActive() : wlsException(QStringLiteral("Connection is active.")) {}
