/*
 * Walks a byte view of a .dic dictionary with one cursor, begin_, which a read moves only when the
 * part it wants lies wholly in range. The constructor checks the magic at once. A caller then asks
 * IsDictionary and reads the header, the alphabet and the entries in that order, because each part
 * is found only by where the one before it ended. Offset and SetOffset let a caller return to an
 * entry and read it again.
 */
#include "store/format/DicFile.h"

#include <cstring>

namespace {

const QByteArray kMagic = QByteArrayLiteral("pocketLex v1.0PC");
// The magic and five empty strings of the header.
constexpr qsizetype kSmallestFile = 26;
constexpr int kHeaderTexts = 4;
// What is left after the last entry when the file is whole.
constexpr qsizetype kTrailerBytes = 4;

} // namespace

namespace DicFile {

TDicFileReader::TDicFileReader(QByteArrayView bytes)
    : start_(bytes.data()), begin_(bytes.data()), end_(bytes.data() + bytes.size())
{
    // This runs in the constructor, so the cursor already stands past the magic when the first
    // Read call comes.
    isDictionary_ = CheckMagic();
}

bool TDicFileReader::CheckMagic()
{
    // The check needs 26 bytes: 16 of magic plus five empty strings of 2 count bytes each. A
    // matching magic in a shorter view is still no dictionary.
    if (!Ensure(kSmallestFile) || std::memcmp(begin_, kMagic.constData(), static_cast<std::size_t>(kMagic.size())) != 0)
        return false;
    begin_ += kMagic.size();
    return true;
}

bool TDicFileReader::ReadBytes(QByteArrayView& out)
{
    if (!Ensure(2))
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(begin_);
    // The two count bytes come high byte first, so 0x01 0x02 gives 258 and a string holds at most
    // 65535 bytes.
    const qsizetype count = (qsizetype(p[0]) << 8) | p[1];
    if (!Ensure(2 + count))
        return false;
    // The view points into the caller's bytes, which must outlive it.
    out = QByteArrayView(begin_ + 2, count);
    begin_ += 2 + count;
    return true;
}

bool TDicFileReader::ReadString(QString& out)
{
    QByteArrayView bytes;
    if (!ReadBytes(bytes))
        return false;
    out = utf8_.decode(bytes);
    return true;
}

bool TDicFileReader::ReadHeader(QStringList& texts)
{
    QStringList read;
    for (int k = 0; k < kHeaderTexts; ++k) {
        QString text;
        if (!ReadString(text))
            return false;
        read << text;
    }
    texts = read;
    return true;
}

bool TDicFileReader::ReadAlphabet(QString& alphabet, QByteArray& groups)
{
    QString read;
    if (!ReadString(read))
        return false;
    // There is one group byte per UTF-16 unit of the decoded alphabet, so a character outside the
    // BMP takes two group bytes.
    if (!Ensure(read.size()))
        return false;
    groups = QByteArray(begin_, read.size());
    begin_ += read.size();
    alphabet = read;
    return true;
}

bool TDicFileReader::ReadEntry(QByteArrayView& word, QByteArrayView& translations)
{
    // With four bytes or fewer left, the read ends without marking the file broken, because that
    // is the trailer. With five left and a word count of 16, the entry cannot fit, so the cursor
    // goes back and broken_ is set.
    if (!Ensure(kTrailerBytes + 1))
        return false;
    const char* const at = begin_;
    if (ReadBytes(word) && ReadBytes(translations))
        return true;
    begin_ = at;
    broken_ = true;
    return false;
}

} // namespace DicFile
