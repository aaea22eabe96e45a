/*
 * Keeps and persists the program state of TReklama: advertisements and polls, usage counters and
 * the names of synced databases. Save gets both files' bytes from SaveTo, which trims the grade
 * log and sets the check value first, and writes each file atomically. Load reads both files,
 * wraps LoadFrom in a crash marker, and resets the list cursors. Ads and polls share the helpers
 * below, where an item counts as answered when DayAnswered is non-zero. Synced names collect in
 * PendingSyncedNames and count for WasSyncedBefore only after CommitSyncedNames.
 */
#include "store/UReklama.h"

#include "common/Arith.h"
#include "common/Days.h"
#include "common/FileIo.h"
#include "common/LeFields.h"
#include "common/Paths.h"
#include "common/Random.h"
#include "store/format/ReklamaFile.h"
#include "store/uloc.h"

#include <algorithm>

TReklama* Reklama = nullptr;

namespace {

const QString kReklamaFile = QStringLiteral("reklama.ini");
const QString kSyncFile = QStringLiteral("synchronization.dat");
// Each file carries about half the state's stream, which holds a few dozen
// advertisements and polls and the names of the synced databases: some
// kilobytes, at the very most some megabytes. A file far larger is not one.
constexpr qint64 kMaxStateFileBytes = 16 * 1024 * 1024;
const QString kCrashMarkerFile = QStringLiteral("error.ini");

constexpr std::int32_t kLoading = 10109001;
constexpr int kTrimLength = 8000;
constexpr int kClearLength = 9010;

// free is how many more unanswered items fit under kMaxPending (15): with 4 answered of 20 items,
// pending is 16 and free is max(0, -1) = 0.
void CountItems(const std::vector<rReklamaVSouboru>& items, int& answered, int& pending, int& free)
{
    answered =
        static_cast<int>(std::count_if(items.begin(), items.end(), [](const auto& r) { return r.DayAnswered != 0; }));
    pending = static_cast<int>(items.size()) - answered;
    free = std::max(0, TReklama::kMaxPending - pending);
}

// Resumes at cursor and returns the first item on the asked side, leaving cursor just past it so
// the next call goes on from there; once cursor reaches the end, every call returns false until
// the cursor is reset.
bool NextItem(const std::vector<rReklamaVSouboru>& items, std::size_t& cursor, bool answered, rReklamaVSouboru& out)
{
    for (; cursor < items.size(); ++cursor) {
        if ((items[cursor].DayAnswered != 0) == answered) {
            out = items[cursor++];
            return true;
        }
    }
    return false;
}

// Removes every answered item and every item whose Id is at or below the stamp, which
// NextAnsweredAd or NextAnsweredPoll sets to the Id of the last answered item handed out.
void Purge(std::vector<rReklamaVSouboru>& items, std::int64_t stamp)
{
    std::erase_if(items, [stamp](const rReklamaVSouboru& r) { return r.DayAnswered != 0 || r.Id <= stamp; });
}

// An added item always starts unanswered, and its option count is capped at kMaxOptions.
rReklamaVSouboru Unanswered(const rReklamaVSouboru& record)
{
    rReklamaVSouboru r = record;
    r.DayAnswered = 0;
    r.AnswerValue = 0;
    r.Answer = 0;
    r.Choice = 0;
    r.OptionCount = static_cast<std::uint8_t>(std::min<int>(r.OptionCount, TReklamaState::kMaxOptions));
    return r;
}

QByteArray Int32File(std::int32_t value) { return mq::LeWriter().i32(value).take(); }

} // namespace

TReklama::TReklama(const QString& dataFolder) : DataFolder(dataFolder) {}

// ---------------------------------------------------------------- files

void TReklama::Save()
{
    QByteArray reklama;
    QByteArray sync;
    SaveTo(reklama, sync);
    mq::WriteFileAtomic(mq::ResolvePath(kReklamaFile), reklama);
    mq::WriteFileAtomic(mq::ResolvePath(kSyncFile), sync);
}

void TReklama::SaveTo(QByteArray& reklama, QByteArray& synchronization)
{
    TrimLongText();
    if (GradeLog.size() > kClearLength)
        GradeLog.clear();
    // Set before Write so that the stream carries the check value of the counters being saved.
    CheckValue = ComputeCheckValue();
    ReklamaFile::Write(*this, reklama, synchronization);
}

