#pragma once

// The backup store and the sync package. Every database (DATA/VCL/<db>.VCB and
// .TRE) gets timed copies in DATA/DatabaseBackUp/<db>/, named by the two-hour
// period they were made in, with up to four restore points kept in
// DATA/DatabaseBackUp/<db>.obn. The same object takes a snapshot of all
// databases before a phone's package is unpacked, and packs and unpacks the
// database files that travel to and from the phone.
// QtCore only: the backup dialog and the Bluetooth transport sit on top of it.

#include "store/format/RestorePointRecords.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>

// A database keeps this many timed copies.
constexpr int kBackupsKept = 10;

class THardDiskSync {
public:
    // An empty object: no restore points read yet (all slots 0), no package.
    explicit THardDiskSync(const QString& text = QString());
    // Waits for a backup under way (the program ends only once it is written).
    ~THardDiskSync();
    THardDiskSync(const THardDiskSync&) = delete;
    THardDiskSync& operator=(const THardDiskSync&) = delete;

    QString Text; // kept, not used
    // Newest first. Filled from a database's .obn by LoadRestorePoints and by
    // every backup made.
    TRestorePoints RestorePoints{};
    QStringList FileList; // the names of the last listing
    QByteArray Buffer;    // the package held for Unpack

    // The backup stamp of this moment: the number of two-hour periods since the
    // date origin.
    static std::int32_t CurrentStamp();

    // The names in the mask's folder that match its last component (files and/or
    // folders), sorted; with fullPath the folder is put in front of each. The
    // mask is absolute or relative to the working folder; "*.*" matches every
    // name, dotted or not.
    QStringList GetFileList(const QString& mask, bool files, bool fullPath, bool folders);

    // Copies DATA/VCL/<db>.VCB and .TRE to DATA/DatabaseBackUp/<db>/<stamp>.vcb
    // and .tre, unless this period's copy exists and force is not set; the new
    // stamp becomes the newest restore point and the oldest copies beyond ten
    // are deleted. The two copies are written as one staged pair: a backup
    // cut off anywhere is the period's earlier pair or the new one, and is
    // finished or dropped before the folder is next read. EInOutError when a
    // file cannot be read or written; EFileUnusable for a file larger than any
    // database can have, refused before it is read.
    void MakeBackup(const QString& db, bool force);
    // The backup an open makes of the database it has just read, as
    // MakeBackup(db, false) makes it, but written on a worker thread so that
    // the open never waits for it: the files are opened here, so the copy is
    // of the very files the open read, whatever is saved meanwhile, and it is
    // a whole pair or nothing. `failed` gets the reason, on this thread, when
    // no backup could be made. Everything here that touches the backup folder
    // waits for it first, and so does the end of the program.
    void BackUpOpenedDatabase(const QString& db, std::function<void(const QString& reason)> failed);
    // Waits for a backup under way on the worker (whichever object started
    // it) and tells of its failure.
    static void WaitForBackup();
    static bool BackupPending();
    // Keeps the ten newest complete backups (a .vcb with its .tre) and deletes
    // every copy older than them; a stray copy does not count among the ten.
    void PruneBackups(const QString& db);

    // Reads <db>.obn into the slots; a missing file is created with four -1.
    void LoadRestorePoints(const QString& db);
    // Loads <db>.obn, makes the stamp the newest slot (unless it is already)
    // and writes the file.
    void AddRestorePoint(const QString& db, std::int32_t stamp);
    bool IsRestorePoint(std::int32_t stamp) const;

    // One caption (date " - " time of the stamp) per backup of the database,
    // oldest first; fileNames gets the backups' .vcb names and kinds tells a
    // restore point from an ordinary copy, in the same order.
    QStringList ListBackups(const QString& db, QStringList& fileNames, QStringList& kinds);

    // Replaces the database by the copy of `stamp` (decimal text). The present
    // state is backed up first (forced); then the copy is staged and renamed in
    // as a save is (DatabasePair.h). On any failure the database stays as it
    // was; a restore cut off is finished or dropped by the next open or start.
    void RestoreBackup(const QString& db, const QString& stamp);

    // At start: finishes or drops every save and restore of DATA/VCL/ and
    // every backup of DATA/DatabaseBackUp/ that was cut off, and deletes what
    // such a cut left that nobody finishes (the temporaries of atomic writes,
    // the stamp-named copies of older restores).
    void TidyDatabaseFolder();

    // Deletes every file of DATA/DatabaseBackUp/<db>/ and <db>.obn.
    void DeleteAllBackups(const QString& db);

    // Before a phone's package is unpacked: DATA/BackUpPc/ becomes a copy of
    // the databases of DATA/VCL/ (their pairs, nothing else), each database
    // gets its backup of this period, and the snapshot is marked as one whose
    // sync has not finished (with the names of the files DATA/VCL/ held). The
    // snapshot of a sync that never finished is put back first.
    void PcSnapshot();
    // Undoes the unfinished sync: every pair of the snapshot is put back as a
    // save writes it (staged, whole or not at all), the databases the sync
    // made are deleted, and every other file of DATA/VCL/ stays as it is;
    // then the sync is over. Cut off, it is done again by the next start.
    // Nothing happens when no sync is unfinished.
    void RestoreSnapshot();
    // The phone has acknowledged the sync: what it made is kept, and the
    // snapshot stays only as a copy.
    void KeepSyncResult();
    // At start: a sync that never finished (the program ended before the
    // phone acknowledged it) is undone as a cancelled one is. True when one was.
    bool RestoreUnfinishedSync();

    // Deletes every file (not the folders) of the folder, absolute or relative
    // to the working folder.
    void DeleteAllFiles(const QString& folder);

    // Builds the package of every DATA/VCL/V???.VCB database (its .VCB, then
    // its .TRE) into `buffer`. `length` is the package's size, 0 when there is
    // no database (the buffer then holds the count 0 and the end marker).
    // Names go out in their own 8-bit characters, letters in capitals where
    // the capital is 8-bit too; a database whose name is not 8-bit is left out
    // and named in a message. Raises when there are more files than the count
    // byte can tell.
    void Pack(qint64& length, QByteArray& buffer);

    // Holds a received package for Unpack: the first `length` bytes.
    void SetBuffer(const QByteArray& bytes, qsizetype length);
    void SetBuffer(const char* bytes, qsizetype length);

    // Before a received package takes the place of the phone's copy from the
    // last sync: raises unless it holds exactly the files it announces, then
    // its end marker, each database as a pair of its card and tree file, and
    // every pair opens. Writes nothing.
    void CheckReceivedPackage() const;

    // Writes the files of the held package into DATA/BackUpMobil/. The whole
    // package is checked first: a name that is not a database file's, or an
    // entry that does not fit, raises and writes nothing.
    void Unpack();
};

// The editor's backup store, created at start; the Bluetooth transport makes its own.
extern THardDiskSync* HardDiskSync;
