#pragma once

// The ".dic" dictionary file (read only): the magic "pocketLex v1.0PC", four
// header texts, the alphabet with a group byte per character, then headword
// and translation pairs. Strings are a byte count, high byte first, then that
// many bytes of UTF-8. Untrusted bytes: a damaged file ends the read where the
// damage starts, keeping what was read before.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

namespace DicFile {

// Reads a dictionary part by part, in file order, so that its entries go
// straight into the dictionary: each Read gives false, reading nothing, where
// the file ends or its damage starts.
class TDicFileReader {
public:
    explicit TDicFileReader(const QByteArray& bytes);
    // Reads the device a piece at a time, so that a dictionary never holds its
    // whole file beside its entries. EInOutError when a read fails.
    TDicFileReader(QIODevice& device, const QString& path);
    // False when the bytes are shorter than the smallest dictionary or are not one.
    bool IsDictionary() const { return isDictionary_; }
    // The four texts at the head of the file.
    bool ReadHeader(QStringList& texts);
    // The alphabet and the group of each of its characters.
    bool ReadAlphabet(QString& alphabet, QByteArray& groups);
    bool ReadEntry(QString& word, QString& translations);
    // True once a read has failed with bytes left that are more than the
    // file's trailer: the file is cut or damaged there.
    bool Broken() const { return broken_; }

private:
    bool ReadString(QString& out);
    // True when n bytes are at begin_; false when the bytes end before.
    bool Ensure(qsizetype n) { return end_ - begin_ >= n || (device_ != nullptr && Refill(n)); }
    bool Refill(qsizetype n);
    bool CheckMagic();

    const char* begin_ = nullptr;
    const char* end_ = nullptr;
    QIODevice* device_ = nullptr;
    QString path_;
    QByteArray buffer_;
    bool isDictionary_ = false;
    bool broken_ = false;
    // Every string on its own, and every character kept: a plain UTF-8
    // decoding drops a byte-order mark that begins a string, and an alphabet
    // or a headword may well begin with U+FEFF.
    QStringDecoder utf8_{QStringDecoder::Utf8,
                         QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless};
};

} // namespace DicFile
