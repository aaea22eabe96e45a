#pragma once

// Text brought in from other programs: the bytes of a text file turned into the
// program's text, and the word-list splitter that makes question-answer pairs of
// its lines. QtCore only.

#include "store/UDman.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>
#include <vector>

// The largest files the imports read. They run on the GUI thread, which a
// larger file would hold for seconds, and a database holds at most 65,535
// cards: a word list this size has several times as many lines, an exported
// collection or text export about as many items as a database can take.
constexpr qint64 kMaxWordListFileBytes = 4 * 1024 * 1024;
constexpr qint64 kMaxCollectionFileBytes = 64 * 1024 * 1024;
constexpr qint64 kMaxTextExportFileBytes = 32 * 1024 * 1024;

// The bytes of a file to import; one larger than `limit` is refused before a
// byte of it is read (EFileUnusable saying so), as is anything that is not a
// regular file. EInOutError when it cannot be read.
QByteArray ReadImportFile(const QString& path, qint64 limit);

// A file's bytes as text: UTF-8 when they are valid UTF-8 (a byte-order mark
// dropped), otherwise Windows-1252, the 8-bit text that these files come in
// from the platform most of them are made on.
QString DecodeImportText(const QByteArray& bytes);

// The delimiters of the word-list import, in the order its box lists them:
// Tab, space, semicolon, comma, hyphen, asterisk.
constexpr std::array<char16_t, 6> kWordListDelimiters{u'\t', u' ', u';', u',', u'-', u'*'};

// One line split at the delimiter: blanks and delimiters before the question are
// skipped, the question runs to the first delimiter, the answer to the second
// (the rest is dropped); both are trimmed of characters up to the space.
void SplitWordListLine(QStringView line, QChar delimiter, QString& question, QString& answer);

// Appends a card record for every line whose question or answer is not empty
// (question and answer filled, nothing else). Lines end at LF, CR LF or CR.
void ConvertWordList(QStringView text, QChar delimiter, std::vector<TVocabulary>& cards);

// The text after the first occurrence of the marker; the text itself when the
// marker is empty or absent. A character that breaks a partial match starts the
// count again without being compared once more.
QString OrezatDoVyskytuRetezce(const QString& marker, const QString& text);
