#pragma once

// The state store's two files, "reklama.ini" and "synchronization.dat": one
// codec stream of the state's fields in a fixed order, with sentinels between
// its parts, whose blocks are split byte by byte over the two files and
// scrambled; random pairs after the stream pad the second file.

#include "store/format/ReklamaRecords.h"

#include <QByteArray>

namespace ReklamaFile {

// Writes every field as it stands (counts and texts kept to the reader's
// limits). Draws the padding from Random.
void Write(const TReklamaState& state, QByteArray& reklama, QByteArray& synchronization);

// Reads the fields in file order into `state`, each as it comes, so a read
// that stops leaves the fields before the stop read and the others as they
// were. EReadPastEnd when a file ends inside a block; false when a sentinel
// differs, a count is beyond its limit or the stream ends early.
bool Read(const QByteArray& reklama, const QByteArray& synchronization, TReklamaState& state);

} // namespace ReklamaFile
