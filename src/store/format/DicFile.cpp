#include "store/format/DicFile.h"

#include "common/Exceptions.h"

#include <QDir>

#include <algorithm>
#include <cstring>

namespace {

const QByteArray kMagic = QByteArrayLiteral("pocketLex v1.0PC");
// The magic and five empty strings of the header.
constexpr qsizetype kSmallestFile = 26;
constexpr int kHeaderTexts = 4;
// What is left after the last entry when the file is whole.
constexpr qsizetype kTrailerBytes = 4;
constexpr qsizetype kPieceBytes = 256 * 1024;

} // namespace

namespace DicFile {

TDicFileReader::TDicFileReader(const QByteArray& bytes)
    : begin_(bytes.constData()), end_(bytes.constData() + bytes.size())
{
    isDictionary_ = CheckMagic();
}

TDicFileReader::TDicFileReader(QIODevice& device, const QString& path) : device_(&device), path_(path)
{
    isDictionary_ = CheckMagic();
}

bool TDicFileReader::CheckMagic()
{
    if (!Ensure(kSmallestFile) || std::memcmp(begin_, kMagic.constData(), static_cast<std::size_t>(kMagic.size())) != 0)
        return false;
    begin_ += kMagic.size();
    return true;
}

bool TDicFileReader::Refill(qsizetype n)
{
    const qsizetype keep = end_ - begin_;
    const qsizetype size = std::max(n, kPieceBytes);
    if (buffer_.size() < size) {
        QByteArray bigger(size, Qt::Uninitialized);
        if (keep > 0)
            std::memcpy(bigger.data(), begin_, static_cast<std::size_t>(keep));
        buffer_.swap(bigger);
    } else if (keep > 0) {
        std::memmove(buffer_.data(), begin_, static_cast<std::size_t>(keep));
    }
    qsizetype filled = keep;
    while (filled < buffer_.size()) {
        const qint64 got = device_->read(buffer_.data() + filled, buffer_.size() - filled);
        if (got < 0)
            throw EInOutError(
                QStringLiteral("Cannot read file %1: %2").arg(QDir::toNativeSeparators(path_), device_->errorString()));
        if (got == 0)
            break;
        filled += got;
    }
    begin_ = buffer_.constData();
    end_ = begin_ + filled;
    return filled >= n;
}

bool TDicFileReader::ReadString(QString& out)
{
    if (!Ensure(2))
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(begin_);
    const qsizetype count = (qsizetype(p[0]) << 8) | p[1];
    if (!Ensure(2 + count))
        return false;
    out = utf8_.decode(QByteArrayView(begin_ + 2, count));
    begin_ += 2 + count;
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
    if (!Ensure(read.size()))
        return false;
    groups = QByteArray(begin_, read.size());
    begin_ += read.size();
    alphabet = read;
    return true;
}

bool TDicFileReader::ReadEntry(QString& word, QString& translations)
{
    if (!Ensure(kTrailerBytes + 1))
        return false;
    if (ReadString(word) && ReadString(translations))
        return true;
    broken_ = true;
    return false;
}

} // namespace DicFile
