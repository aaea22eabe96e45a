#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

// One advertisement or poll received from the server, with the user's answer.
struct rReklamaVSouboru {
    std::int64_t Id = 0;           // assigned by the server
    std::int32_t DayAnswered = 0;  // day number; 0 = still pending
    std::int32_t Value32 = 0;      // 2000000 in the built-in advertisements
    std::int32_t AnswerValue = 0;
    std::uint8_t Answer = 0;
    std::uint8_t Choice = 0;
    std::uint8_t Further = 0;
    std::uint8_t OptionCount = 0;  // 0..7: how many of Options are used
    std::array<QString, 3> Texts;
    std::array<QString, 7> Options;

    bool operator==(const rReklamaVSouboru&) const = default;
};

// The program's state that outlives a run and belongs to no database. It lives
// in "reklama.ini" and "synchronization.dat" in the working folder: one codec
// stream whose blocks are split byte by byte over the two files and scrambled.
class TReklama {
public:
    static constexpr int kMaxPending = 15;
    static constexpr int kMaxItems = 255;       // the server exchange counts items in a byte
    static constexpr int kMaxTextUnits = 8000;  // the terminator included
    static constexpr int kMaxGradeLogUnits = 9000;
    static constexpr int kMaxNumbers = 100000;
    static constexpr int kMaxSyncedNames = 10000;

    explicit TReklama(const QString& dataFolder = QString());

    // Writes both files (atomically each); EInOutError when one cannot be written.
    void Save();
    // Reads both files. EInOutError when one is missing or ends inside a block;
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

    QString DataFolder; // not persisted

    std::uint8_t AdsEnabled = 0;
    std::uint8_t AdFrequency = 0;  // ads every 2 x frequency runs; 0 counts as 2
    std::int64_t AdTimeStamp = 0;
    std::int64_t PollTimeStamp = 0;
    std::int64_t ServerStamp = 0;
    QString Text0;                 // kept for the server client and the word-list import
    std::uint8_t FlagA = 0;
    std::uint8_t FlagB = 0;
    QString Text1;
    QString Text2;
    QString Text3;
    std::uint8_t WelcomeBoard = 0;
    std::vector<std::uint32_t> NumberList;
    std::uint32_t Value1 = 0;      // 1 once the folder tree's popup menu was opened
    std::uint32_t Value2 = 0;      // the client number
    std::uint32_t Value3 = 0;      // 1: the catalogue window closes after a download
    std::uint32_t CatalogueLeft = 0;
    std::uint32_t CatalogueTop = 0;
    std::uint32_t CatalogueHeight = 0;
    std::uint32_t CatalogueWidth = 0;
    std::uint32_t Counter1 = 0;    // program starts
    std::uint32_t Counter2 = 0;    // usage counters of CountUsage: 2 to 5
    std::uint32_t Counter3 = 0;
    std::uint32_t Counter4 = 0;
    std::uint32_t Counter5 = 0;
    std::uint32_t Counter6 = 0;
    std::uint32_t Counter7 = 0;    // mouse presses in the folder tree
    std::uint32_t Counter8 = 0;    // daily-practice starts
    std::uint32_t Counter9 = 0;    // test starts
    std::uint32_t Counter10 = 0;   // resets of the ad lists
    QString GradeLog;              // "A", "B" or "C" per self-grade
    std::uint32_t GradeSum1 = 0;
    std::uint32_t GradeSum2 = 0;
    std::uint32_t GradeSum3 = 0;
    std::uint8_t ByteC = 0;
    std::int64_t CheckValue = 0;
    std::uint8_t PictureBoard1 = 0;
    std::uint8_t PictureBoard2 = 0;
    std::int32_t RunCounter = 0;
    std::vector<rReklamaVSouboru> Ads;
    std::vector<rReklamaVSouboru> Polls;
    QStringList SyncedNames;
    QStringList PendingSyncedNames; // not persisted

    // The advertisement or poll on show, set by the editor (not persisted).
    bool SelectedIsPoll = false;
    int SelectedIndex = -1;

private:
    void WriteBlock(const std::uint8_t* block, int count);
    int ReadBlock(const std::uint8_t*& block);

    // Save's output files, Load's input files and its read positions.
    QByteArray* outReklama_ = nullptr;
    QByteArray* outSync_ = nullptr;
    const QByteArray* inReklama_ = nullptr;
    const QByteArray* inSync_ = nullptr;
    qsizetype inReklamaAt_ = 0;
    qsizetype inSyncAt_ = 0;
    std::vector<std::uint8_t> block_;

    std::size_t answeredAdCursor_ = 0;
    std::size_t pendingAdCursor_ = 0;
    std::size_t answeredPollCursor_ = 0;
    std::size_t pendingPollCursor_ = 0;
};

// The program's one instance; main creates it at start and frees it at the end.
extern TReklama* Reklama;
