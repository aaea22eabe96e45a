#pragma once

#include "sync/wls/wlsTypes.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// One data element of an attribute value, flattened out of its sequences.
class TwlsSDPElement {
public:
    TwlsSDPElement(std::uint8_t type, QByteArray data) : type_(type), data_(std::move(data)) {}

    std::uint8_t Type() const { return type_; } // the header byte shifted right by 3
    std::uint32_t Size() const { return static_cast<std::uint32_t>(data_.size()); }
    const QByteArray& Data() const { return data_; }
    // The first 1, 2 or 4 data bytes, most significant first (missing bytes read as 0).
    std::uint8_t AsByte() const;
    std::uint16_t AsWord() const;
    std::uint32_t AsDWord() const;

private:
    std::uint8_t type_;
    QByteArray data_;
};

using TwlsSDPAttributeElements = std::vector<TwlsSDPElement>;

class TwlsSDPAttribute {
public:
    explicit TwlsSDPAttribute(std::uint16_t id) : id_(id) {}
    std::uint16_t Id() const { return id_; }
    TwlsSDPAttributeElements& Elements() { return elements_; }
    const TwlsSDPAttributeElements& Elements() const { return elements_; }

private:
    std::uint16_t id_;
    TwlsSDPAttributeElements elements_;
};

using TwlsSDPAttributes = std::vector<TwlsSDPAttribute>;

class TwlsSDPServiceRecord {
public:
    explicit TwlsSDPServiceRecord(std::uint32_t handle) : handle_(handle) {}
    std::uint32_t Handle() const { return handle_; }
    TwlsSDPAttributes& Attributes() { return attributes_; }
    const TwlsSDPAttributes& Attributes() const { return attributes_; }
    // The first attribute with that id, or none.
    const TwlsSDPAttribute* FindAttribute(std::uint16_t id) const;

private:
    std::uint32_t handle_;
    TwlsSDPAttributes attributes_;
};

using TwlsSDPServiceRecords = std::vector<TwlsSDPServiceRecord>;

// Walks the attribute bytes of a device's service records. The bytes come from
// another machine: every length is checked against what remains, and a block
// that breaks off or lies about a length stops the walk with Malformed() set;
// what was read before the fault stays.
class TwlsSDPParser {
public:
    TwlsSDPParser(const std::uint8_t* data, std::size_t length);
    explicit TwlsSDPParser(const QByteArray& bytes);

    const TwlsSDPServiceRecords& Records() const { return records_; }
    bool Malformed() const { return malformed_; }

private:
    void Parse(const std::uint8_t* data, std::size_t length);
    TwlsSDPServiceRecords records_;
    bool malformed_ = false;
};

// The service record the server publishes: one sequence with the record
// handle, the service class (the UUID), the protocol list (L2CAP, RFCOMM on the
// channel; 0 is written as 1), the public browse group and the name. Empty when
// the name is too long for the record's 8-bit lengths.
QByteArray wlsBuildSdpRecord(const TwlsUUID& uuid, const QString& name, std::uint8_t channel);

// The same record in bluetoothd's XML form, which its profile manager takes.
// The record handle is left out: bluetoothd hands out its own. Empty when the
// bytes are not a well-formed record.
QString wlsSdpRecordToXml(const QByteArray& record);
