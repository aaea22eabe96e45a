/*
 * Declares the settings objects that are tied to one connection when they are built. A shared
 * Bluetooth layer holds what both server and client need, and its two subclasses add a service
 * name or a peer address. IrDA settings follow the same pattern, with the client extending the
 * server. Whether any setter may change a value is decided by the connection through
 * CanChangeSettings.
 */
#pragma once

#include "sync/wls/wlsBluetooth.h"
#include "sync/wls/wlsTypes.h"

#include <QString>

#include <cstdint>
#include <memory>

class TwlsCustomConnection;

// Settings of a connection; each setter raises while the connection is active.
class TwlsCustomParams {
public:
    explicit TwlsCustomParams(TwlsCustomConnection* connection);
    virtual ~TwlsCustomParams() = default;

protected:
    void CheckIdle() const;

private:
    // Not owned; it must outlive the params, since every changing setter calls into it.
    TwlsCustomConnection* connection_;
};

// Bluetooth settings that server and client share.
class TwlsCustomBuetoothParams : public TwlsCustomParams {
public:
    // authentication is the only default chosen by subclasses, and both Bluetooth variants pass
    // true.
    TwlsCustomBuetoothParams(TwlsCustomConnection* connection, bool authentication);

    bool Authentication() const { return authentication_; }
    void SetAuthentication(bool value);
    std::uint8_t Channel() const { return channel_; }
    void SetChannel(std::uint8_t value);
    bool Encryption() const { return encryption_; }
    void SetEncryption(bool value);
    // A radio of its own with the given radio's API number, so that the caller
    // may free its radio; none frees it.
    const TwlsBluetoothRadio* Radio() const { return radio_.get(); }
    void SetRadio(const TwlsBluetoothRadio* radio);
    const TwlsUUID& ServiceUUID() const { return uuid_; }
    void SetServiceUUID(const TwlsUUID& uuid);

protected:
    void AssignCommon(const TwlsCustomBuetoothParams& other);

private:
    bool authentication_;
    std::uint8_t channel_ = 0;
    bool encryption_ = false;
    // Null until SetRadio receives a radio; it is owned here, so the caller's radio may be freed.
    std::unique_ptr<TwlsBluetoothRadio> radio_;
    TwlsUUID uuid_ = wlsBluetoothBaseUUID;
};

class TwlsServerBluetoothParams : public TwlsCustomBuetoothParams {
public:
    explicit TwlsServerBluetoothParams(TwlsCustomConnection* connection) : TwlsCustomBuetoothParams(connection, true) {}
    const QString& Name() const { return name_; }
    void SetName(const QString& value);
    void Assign(const TwlsServerBluetoothParams* other);

private:
    QString name_ = QStringLiteral("WLS Bluetooth Service");
};

class TwlsClientBluetoothParams : public TwlsCustomBuetoothParams {
public:
    explicit TwlsClientBluetoothParams(TwlsCustomConnection* connection) : TwlsCustomBuetoothParams(connection, true) {}
    const QString& Address() const { return address_; }
    // A valid address text (raises the address exception otherwise).
    void SetAddress(const QString& value);
    void Assign(const TwlsClientBluetoothParams* other);

private:
    // This default is never validated, because only a changing SetAddress checks the text.
    QString address_ = QStringLiteral("(00:00:00:00:00:00)");
};

class TwlsServerIrDAParams : public TwlsCustomParams {
public:
    using TwlsCustomParams::TwlsCustomParams;
    bool NineWire() const { return nineWire_; }
    void SetNineWire(bool value);
    const QString& Service() const { return service_; }
    void SetService(const QString& value);
    void Assign(const TwlsServerIrDAParams* other);

private:
    // The IrDA server defaults are nine-wire on and the IrCOMM service name.
    bool nineWire_ = true;
    QString service_ = QStringLiteral("IrDA:IrCOMM");
};

class TwlsClientIrDAParams : public TwlsServerIrDAParams {
public:
    using TwlsServerIrDAParams::TwlsServerIrDAParams;
    const QString& Address() const { return address_; }
    void SetAddress(const QString& value);
    void Assign(const TwlsClientIrDAParams* other);

private:
    // Neither this default nor a later SetAddress value is checked for format.
    QString address_ = QStringLiteral("(00:00:00:00)");
};
