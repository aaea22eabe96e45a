/*
 * Implements radio, device and discovery operations on the platform BlueZ stack, and turns raw SDP
 * attribute lists into service entries. Each operation with a radio first runs wlsCheckRadio, then
 * accepts only the platform API and takes the stack from TwlsAPI; a missing stack gives NoStack. A
 * nonzero check result is returned unchanged, since Ok is zero. wlsServicesFromAttributes is also
 * used by the client connection to find an RFCOMM channel when none was given.
 */
#include "sync/wls/wlsBluetooth.h"

#include "sync/wls/wlsAPI.h"
#include "sync/wls/wlsAddress.h"
#include "sync/wls/wlsBlueZ.h"
#include "sync/wls/wlsSDP.h"

namespace {

// The 16-bit Serial Port service class; IsSerialPortClass builds its full form on the base UUID.
constexpr std::uint16_t kSerialPortClass = 0x1101;

// A 16-, 32- or 128-bit UUID element as 128 bits on the base UUID.
TwlsUUID FullUuid(const TwlsSDPElement& e)
{
    // Starts from the base UUID. A short value overwrites the first four bytes big-endian, so the
    // 16-bit 0x1101 gives bytes 00 00 11 01 followed by the rest of the base. Any other data size
    // returns the base UUID unchanged.
    TwlsUUID u = wlsBluetoothBaseUUID;
    const QByteArray& d = e.Data();
    // A 128-bit element is copied byte for byte and replaces the base entirely.
    if (d.size() == 16) {
        std::copy(d.begin(), d.end(), u.begin());
    } else if (d.size() == 2 || d.size() == 4) {
        const std::uint32_t v = d.size() == 2 ? e.AsWord() : e.AsDWord();
        u[0] = static_cast<std::uint8_t>(v >> 24);
        u[1] = static_cast<std::uint8_t>(v >> 16);
        u[2] = static_cast<std::uint8_t>(v >> 8);
        u[3] = static_cast<std::uint8_t>(v);
    }
    return u;
}

// Only bytes 2 and 3 are set on the base, so the match holds only for a UUID whose other bytes
// equal the base UUID's.
bool IsSerialPortClass(const TwlsUUID& u)
{
    TwlsUUID serial = wlsBluetoothBaseUUID;
    serial[2] = kSerialPortClass >> 8;
    serial[3] = kSerialPortClass & 0xFF;
    return u == serial;
}

// The SDP data element type descriptor for a UUID; elements of any other type are passed over.
constexpr std::uint8_t kTypeUuid = 3;

} // namespace

// Throws on a null radio. Otherwise it returns NoTransport when Bluetooth is unavailable, NoStack
// when the radio's API is not loaded, and Ok (zero) when both are present.
std::int32_t wlsCheckRadio(const TwlsBluetoothRadio* radio)
{
    if (!radio)
        throw wlsEInvalidArgument(QStringLiteral("Radio parameter is not valid."));
    if (!TwlsAPI::TransportAvailable(wlsTransportBluetooth))
        return wlsResult::NoTransport;
    if (!TwlsAPI::ApiAvailable(radio->Api()))
        return wlsResult::NoStack;
    return wlsResult::Ok;
}

// Copies only the API number; a null source throws and leaves this radio unchanged.
void TwlsBluetoothRadio::Assign(const TwlsBluetoothRadio* radio)
{
    if (!radio)
        throw wlsEInvalidArgument(QStringLiteral("Radio parameter is not valid."));
    api_ = radio->api_;
}

std::int32_t TwlsBluetoothRadio::SetDiscoverable(bool on)
{
    if (const std::int32_t checked = wlsCheckRadio(this))
        return checked;
    if (api_ != wlsApiPlatform)
        return wlsResult::NotSupported; // Toshiba and WidComm cannot; BlueSoleil only with its SDK
    TwlsBlueZStack* stack = TwlsAPI::PlatformStack();
    if (!stack)
        return wlsResult::NoStack;
    return stack->SetDiscoverable(on);
}

void TwlsBluetoothDevice::SetAddress(const QString& address)
{
    // Setting the current text again returns before validation, so it never throws. Any other
    // invalid text throws and keeps the old address.
    if (address == address_)
        return;
    if (!wlsIsValidAddress(address))
        throw wlsEInvalidAddress(address);
    address_ = address;
}

std::int32_t TwlsBluetoothDevice::GetName(const TwlsBluetoothRadio* radio, QString& name) const
{
    if (const std::int32_t check = wlsCheckRadio(radio))
        return check;
    TwlsBlueZStack* stack = radio->Api() == wlsApiPlatform ? TwlsAPI::PlatformStack() : nullptr;
    if (!stack)
        return wlsResult::NoStack;
    // The result goes into a local first, so name keeps its old value when the lookup fails. Every
    // stack error collapses to StackFailed.
    QString found;
    if (stack->RemoteName(address_, found) != wlsResult::Ok)
        return wlsResult::StackFailed;
    name = found;
    return wlsResult::Ok;
}

