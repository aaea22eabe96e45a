/*
 * Builds outgoing sync packages and checks received ones. TPackageWriter writes the count byte on
 * construction, one entry per Add and the end marker on Finish. So Finish comes last, and the
 * count given up front should match the number of Add calls. Read copies no file bytes: it returns
 * each file's name with its offset and length inside the package, for the caller to slice.
 */
#include "store/format/SyncPackage.h"

#include "common/Exceptions.h"
#include "common/LeFields.h"
#include "store/uloc.h"

#include <QDir>

#include <limits>

namespace {

// The phone's files are the databases' own: V or N, three digits, .VCB or .TRE.
bool IsPackageName(const QString& name)
{
    if (name.size() != kPackageNameSize)
        return false;
    // Case is ignored: "v001.vcb" passes, and Read stores it as "V001.VCB".
    const QChar first = name[0].toUpper();
    if (first != QLatin1Char('V') && first != QLatin1Char('N'))
        return false;
    for (int i = 1; i <= 3; ++i) {
        if (name[i] < QLatin1Char('0') || name[i] > QLatin1Char('9'))
            return false;
    }
    const QString ext = name.mid(4).toUpper();
    return ext == QLatin1String(".VCB") || ext == QLatin1String(".TRE");
}

// A name as the error message can show it: bytes that are no printable
// character become '?'.
QString ShownName(const QByteArray& raw)
{
    QString shown;
    for (const char c : raw) {
        const auto u = static_cast<unsigned char>(c);
        shown.append(u >= 0x20 && u < 0x7F ? QChar(u) : QLatin1Char('?'));
    }
    return shown;
}

} // namespace

namespace SyncPackage {

// The count is written as a single byte, which is why it is held to kPackageMaxFiles.
TPackageWriter::TPackageWriter(int count) { out_.u8(static_cast<std::uint8_t>(count)); }

void TPackageWriter::Add(const QByteArray& name, const QByteArray& bytes, const QString& path)
{
    // The length field is a u32, so a file of 4 GiB or more is refused before any of its entry is
    // written.
    if (static_cast<quint64>(bytes.size()) > std::numeric_limits<std::uint32_t>::max())
        throw EInOutError(UiTexts::FileTooLargeToSend.arg(QDir::toNativeSeparators(path)));
    out_.u8(kPackageEntryMarker);
    out_.bytes(name.left(kPackageNameSize));
    out_.u32(static_cast<std::uint32_t>(bytes.size()));
    out_.bytes(bytes);
}

QByteArray TPackageWriter::Finish()
{
    out_.u8(kPackageEndMarker);
    return out_.take();
}

std::vector<TPackageEntry> Read(const QByteArray& package)
{
    std::vector<TPackageEntry> entries;
    mq::LeReader r(package);
    // An empty package gives no entries, not an error.
    if (r.atEnd())
        return entries;
    const int count = r.u8();
    while (static_cast<int>(entries.size()) < count && !r.atEnd()) {
        // Any byte other than 0x7E, such as the end marker 0x7F, ends the list, even before count
        // entries have been read.
        if (static_cast<std::uint8_t>(package[r.pos()]) != kPackageEntryMarker)
            break;
        r.skip(1);
        if (!r.canRead(kPackageNameSize + 4))
            throw Exception(UiTexts::SyncPackageCut);
        const QByteArray raw = r.bytes(kPackageNameSize);
        const QString name = QString::fromLatin1(raw);
        if (!IsPackageName(name))
            throw Exception(UiTexts::SyncPackageBadName.arg(ShownName(raw)));
        const std::uint32_t length = r.u32();
        // A length larger than what remains throws, so no entry can reach past the end of the
        // package.
        if (!r.canRead(static_cast<qsizetype>(length)))
            throw Exception(UiTexts::SyncPackageCut);
        entries.push_back({name.toUpper(), r.pos(), static_cast<qsizetype>(length)});
        r.skip(static_cast<qsizetype>(length));
    }
    return entries;
}

} // namespace SyncPackage
