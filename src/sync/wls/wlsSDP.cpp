/*
 * Reads and writes SDP data elements. Span measures one element from its header byte without
 * leaving its bounds, and both the parser and the XML converter step through bytes with it. The
 * parser scans a flat block: each attribute 0, the handle, starts a record, and later attributes
 * join the last record with their nested elements flattened. wlsBuildSdpRecord writes a
 * fixed-layout record with one-byte lengths, and wlsSdpRecordToXml reads such a record back into
 * XML with its nesting kept.
 */
#include "sync/wls/wlsSDP.h"

#include "sync/wls/wlsAddress.h"

#include <optional>

namespace {

// Where an element's data lie: header, length bytes and data within the block.
struct ElementSpan {
    std::size_t dataStart;
    std::size_t dataSize;
    std::size_t total; // header + length bytes + data
};

// Reads the size of the element at pos without leaving [pos, end).
std::optional<ElementSpan> Span(const std::uint8_t* d, std::size_t pos, std::size_t end)
{
    if (pos >= end)
        return std::nullopt;
    const std::uint8_t header = d[pos];
    // The high five bits give the type and the low three the size index.
    const std::uint8_t index = header & 7;
    std::size_t lengthBytes = 0;
    std::size_t dataSize = 0;
    if (header >> 3 == 0) {
        dataSize = 0; // nil carries no data whatever its size index says
    } else if (index <= 4) {
        // Size index 0 to 4 means 1, 2, 4, 8 or 16 data bytes with no length bytes; for example,
        // header 0x19 is type 3, index 1, two bytes.
        dataSize = std::size_t{1} << index;
    } else {
        // Size index 5, 6 or 7 means the data size follows in 1, 2 or 4 big-endian length bytes;
        // for example, 0x25 0x05 is five bytes of text.
        lengthBytes = std::size_t{1} << (index - 5);
        // This cannot underflow, because pos < end was checked above.
        if (end - pos - 1 < lengthBytes)
            return std::nullopt;
        for (std::size_t i = 0; i < lengthBytes; ++i)
            dataSize = (dataSize << 8) | d[pos + 1 + i];
    }
    const std::size_t head = 1 + lengthBytes;
    // The check subtracts from what remains, so a huge declared size cannot overflow an addition;
    // head never exceeds end - pos here.
    if (end - pos - head < dataSize)
        return std::nullopt;
    return ElementSpan{pos + head, dataSize, head + dataSize};
}

std::uint32_t BigEndian(const QByteArray& data, int bytes)
{
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | (i < data.size() ? static_cast<std::uint8_t>(data[i]) : 0u);
    return v;
}

} // namespace

std::uint8_t TwlsSDPElement::AsByte() const { return static_cast<std::uint8_t>(BigEndian(data_, 1)); }

std::uint16_t TwlsSDPElement::AsWord() const { return static_cast<std::uint16_t>(BigEndian(data_, 2)); }

std::uint32_t TwlsSDPElement::AsDWord() const { return BigEndian(data_, 4); }

const TwlsSDPAttribute* TwlsSDPServiceRecord::FindAttribute(std::uint16_t id) const
{
    for (const TwlsSDPAttribute& a : attributes_)
        if (a.Id() == id)
            return &a;
    return nullptr;
}

TwlsSDPParser::TwlsSDPParser(const std::uint8_t* data, std::size_t length) { Parse(data, length); }