bool TReklama::Load()
{
    const QByteArray reklama = mq::ReadWholeFile(mq::ResolvePath(kReklamaFile), kMaxStateFileBytes);
    const QByteArray sync = mq::ReadWholeFile(mq::ResolvePath(kSyncFile), kMaxStateFileBytes);
    // The crash marker says a load was under way, should it never come back.
    mq::WriteFileAtomic(mq::ResolvePath(kCrashMarkerFile), Int32File(kLoading));
    const bool loaded = LoadFrom(reklama, sync);
    // The marker goes back to 0 only when LoadFrom returns; an exception from it leaves the marker
    // at kLoading.
    mq::WriteFileAtomic(mq::ResolvePath(kCrashMarkerFile), Int32File(0));
    return loaded;
}

bool TReklama::LoadFrom(const QByteArray& reklama, const QByteArray& synchronization)
{
    const bool ok = ReklamaFile::Read(reklama, synchronization, *this);
    // After more than 1000 runs the welcome board is switched off.
    if (RunCounter > 1000)
        WelcomeBoard = 0;
    // The loaded lists replace the ones the cursors pointed into, so every walk starts again from
    // the front.
    ResetAdCursors();
    ResetPollCursors();
    return ok;
}

void TReklama::SetDefaults(int screenHeight)
{
    // Assigning a fresh object would wipe PendingSyncedNames, so the list is kept aside and put
    // back; DataFolder survives by passing it to the constructor.
    const QStringList pending = PendingSyncedNames;
    *this = TReklama(DataFolder);
    PendingSyncedNames = pending;
    for (const auto& texts :
         {std::array{UiTexts::ReklamaAd1Text1, UiTexts::ReklamaAd1Text2, UiTexts::ReklamaAd1Link},
          std::array{UiTexts::ReklamaAd2Text1, UiTexts::ReklamaAd2Text2, UiTexts::ReklamaAd2Link}}) {
        rReklamaVSouboru ad;
        ad.Value32 = 2000000;
        ad.Texts = texts;
        Ads.push_back(ad);
    }
    AdFrequency = 50;
    RunCounter = 1;
    WelcomeBoard = 1;
    Counter1 = 1;
    Value2 = static_cast<std::uint32_t>(mq::Random(2000000000));
    Value3 = 1;
    CatalogueLeft = 10;
    CatalogueTop = 10;
    // A screen 768 high gives a catalogue 668 high.
    CatalogueHeight = static_cast<std::uint32_t>(screenHeight - 100);
    CatalogueWidth = 1024;
}

std::int64_t TReklama::ComputeCheckValue() const
{
    // With ServerStamp 3000000005, b = 5 + 3 = 8; with Counter1 1 and Counter2 0 the value is
    // (1+1) * 8 * (0+1) = 16, all through the 32-bit helpers.
    const std::int64_t b = ServerStamp % 32000 + (ServerStamp / 1000000000) % 16000;
    const std::int32_t v = mq::Mul32(mq::Mul32(mq::Add32(static_cast<std::int32_t>(Counter1), 1), mq::Wrap32(b)),
                                     mq::Add32(static_cast<std::int32_t>(Counter2), 1));
    return v;
}

// ---------------------------------------------------------------- counters

bool TReklama::ShowAdNow()
{
    // The clamps keep the modulo away from zero; with AdFrequency 50 an ad shows on every 100th
    // run, provided AdsEnabled is 1.
    RunCounter = std::max(RunCounter, 1);
    if (AdFrequency == 0)
        AdFrequency = 2;
    return RunCounter % (2 * AdFrequency) == 0 && AdsEnabled == 1;
}

void TReklama::CountRun() { RunCounter = mq::Add32(RunCounter, 1); }

void TReklama::CountUsage(int kind, bool flag)
{
    // The flag wins over kind; kinds 2 and 3 overwrite counter 3 rather than incrementing it, and
    // any other kind changes nothing.
    if (flag)
        ++Counter2;
    else if (kind == 1)
        ++Counter3;
    else if (kind == 2)
        Counter3 = Counter4 + 1; // counter 3 again, taken from 4 and 5: CounterCheckA
    else if (kind == 3)          // goes to the server, which reckons the counters so
        Counter3 = Counter5 + 1;
}

std::uint8_t TReklama::CounterCheckA() const
{
    const std::uint32_t sum = Counter2 + Counter3 + Counter4 + Counter5;
    // The result lies in 20..146: a sum of 100 gives 100 / 16 = 6, then 6 % 127 + 20 = 26.
    return static_cast<std::uint8_t>(sum / 16 % 127 + 20);
}

