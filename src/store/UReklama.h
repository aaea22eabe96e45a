#pragma once

#include "store/format/ReklamaRecords.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// The program's state that outlives a run and belongs to no database. It lives
// in "reklama.ini" and "synchronization.dat" in the working folder: one codec
// stream whose blocks are split byte by byte over the two files and scrambled.
class TReklama : public TReklamaState {
public:
    static constexpr int kMaxPending = 15;

    explicit TReklama(const QString& dataFolder = QString());

    // Writes both files as one staged pair (DatabasePair.h): a save cut off
    // anywhere leaves the old pair or enough to finish the new one. EInOutError
    // when one cannot be written; the old pair then stays.
    void Save();
    // Finishes or drops a save of the pair that was cut off, then reads both
    // files. EInOutError when one is missing or ends inside a block;
    // false when a sentinel differs, a count is beyond its limit or the stream
    // ends early. Either way the caller falls back to SetDefaults.
    bool Load();
    // The two files' bytes, as Save writes them and Load reads them.
    void SaveTo(QByteArray& reklama, QByteArray& synchronization);
    bool LoadFrom(const QByteArray& reklama, const QByteArray& synchronization);

    // The state of a first run; screenHeight sizes the catalogue window.
    void SetDefaults(int screenHeight);

    bool ShowAdNow();
    void CountRun();
    void CountUsage(int kind, bool flag);
    std::uint8_t CounterCheckA() const;
    std::int32_t CounterCheckB() const;
    void TrimLongText();
    void ResetAds();
    void CountAds(int& answered, int& pending, int& free) const;
    void CountPolls(int& answered, int& pending, int& free) const;
    bool HasPendingAd() const;
    void ResetAdCursors();
    void ResetPollCursors();
    bool NextAnsweredAd(rReklamaVSouboru& record);
    bool NextAnsweredPoll(rReklamaVSouboru& record);
    bool NextPendingAd(rReklamaVSouboru& record);
    bool NextPendingPoll(rReklamaVSouboru& record);
    void PurgeAds();
    void PurgePolls();
    void AddAd(const rReklamaVSouboru& record);
    void AddPoll(const rReklamaVSouboru& record);
    // Answers the item the editor selected (SelectedIsPoll, SelectedIndex).
    void AnswerPoll(std::uint8_t answer, std::uint8_t choice, std::int32_t value);
    bool WasSyncedBefore(const QString& name) const;
    void AddSyncedName(const QString& name);
    void ClearSyncedNames();
    void CommitSyncedNames();

    // The check value written at saving, from counters 1 and 2 and the server stamp.
    std::int64_t ComputeCheckValue() const;

    QString DataFolder;             // not persisted
    QStringList PendingSyncedNames; // not persisted

    // The advertisement or poll on show, set by the editor (not persisted).
    bool SelectedIsPoll = false;
    int SelectedIndex = -1;

private:
    std::size_t answeredAdCursor_ = 0;
    std::size_t pendingAdCursor_ = 0;
    std::size_t answeredPollCursor_ = 0;
    std::size_t pendingPollCursor_ = 0;
};

// The program's one instance; main creates it at start and frees it at the end.
extern TReklama* Reklama;
