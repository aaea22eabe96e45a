#include "store/format/DicFile.h"

namespace {

const QByteArray kMagic = QByteArrayLiteral("pocketLex v1.0PC");
// The magic and five empty strings of the header.
constexpr qsizetype kSmallestFile = 26;
constexpr int kHeaderTexts = 4;
// What is left after the last entry when the file is whole.
constexpr qsizetype kTrailerBytes = 4;

} // namespace

namespace DicFile {

TDicFileReader::TDicFileReader(const QByteArray& bytes)
    : bytes_(bytes), pos_(kMagic.size()), isDictionary_(bytes.size() >= kSmallestFile && bytes.startsWith(kMagic))
{
}

bool TDicFileReader::ReadString(QString& out)
{
    const qsizetype remaining = bytes_.size() - pos_;
    if (remaining < 2)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.constData() + pos_);
    const qsizetype count = (qsizetype(p[0]) << 8) | p[1];
    if (remaining - 2 < count)
        return false;
    out = utf8_.decode(QByteArrayView(bytes_.constData() + pos_ + 2, count));
    pos_ += 2 + count;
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
    if (bytes_.size() - pos_ < read.size())
        return false;
    groups = QByteArray(bytes_.constData() + pos_, read.size());
    pos_ += read.size();
    alphabet = read;
    return true;
}

bool TDicFileReader::ReadEntry(QString& word, QString& translations)
{
    return bytes_.size() - pos_ > kTrailerBytes && ReadString(word) && ReadString(translations);
}

} // namespace DicFile
