#pragma once

// A database is two files, the cards (.VCB) and the folder tree (.TRE), and a
// card's folder is only a path into the tree: a save cut off between the two
// files would pair new cards with an old tree. So both files are first staged
// beside the old ones (".new"), each complete before the next step, and only
// then renamed into place, cards first. A save cut off anywhere leaves either
// the old pair or enough staged to finish the new one; the next open finishes
// or drops it. The file formats do not change.
// QtCore only.

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

// Writes the pair for basePath (".VCB" and ".TRE" are appended), atomically as
// a pair. EInOutError when a file cannot be written; the old pair then stays.
void SaveDatabasePair(const QString& basePath, const QByteArray& cards, const QByteArray& tree);

// Finishes a save of the pair that was cut off after both files were staged,
// or drops one cut off before. Run before the pair is read.
void CompletePairSave(const QString& basePath);

// The same for any two files that belong together, named by their full paths
// (the two copies of a backup, the state store's two files): the second one
// staged is what makes the new pair whole. Each file keeps the mode of the one
// it replaces, or takes the mode given (a copy as private as its original).
void SaveFilePair(const QString& cardFile, const QString& treeFile, const QByteArray& cards, const QByteArray& tree,
                  std::optional<QFileDevice::Permissions> cardMode = std::nullopt,
                  std::optional<QFileDevice::Permissions> treeMode = std::nullopt);
void CompleteFilePairSave(const QString& cardFile, const QString& treeFile);

// The bytes of a database's card or tree file, or of a copy of one (".vcb",
// ".tre" in any letter case). A file larger than any database can have is
// refused before a byte of it is read (EFileUnusable saying so); EInOutError
// when it cannot be read.
QByteArray ReadDatabaseFile(const QString& path);
// The same refusal, for a reader that reads the file itself.
void CheckDatabaseFileSize(const QString& path);

// The name a file of a pair is staged under while a save is on its way.
QString StagedName(const QString& file);

// The staged copies of the pair's files, for whoever deletes a database.
QString StagedCardFile(const QString& basePath);
QString StagedTreeFile(const QString& basePath);
