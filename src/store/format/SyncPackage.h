#pragma once

// The sync package that carries database files to and from the phone: a count
// byte, then per file 0x7E, an 8-character name, a u32 length (little-endian)
// and the file's bytes, and 0x7F after the last one. Untrusted bytes: a
// received package is checked whole before anything of it is used.

#include "common/LeFields.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

constexpr std::uint8_t kPackageEntryMarker = 0x7E;
constexpr std::uint8_t kPackageEndMarker = 0x7F;
constexpr int kPackageNameSize = 8;
constexpr int kPackageMaxFiles = 255;

namespace SyncPackage {

// Builds a package file by file, so that the files need not all be held at once.
class TPackageWriter {
public:
    // `count` is the number of files that will be added (at most kPackageMaxFiles).
    explicit TPackageWriter(int count);
    // `name` goes out as its first 8 bytes. EInOutError naming `path` for a
    // file too large for the length field.
    void Add(const QByteArray& name, const QByteArray& bytes, const QString& path);
    QByteArray Finish();

private:
    mq::LeWriter out_;
};

// One file of a received package: its name (capitals) and where its bytes are.
struct TPackageEntry {
    QString Name;
    qsizetype Offset = 0;
    qsizetype Length = 0;
};

// The files of a received package, up to its count; a missing entry marker
// ends the list early. Raises for a name that is not a database file's
// ("V001.VCB", "N002.TRE", ...) and for an entry that does not fit.
std::vector<TPackageEntry> Read(const QByteArray& package);

} // namespace SyncPackage
