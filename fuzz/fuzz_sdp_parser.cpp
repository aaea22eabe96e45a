// A remote device's SDP attribute bytes: the parser, the service reader and the
// record converter must stay inside the bytes whatever they say.
#include "sync/wls/wlsBluetooth.h"
#include "sync/wls/wlsSDP.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> exact(data, data + size);
    const TwlsSDPParser parser(exact.data(), exact.size());
    std::uint32_t sum = 0;
    for (const TwlsSDPServiceRecord& r : parser.Records())
        for (const TwlsSDPAttribute& a : r.Attributes())
            for (const TwlsSDPElement& e : a.Elements())
                sum += e.AsDWord() + e.AsWord() + e.AsByte() + e.Type();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    TwlsBluetoothServices services;
    wlsServicesFromAttributes(bytes, services);
    (void)wlsSdpRecordToXml(bytes);
    return sum == 0xFFFFFFFFu ? 0 : 0;
}