std::int32_t TwlsBluetoothDevice::EnumServices(const TwlsBluetoothRadio* radio, TwlsBluetoothServices* services,
                                               const TwlsUUID* uuid) const
{
    if (!services)
        throw wlsEInvalidArgument(QStringLiteral("Services parameter is not valid."));
    if (const std::int32_t check = wlsCheckRadio(radio))
        return check;
    TwlsBlueZStack* stack = radio->Api() == wlsApiPlatform ? TwlsAPI::PlatformStack() : nullptr;
    if (!stack)
        return wlsResult::NoStack;
    // The list is cleared before the search, so it is empty after a failed search. A stop
    // descriptor of -1 means the search cannot be cut short.
    services->Clear();
    QByteArray attributes;
    if (stack->ServiceSearch(address_, uuid, attributes, -1) != wlsResult::Ok)
        return wlsResult::StackFailed;
    wlsServicesFromAttributes(attributes, *services);
    return wlsResult::Ok;
}

// Each parsed record becomes one service, even a record with none of the attributes below. Such a
// service keeps Channel 0, an empty Name and the base UUID.
void wlsServicesFromAttributes(const QByteArray& attributes, TwlsBluetoothServices& services)
{
    const TwlsSDPParser parser(attributes);
    for (const TwlsSDPServiceRecord& record : parser.Records()) {
        auto service = std::make_unique<TwlsBluetoothService>();
        service->Handle = record.Handle();
        // The UUID comes from the first UUID in the profile descriptor list (0x0009). The service
        // class list (0x0001) is used only when that attribute is absent, and Serial Port is
        // skipped there so that a more specific class is taken.
        if (const TwlsSDPAttribute* profiles = record.FindAttribute(0x0009)) {
            for (const TwlsSDPElement& e : profiles->Elements())
                if (e.Type() == kTypeUuid) {
                    service->UUID = FullUuid(e);
                    break;
                }
        } else if (const TwlsSDPAttribute* classes = record.FindAttribute(0x0001)) {
            for (const TwlsSDPElement& e : classes->Elements())
                if (e.Type() == kTypeUuid && !IsSerialPortClass(FullUuid(e))) {
                    service->UUID = FullUuid(e);
                    break;
                }
        }
        // The channel is read from the third element of the protocol descriptor list (0x0004). A
        // shorter list leaves Channel 0, which the client treats as no channel found.
        if (const TwlsSDPAttribute* protocols = record.FindAttribute(0x0004))
            if (protocols->Elements().size() >= 3)
                service->Channel = protocols->Elements()[2].AsByte();
        if (const TwlsSDPAttribute* name = record.FindAttribute(0x0100)) {
            bool utf8 = true;
            // The second entry of the language base list (0x0006) is the encoding. 106 means
            // UTF-8, and any other value decodes the name as Latin-1. Without that list the name
            // is read as UTF-8.
            if (const TwlsSDPAttribute* languages = record.FindAttribute(0x0006))
                if (languages->Elements().size() >= 2)
                    utf8 = languages->Elements()[1].AsWord() == 106;
            if (!name->Elements().empty()) {
                const QByteArray& text = name->Elements().front().Data();
                service->Name = utf8 ? QString::fromUtf8(text) : QString::fromLatin1(text);
            }
        }
        services.Add(std::move(service));
    }
}

std::int32_t TwlsBluetoothDevice::Pair(const TwlsBluetoothRadio* radio, const QString& pin) const
{
    // An empty PIN throws before the radio is even checked.
    if (pin.isEmpty())
        throw wlsEInvalidArgument(QStringLiteral("\"%1\" is not valid PIN.").arg(pin));
    if (const std::int32_t check = wlsCheckRadio(radio))
        return check;
    TwlsBlueZStack* stack = radio->Api() == wlsApiPlatform ? TwlsAPI::PlatformStack() : nullptr;
    if (!stack)
        return wlsResult::NoStack;
    // The stack's result is returned as is, unlike GetName and EnumServices, which collapse
    // failures to StackFailed.
    return stack->Pair(address_, pin);
}

std::int32_t TwlsBluetoothDiscovery::EnumRadios(TwlsBluetoothRadios* radios)
{
    // Throws on null. When Bluetooth is unavailable it returns NoTransport and leaves the list
    // untouched. Otherwise the list is rebuilt with one radio per available API, in this fixed
    // order.
    if (!radios)
        throw wlsEInvalidArgument(QStringLiteral("Radios parameter is not valid."));
    if (!TwlsAPI::TransportAvailable(wlsTransportBluetooth))
        return wlsResult::NoTransport;
    radios->Clear();
    for (std::uint8_t api : {wlsApiBlueSoleil, wlsApiMicrosoft, wlsApiToshiba, wlsApiWidComm})
        if (TwlsAPI::ApiAvailable(api))
            radios->Add(std::make_unique<TwlsBluetoothRadio>(api));
    return wlsResult::Ok;
}

// No discovery ever runs, so this always reports NoDiscovery.
std::int32_t TwlsBluetoothDiscovery::Terminate() { return wlsResult::NoDiscovery; }
