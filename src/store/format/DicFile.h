#pragma once

// The ".dic" dictionary file (read only): the magic "pocketLex v1.0PC", four
// header texts, the alphabet with a group byte per character, then headword
// and translation pairs. Strings are a byte count, high byte first, then that
// many bytes of UTF-8. Untrusted bytes: a damaged file ends the read where the
// damage starts, keeping what was read before.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

namespace DicFile {

// Reads a dictionary's bytes part by part, in file order: each Read gives
// false, reading nothing, where the bytes end or their damage starts.
class TDicFileReader {
public:
    explicit TDicFileReader(QByteArrayView bytes);
    // False when the bytes are shorter than the smallest dictionary or are not one.
    bool IsDictionary() const { return isDictionary_; }
    // The four texts at the head of the file.
    bool ReadHeader(QStringList& texts);
    // The alphabet and the group of each of its characters.
    bool ReadAlphabet(QString& alphabet, QByteArray& groups);
    // The next entry's two strings as they stand in the bytes (UTF-8, not
    // checked); each is preceded by its two count bytes.
    bool ReadEntry(QByteArrayView& word, QByteArrayView& translations);
    // True once a read has failed with bytes left that are more than the
    // file's trailer: the file is cut or damaged there.
    bool Broken() const { return broken_; }
    // Where the next read starts, from the first byte; a reader set back to
    // where it was reads the same again.
    qsizetype Offset() const { return begin_ - start_; }
    void SetOffset(qsizetype offset) { begin_ = start_ + offset; }

private:
    bool ReadString(QString& out);
    bool ReadBytes(QByteArrayView& out);
    // True when n bytes are at begin_.
    bool Ensure(qsizetype n) const { return end_ - begin_ >= n; }
    bool CheckMagic();

    const char* start_ = nullptr;
    const char* begin_ = nullptr;
    const char* end_ = nullptr;
    bool isDictionary_ = false;
    bool broken_ = false;
    // Every string on its own, and every character kept: a plain UTF-8
    // decoding drops a byte-order mark that begins a string, and an alphabet
    // or a headword may well begin with U+FEFF.
    QStringDecoder utf8_{QStringDecoder::Utf8,
                         QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless};
};

} // namespace DicFile