TwlsSDPParser::TwlsSDPParser(const QByteArray& bytes)
{
    Parse(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
}

void TwlsSDPParser::Parse(const std::uint8_t* d, std::size_t length)
{
    std::size_t pos = 0;
    while (pos < length) {
        // 0x35 is a sequence with a one-byte length; its header and length are stepped over so
        // that the walk enters it.
        if (d[pos] == 0x35) { // a sequence around records or attributes: step inside
            pos += 2;
            continue;
        }
        if (d[pos] != 0x09) {
            pos += 3;
            continue;
        }
        // An attribute needs its 0x09 header and two id bytes before its value.
        if (length - pos < 3) {
            malformed_ = true;
            return;
        }
        // The id is big-endian: 09 01 00 gives attribute 0x0100.
        const std::uint16_t id = static_cast<std::uint16_t>(d[pos + 1] << 8 | d[pos + 2]);
        const auto value = Span(d, pos + 3, length);
        if (!value) {
            malformed_ = true;
            return;
        }
        const std::size_t end = pos + 3 + value->total;
        // Attribute 0 is the record handle: it starts a new record, and its value is read as a
        // 32-bit big-endian number.
        if (id == 0) {
            const QByteArray handle(reinterpret_cast<const char*>(d + value->dataStart),
                                    static_cast<int>(value->dataSize));
            records_.emplace_back(BigEndian(handle, 4));
        } else if (!records_.empty()) {
            TwlsSDPAttribute attribute(id);
            std::size_t p = pos + 3;
            while (p < end) {
                // Sequence headers inside the value (0x35 with one length byte, 0x36 with two) are
                // stepped over so that the elements come out flat; their declared lengths are not
                // used.
                if (d[p] == 0x35 || d[p] == 0x36) {
                    p += d[p] == 0x35 ? 2 : 3;
                    continue;
                }
                // Each element is bounded by end, the close of this attribute's value, not by the
                // whole block.
                const auto e = Span(d, p, end);
                if (!e) {
                    malformed_ = true;
                    return;
                }
                attribute.Elements().emplace_back(
                    static_cast<std::uint8_t>(d[p] >> 3),
                    QByteArray(reinterpret_cast<const char*>(d + e->dataStart), static_cast<int>(e->dataSize)));
                p += e->total;
            }
            records_.back().Attributes().push_back(std::move(attribute));
        }
        // The walk resumes after the whole value, whether it was kept or not.
        pos = end;
    }
}

QByteArray wlsBuildSdpRecord(const TwlsUUID& uuid, const QString& name, std::uint8_t channel)
{
    const QByteArray utf8 = name.toUtf8();
    // The fixed bytes add up to 62: 2 for the outer header, 8 for the handle, 22 for the class
    // list, 17 for the protocols, 8 for the browse group and 5 for the name header. Names of up to
    // 195 UTF-8 bytes fit, since 62 + 195 - 2 = 255.
    const int size = 62 + utf8.size();
    // Every length of the record is one byte: the outer one counts size - 2.
    if (size - 2 > 255)
        return {};
    QByteArray r;
    r.reserve(size);
    auto put = [&r](std::initializer_list<std::uint8_t> bytes) {
        for (std::uint8_t b : bytes)
            r.append(static_cast<char>(b));
    };
    put({0x35, static_cast<std::uint8_t>(size - 2)});
    // Attribute 0, the handle, as a 4-byte unsigned integer (0x0A) of zero.
    put({0x09, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00});
    // Attribute 1, a sequence of 17 bytes holding one 16-byte UUID (header 0x1C).
    put({0x09, 0x00, 0x01, 0x35, 0x11, 0x1C});
    // The UUID's parts are each most significant first, which is its byte order.
    r.append(reinterpret_cast<const char*>(uuid.data()), 16);
    // Attribute 4, two inner sequences: a 16-bit UUID 0x0100, then a 16-bit UUID 0x0003 and a
    // one-byte unsigned channel (header 0x08).
    put({0x09, 0x00, 0x04, 0x35, 0x0C, 0x35, 0x03, 0x19, 0x01, 0x00, 0x35, 0x05, 0x19, 0x00, 0x03, 0x08,
         static_cast<std::uint8_t>(channel == 0 ? 1 : channel)});
    // Attribute 5, one 16-bit UUID 0x1002.
    put({0x09, 0x00, 0x05, 0x35, 0x03, 0x19, 0x10, 0x02});
    // Attribute 0x0100, the name, as text with a one-byte length (0x25).
    put({0x09, 0x01, 0x00, 0x25, static_cast<std::uint8_t>(utf8.size())});
    r.append(utf8);
    return r;
}

namespace {

QString XmlEscape(const QString& s) { return s.toHtmlEscaped(); }

// One element (and what it contains) as XML; false on a malformed element.
bool ElementXml(const std::uint8_t* d, std::size_t pos, std::size_t end, int depth, QString& out, std::size_t& next)
{
    const auto e = Span(d, pos, end);
    // depth bounds recursion into nested sequences: more than 8 levels below the attribute value
    // counts as malformed.
    if (!e || depth > 8)
        return false;
    next = pos + e->total;
    const std::uint8_t type = d[pos] >> 3;
    const QByteArray data(reinterpret_cast<const char*>(d + e->dataStart), static_cast<int>(e->dataSize));
    auto hex = [&data] { return QString::fromLatin1(data.toHex()); };
    switch (type) {
    case 1: // unsigned integer
        // Values longer than 8 bytes are refused; for example, 08 05 becomes a uint8 element with
        // value 0x05.
        if (data.size() > 8)
            return false;
        out += QStringLiteral("<uint%1 value=\"0x%2\" />").arg(data.size() * 8).arg(hex());
        return true;
    case 3: // UUID
        if (data.size() == 16) {
            TwlsUUID u{};
            std::copy(data.begin(), data.end(), u.begin());
            out += QStringLiteral("<uuid value=\"%1\" />").arg(wlsUuidToText(u));
        } else if (data.size() == 2 || data.size() == 4) {
            out += QStringLiteral("<uuid value=\"0x%1\" />").arg(hex());
        } else {
            return false;
        }
        return true;
    case 4: // text
        // The text is HTML-escaped, so quotes and angle brackets cannot break the value attribute.
        out += QStringLiteral("<text value=\"%1\" />").arg(XmlEscape(QString::fromUtf8(data)));
        return true;
    case 6: { // sequence
        out += QStringLiteral("<sequence>");
        std::size_t p = e->dataStart;
        const std::size_t seqEnd = e->dataStart + e->dataSize;
        // Each child is bounded by seqEnd and p moves on through next; a child that runs past its
        // sequence fails the whole conversion.
        while (p < seqEnd)
            if (!ElementXml(d, p, seqEnd, depth + 1, out, p))
                return false;
        out += QStringLiteral("</sequence>");
        return true;
    }
    default:
        return false; // the published record holds no other kinds
    }
}

} // namespace

QString wlsSdpRecordToXml(const QByteArray& record)
{
    const auto* d = reinterpret_cast<const std::uint8_t*>(record.constData());
    const std::size_t n = static_cast<std::size_t>(record.size());
    const auto outer = Span(d, 0, n);
    // The bytes must form exactly one sequence (type 6) with nothing after it.
    if (!outer || d[0] >> 3 != 6 || outer->total != n)
        return {};
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?><record>");
    std::size_t p = outer->dataStart;
    while (p < n) {
        // Each attribute is 0x09 and a 16-bit id followed by its value.
        if (n - p < 3 || d[p] != 0x09)
            return {};
        const std::uint16_t id = static_cast<std::uint16_t>(d[p + 1] << 8 | d[p + 2]);
        QString value;
        std::size_t next = 0;
        if (!ElementXml(d, p + 3, n, 0, value, next))
            return {};
        // The handle, attribute 0, is still converted so that it is checked, but it is not written
        // out.
        if (id != 0)
            xml += QStringLiteral("<attribute id=\"0x%1\">%2</attribute>").arg(id, 4, 16, QLatin1Char('0')).arg(value);
        p = next;
    }
    return xml + QStringLiteral("</record>");
}
