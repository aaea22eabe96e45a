/*
 * Implements the connection settings. All setters except SetRadio compare first, so setting an
 * unchanged value succeeds even on an active connection. Only a real change calls CheckIdle, which
 * raises wlsEConnectionActive when the connection says its settings cannot change. Assign copies
 * through those setters, so copies obey the same rule and the same address check.
 */
#include "sync/wls/wlsParams.h"

#include "sync/wls/wlsAddress.h"
#include "sync/wls/wlsConnection.h"
#include "sync/wls/wlsExceptions.h"

TwlsCustomParams::TwlsCustomParams(TwlsCustomConnection* connection) : connection_(connection)
{
    // The params keep this pointer and query it on every change, so a null connection is refused
    // here rather than at the first setter.
    if (!connection)
        throw wlsEInvalidArgument(QStringLiteral("Connection is required."));
}

void TwlsCustomParams::CheckIdle() const
{
    if (!connection_->CanChangeSettings())
        throw wlsEConnectionActive();
}

TwlsCustomBuetoothParams::TwlsCustomBuetoothParams(TwlsCustomConnection* connection, bool authentication)
    : TwlsCustomParams(connection), authentication_(authentication)
{
}

void TwlsCustomBuetoothParams::SetAuthentication(bool value)
{
    if (value == authentication_)
        return;
    CheckIdle();
    authentication_ = value;
}

void TwlsCustomBuetoothParams::SetChannel(std::uint8_t value)
{
    if (value == channel_)
        return;
    CheckIdle();
    channel_ = value;
}

void TwlsCustomBuetoothParams::SetEncryption(bool value)
{
    if (value == encryption_)
        return;
    CheckIdle();
    encryption_ = value;
}

void TwlsCustomBuetoothParams::SetRadio(const TwlsBluetoothRadio* radio)
{
    // Unlike the other setters, this one checks before comparing, so passing any radio, or none,
    // raises on an active connection.
    CheckIdle();
    if (!radio) {
        radio_.reset();
        return;
    }
    // The radio is copied into one owned here, reusing the existing one, so the caller's radio may
    // be freed afterwards.
    if (!radio_)
        radio_ = std::make_unique<TwlsBluetoothRadio>();
    radio_->Assign(radio);
}

void TwlsCustomBuetoothParams::SetServiceUUID(const TwlsUUID& uuid)
{
    if (uuid == uuid_)
        return;
    CheckIdle();
    uuid_ = uuid;
}

void TwlsCustomBuetoothParams::AssignCommon(const TwlsCustomBuetoothParams& o)
{
    // The setters run one after another; if one raises, the fields copied before it stay copied.
    SetAuthentication(o.authentication_);
    SetChannel(o.channel_);
    SetEncryption(o.encryption_);
    SetRadio(o.radio_.get());
    SetServiceUUID(o.uuid_);
}

void TwlsServerBluetoothParams::SetName(const QString& value)
{
    if (value == name_)
        return;
    CheckIdle();
    name_ = value;
}

void TwlsServerBluetoothParams::Assign(const TwlsServerBluetoothParams* other)
{
    if (!other)
        throw wlsEInvalidArgument(QStringLiteral("BluetoothParams object is not valid."));
    AssignCommon(*other);
    SetName(other->name_);
}

void TwlsClientBluetoothParams::SetAddress(const QString& value)
{
    if (value == address_)
        return;
    // The idle check comes before validation, so an active connection raises wlsEConnectionActive
    // even for a bad address.
    CheckIdle();
    if (!wlsIsValidAddress(value))
        throw wlsEInvalidAddress(value);
    address_ = value;
}

void TwlsClientBluetoothParams::Assign(const TwlsClientBluetoothParams* other)
{
    if (!other)
        throw wlsEInvalidArgument(QStringLiteral("BluetoothParams object is not valid."));
    AssignCommon(*other);
    // An address equal to the current one returns early and is not validated again.
    SetAddress(other->address_);
}

void TwlsServerIrDAParams::SetNineWire(bool value)
{
    if (value == nineWire_)
        return;
    CheckIdle();
    nineWire_ = value;
}

void TwlsServerIrDAParams::SetService(const QString& value)
{
    if (value == service_)
        return;
    CheckIdle();
    service_ = value;
}

void TwlsServerIrDAParams::Assign(const TwlsServerIrDAParams* other)
{
    if (!other)
        throw wlsEInvalidArgument(QStringLiteral("IrDAParams object is not valid."));
    SetNineWire(other->nineWire_);
    SetService(other->service_);
}

void TwlsClientIrDAParams::SetAddress(const QString& value)
{
    if (value == address_)
        return;
    CheckIdle();
    address_ = value;
}

void TwlsClientIrDAParams::Assign(const TwlsClientIrDAParams* other)
{
    if (!other)
        throw wlsEInvalidArgument(QStringLiteral("IrDAParams object is not valid."));
    // Reuses the server Assign for NineWire and Service, then adds the address, which this setter
    // does not validate.
    TwlsServerIrDAParams::Assign(other);
    SetAddress(other->address_);
}