std::int32_t TReklama::CounterCheckB() const
{
    using mq::Add32;
    using mq::Mul32;
    const std::int32_t v =
        Add32(Mul32(Mul32(Add32(static_cast<std::int32_t>(Counter9), 5), Add32(static_cast<std::int32_t>(Counter7), 4)),
                    static_cast<std::int32_t>(GradeSum2)),
              2);
    // A zero Counter9 and Counter7 and GradeSum2 of 3 give 5 * 4 * 3 + 2 = 62; a negative v gives
    // a negative remainder.
    return v % 127;
}

void TReklama::TrimLongText()
{
    // A log of 9500 characters keeps its first 1500 (9500 % 8000); one of exactly 16000 keeps
    // none.
    if (GradeLog.size() > kTrimLength)
        GradeLog.truncate(GradeLog.size() % kTrimLength);
}

// ---------------------------------------------------------------- ads and polls

void TReklama::ResetAds()
{
    // Counter10 counts the resets; both lists and all four cursors start over.
    ++Counter10;
    Ads.clear();
    Polls.clear();
    ResetAdCursors();
    ResetPollCursors();
}

void TReklama::CountAds(int& answered, int& pending, int& free) const { CountItems(Ads, answered, pending, free); }
void TReklama::CountPolls(int& answered, int& pending, int& free) const { CountItems(Polls, answered, pending, free); }

bool TReklama::HasPendingAd() const
{
    return std::any_of(Ads.begin(), Ads.end(), [](const rReklamaVSouboru& r) { return r.DayAnswered == 0; });
}

void TReklama::ResetAdCursors() { answeredAdCursor_ = pendingAdCursor_ = 0; }
void TReklama::ResetPollCursors() { answeredPollCursor_ = pendingPollCursor_ = 0; }

bool TReklama::NextAnsweredAd(rReklamaVSouboru& record)
{
    if (!NextItem(Ads, answeredAdCursor_, true, record))
        return false;
    AdTimeStamp = record.Id;
    return true;
}

bool TReklama::NextAnsweredPoll(rReklamaVSouboru& record)
{
    if (!NextItem(Polls, answeredPollCursor_, true, record))
        return false;
    PollTimeStamp = record.Id;
    return true;
}

bool TReklama::NextPendingAd(rReklamaVSouboru& record) { return NextItem(Ads, pendingAdCursor_, false, record); }
bool TReklama::NextPendingPoll(rReklamaVSouboru& record) { return NextItem(Polls, pendingPollCursor_, false, record); }

void TReklama::PurgeAds()
{
    Purge(Ads, AdTimeStamp);
    ResetAdCursors();
}

void TReklama::PurgePolls()
{
    Purge(Polls, PollTimeStamp);
    ResetPollCursors();
}

void TReklama::AddAd(const rReklamaVSouboru& record) { Ads.push_back(Unanswered(record)); }
void TReklama::AddPoll(const rReklamaVSouboru& record) { Polls.push_back(Unanswered(record)); }

void TReklama::AnswerPoll(std::uint8_t answer, std::uint8_t choice, std::int32_t value)
{
    // SelectedIsPoll chooses the list SelectedIndex points into; the default -1, or any index
    // outside the list, answers nothing.
    auto& items = SelectedIsPoll ? Polls : Ads;
    if (SelectedIndex < 0 || SelectedIndex >= static_cast<int>(items.size()))
        return;
    rReklamaVSouboru& r = items[static_cast<std::size_t>(SelectedIndex)];
    r.Answer = answer;
    r.Choice = choice;
    r.AnswerValue = value;
    // A non-zero DayAnswered is what moves the item to the answered side for CountItems, NextItem
    // and Purge.
    r.DayAnswered = mq::Today();
}

// ---------------------------------------------------------------- synced names

bool TReklama::WasSyncedBefore(const QString& name) const { return SyncedNames.contains(name, Qt::CaseSensitive); }
// Duplicates are kept; WasSyncedBefore sees these names only after CommitSyncedNames copies the
// whole list over SyncedNames.
void TReklama::AddSyncedName(const QString& name) { PendingSyncedNames.append(name); }
void TReklama::ClearSyncedNames() { PendingSyncedNames.clear(); }
void TReklama::CommitSyncedNames() { SyncedNames = PendingSyncedNames; }
