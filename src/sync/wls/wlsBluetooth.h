#pragma once

#include "sync/wls/wlsExceptions.h"
#include "sync/wls/wlsTypes.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// An owning list whose Items raises for an index outside it.
template <typename T> class TwlsList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    T* Items(int index) const
    {
        if (index < 0 || index >= Count())
            throw wlsEIndexOutOfBounds(index);
        return items_[static_cast<std::size_t>(index)].get();
    }
    T* Add(std::unique_ptr<T> item)
    {
        items_.push_back(std::move(item));
        return items_.back().get();
    }
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<T>> items_;
};

// A radio is a stack to reach Bluetooth through, named by its API number.
class TwlsBluetoothRadio {
public:
    TwlsBluetoothRadio() = default;
    explicit TwlsBluetoothRadio(std::uint8_t api) : api_(api) {}

    std::uint8_t Api() const { return api_; }
    void Assign(const TwlsBluetoothRadio* radio);
    std::int32_t SetDiscoverable(bool on);

private:
    std::uint8_t api_ = 0;
};

using TwlsBluetoothRadios = TwlsList<TwlsBluetoothRadio>;

struct TwlsBluetoothService {
    std::uint8_t Channel = 0;
    QString Name;
    std::uint32_t Handle = 0;
    QString Comment;
    TwlsUUID UUID = wlsBluetoothBaseUUID;
};

using TwlsBluetoothServices = TwlsList<TwlsBluetoothService>;

// A remote device, named by its address text.
class TwlsBluetoothDevice {
public:
    const QString& Address() const { return address_; }
    void SetAddress(const QString& address);

    std::int32_t GetName(const TwlsBluetoothRadio* radio, QString& name) const;
    // The device's services, all of them or those of one UUID.
    std::int32_t EnumServices(const TwlsBluetoothRadio* radio, TwlsBluetoothServices* services,
                              const TwlsUUID* uuid) const;
    std::int32_t Pair(const TwlsBluetoothRadio* radio, const QString& pin) const;

private:
    QString address_ = QStringLiteral("(00:00:00:00:00:00)");
};

using TwlsBluetoothDevices = TwlsList<TwlsBluetoothDevice>;

// Lists the radios. Finding new devices is not part of this program, so no
// discovery is ever running here.
class TwlsBluetoothDiscovery : public QObject {
public:
    using TDiscoveryEvent = std::function<void(QObject* Sender, TwlsBluetoothRadio* Radio, std::int32_t Error)>;

    explicit TwlsBluetoothDiscovery(QObject* parent = nullptr) : QObject(parent) {}

    // One radio per loaded stack: BlueSoleil, Microsoft (the platform's own), Toshiba, WidComm.
    std::int32_t EnumRadios(TwlsBluetoothRadios* radios);
    std::int32_t Terminate();

    TDiscoveryEvent OnDiscoveryStarted;
    TDiscoveryEvent OnDiscoveryComplete;
};

// The checks every operation with a radio makes first: none raises, no
// Bluetooth gives 13, its stack not loaded 14; else 0.
std::int32_t wlsCheckRadio(const TwlsBluetoothRadio* radio);

// The services of a device's raw attribute lists.
void wlsServicesFromAttributes(const QByteArray& attributes, TwlsBluetoothServices& services);
