#pragma once

// The .VCB card file: format 2 is read and written, format 1 (no languages)
// is read. Untrusted bytes: every length is checked against what is there.

#include "store/format/VcbRecords.h"

#include <QByteArray>
#include <QString>

namespace VcbFile {

// Replaces `cards` and the header's fields with those of the file. Header
// fields past a cut in the header keep the values they had; HighestCardId is
// the header's value raised to the highest card id read. Returns true when
// the file sets no language pair (format 1, or "not set" in format 2).
// Exception "Database error" for an unknown magic, EInOutError when the file
// cannot be read. With `report`, says whether the file was whole.
bool Read(const QString& path, TVcbHeader& header, tData& cards, TVcbReadReport* report = nullptr);
// The same from bytes already in memory (backups, the sync package).
bool Read(const QByteArray& bytes, TVcbHeader& header, tData& cards, TVcbReadReport* report = nullptr);

// Reads only the header of a card file. Exception "Database error" for an
// unknown magic or a header cut short; EInOutError when it cannot be read.
TVcbHeader ReadHeader(const QString& path);

// The bytes of a format 2 file holding exactly the header and cards given
// (the card store settles its cards' sync information before).
QByteArray Write(const TVcbHeader& header, const tData& cards);

// Cuts a text longer than a card may hold, so that the cut shows.
void CutLongText(QString& text);

} // namespace VcbFile
