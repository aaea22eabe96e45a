#include "store/UReklama.h"

#include "common/Arith.h"
#include "common/Days.h"
#include "common/Exceptions.h"
#include "common/FileIo.h"
#include "common/LeFields.h"
#include "common/Paths.h"
#include "common/Random.h"
#include "store/lzrwLib.h"
#include "store/uloc.h"

#include <algorithm>

TReklama* Reklama = nullptr;

namespace {

const QString kReklamaFile = QStringLiteral("reklama.ini");
const QString kSyncFile = QStringLiteral("synchronization.dat");
const QString kCrashMarkerFile = QStringLiteral("error.ini");

constexpr std::int32_t kLoading = 10109001;
constexpr std::uint32_t kSentinel1 = 0x42F69715;
constexpr std::uint32_t kSentinel2 = 0x0141AF80;
constexpr std::uint32_t kSentinel3 = 0x5BFC1A80;
constexpr std::uint32_t kSentinel4 = 0x42E3EC65;
constexpr int kTrimLength = 8000;
constexpr int kClearLength = 9010;
constexpr int kMaxOptions = 7;

// Blocks are at most the writer's output buffer.
constexpr int kBlockSize = 4096;

std::uint8_t Bit(std::uint8_t flag) { return flag == 1 ? 1 : 0; }
std::uint8_t Inverted(std::uint8_t flag) { return flag == 1 ? 0 : 1; }

// The loader keeps at most max - 1 units of a text (the last place holds the
// terminator); a longer text is written cut to that, so that it loads back as saved.
void WriteText(LZRW1UniComp& w, const QString& text, int max)
{
    w.WriteWideZ(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<int>(std::min<qsizetype>(text.size(), max - 1)));
}

// A list is written with no more entries than the loader accepts.
template <class List> std::uint32_t CountToWrite(const List& list, std::uint32_t limit)
{
    return static_cast<std::uint32_t>(std::min<std::size_t>(static_cast<std::size_t>(list.size()), limit));
}

void WriteRecord(LZRW1UniComp& w, const rReklamaVSouboru& r)
{
    const int k = std::min<int>(r.OptionCount, kMaxOptions);
    w.WriteInt64(r.Id);
    w.WriteDWord(static_cast<std::uint32_t>(r.DayAnswered));
    w.WriteDWord(static_cast<std::uint32_t>(r.Value32));
    w.WriteDWord(static_cast<std::uint32_t>(r.AnswerValue));
    w.WriteByte(r.Answer);
    w.WriteByte(r.Choice);
    w.WriteByte(r.Further);
    w.WriteByte(static_cast<std::uint8_t>(k));
    for (const QString& t : r.Texts)
        WriteText(w, t, TReklama::kMaxTextUnits);
    for (int i = 0; i < k; ++i)
        WriteText(w, r.Options[static_cast<std::size_t>(i)], TReklama::kMaxTextUnits);
}

void ReadRecord(LZRW1UniDeComp& r, rReklamaVSouboru& rec)
{
    rec.Id = r.ReadInt64();
    rec.DayAnswered = static_cast<std::int32_t>(r.ReadDWord());
    rec.Value32 = static_cast<std::int32_t>(r.ReadDWord());
    rec.AnswerValue = static_cast<std::int32_t>(r.ReadDWord());
    rec.Answer = r.ReadByte();
    rec.Choice = r.ReadByte();
    rec.Further = r.ReadByte();
    const int k = r.ReadByte();
    for (QString& t : rec.Texts)
        t = r.ReadWideZ(TReklama::kMaxTextUnits);
    // A record has room for seven options; more are read past, so the stream stays in step.
    for (int i = 0; i < k; ++i) {
        QString option = r.ReadWideZ(TReklama::kMaxTextUnits);
        if (i < kMaxOptions)
            rec.Options[static_cast<std::size_t>(i)] = std::move(option);
    }
    rec.OptionCount = static_cast<std::uint8_t>(std::min(k, kMaxOptions));
}

// Reads a count and checks it against its limit before anything is sized by it.
bool ReadCount(LZRW1UniDeComp& r, std::uint32_t limit, std::uint32_t& count)
{
    count = r.ReadDWord();
    return !r.InputEnded() && count <= limit;
}

void CountItems(const std::vector<rReklamaVSouboru>& items, int& answered, int& pending, int& free)
{
    answered = static_cast<int>(std::count_if(items.begin(), items.end(), [](const auto& r) { return r.DayAnswered != 0; }));
    pending = static_cast<int>(items.size()) - answered;
    free = std::max(0, TReklama::kMaxPending - pending);
}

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

void Purge(std::vector<rReklamaVSouboru>& items, std::int64_t stamp)
{
    std::erase_if(items, [stamp](const rReklamaVSouboru& r) { return r.DayAnswered != 0 || r.Id <= stamp; });
}

rReklamaVSouboru Unanswered(const rReklamaVSouboru& record)
{
    rReklamaVSouboru r = record;
    r.DayAnswered = 0;
    r.AnswerValue = 0;
    r.Answer = 0;
    r.Choice = 0;
    r.OptionCount = static_cast<std::uint8_t>(std::min<int>(r.OptionCount, kMaxOptions));
    return r;
}

QByteArray Int32File(std::int32_t value) { return mq::LeWriter().i32(value).take(); }

} // namespace

TReklama::TReklama(const QString& dataFolder) : DataFolder(dataFolder) {}

// ---------------------------------------------------------------- files

// Each block: its length to reklama.ini, then its bytes alternately, even ones
// inverted to reklama.ini and odd ones with their high nibble flipped to
// synchronization.dat.
void TReklama::WriteBlock(const std::uint8_t* block, int count)
{
    if (count <= 0)
        return;
    outReklama_->append(Int32File(count));
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0)
            outReklama_->append(static_cast<char>(255 - block[i]));
        else
            outSync_->append(static_cast<char>(block[i] ^ 0xF0));
    }
}

// Rebuilds the next block. A length beyond what the files hold is a short file.
int TReklama::ReadBlock(const std::uint8_t*& block)
{
    if (inReklamaAt_ >= inReklama_->size())
        return 0;
    mq::LeReader lengthField(inReklama_->constData() + inReklamaAt_, inReklama_->size() - inReklamaAt_);
    const std::int32_t n = lengthField.i32();
    const qsizetype even = (qsizetype{n} + 1) / 2;
    const qsizetype odd = qsizetype{n} / 2;
    if (n <= 0 || n > kBlockSize || inReklama_->size() - inReklamaAt_ - 4 < even || inSync_->size() - inSyncAt_ < odd)
        throw EReadPastEnd();
    inReklamaAt_ += 4;
    block_.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (i % 2 == 0)
            block_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(255 - static_cast<std::uint8_t>(inReklama_->at(inReklamaAt_++)));
        else
            block_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(inSync_->at(inSyncAt_++)) ^ 0xF0);
    }
    block = block_.data();
    return n;
}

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
    reklama.clear();
    synchronization.clear();
    outReklama_ = &reklama;
    outSync_ = &synchronization;
    LZRW1UniComp w;
    w.SetBuffer(kBlockSize, this);
    w.SetOutputProc([](const std::uint8_t* b, int n, void* self) { static_cast<TReklama*>(self)->WriteBlock(b, n); });

    // Whatever is saved must load back: every count and text keeps to the
    // loader's limits.
    const std::uint32_t ads = CountToWrite(Ads, kMaxItems);
    const std::uint32_t polls = CountToWrite(Polls, kMaxItems);
    const std::uint32_t numbers = CountToWrite(NumberList, kMaxNumbers);
    const std::uint32_t names = CountToWrite(SyncedNames, kMaxSyncedNames);
    w.WriteDWord(ads);
    w.WriteDWord(polls);
    w.WriteByte(Inverted(AdsEnabled));
    w.WriteByte(FlagB);
    WriteText(w, Text1, kMaxTextUnits);
    WriteText(w, Text2, kMaxTextUnits);
    WriteText(w, Text3, kMaxTextUnits);
    w.WriteByte(Inverted(WelcomeBoard));
    w.WriteByte(AdFrequency);
    w.WriteDWord(static_cast<std::uint32_t>(RunCounter));
    w.WriteInt64(AdTimeStamp);
    w.WriteInt64(PollTimeStamp);
    w.WriteInt64(ServerStamp);
    w.WriteDWord(kSentinel1);
    w.WriteDWord(numbers);
    for (std::uint32_t i = 0; i < numbers; ++i)
        w.WriteDWord(NumberList[i]);
    for (std::uint32_t v : {CatalogueLeft, CatalogueTop, CatalogueHeight, CatalogueWidth})
        w.WriteDWord(v);
    for (std::uint32_t v : {Value3, Value2, Value1})
        w.WriteDWord(v);
    for (std::uint32_t v : {Counter1, Counter2, Counter3, Counter4, Counter5})
        w.WriteDWord(v);
    w.WriteDWord(kSentinel2);
    for (std::uint32_t v : {Counter6, Counter7, Counter8, Counter9, Counter10})
        w.WriteDWord(v);
    w.WriteDWord(ByteC);
    WriteText(w, Text0, kMaxTextUnits);
    w.WriteByte(Bit(FlagA));
    w.WriteByte(Bit(PictureBoard1));
    w.WriteByte(Bit(PictureBoard2));
    CheckValue = ComputeCheckValue();
    w.WriteInt64(CheckValue);
    w.WriteDWord(names);
    for (std::uint32_t i = 0; i < names; ++i)
        WriteText(w, SyncedNames[static_cast<qsizetype>(i)], kMaxTextUnits);
    for (std::uint32_t i = 0; i < ads; ++i)
        WriteRecord(w, Ads[i]);
    if (GradeLog.size() > kClearLength)
        GradeLog.clear();
    WriteText(w, GradeLog, kMaxGradeLogUnits);
    for (std::uint32_t i = 0; i < polls; ++i)
        WriteRecord(w, Polls[i]);
    for (std::uint32_t v : {GradeSum1, GradeSum2, GradeSum3})
        w.WriteDWord(v);
    w.WriteDWord(kSentinel3);
    w.WriteDWord(kSentinel4);
    w.Flush();

    // Random pairs after the stream make the second file's length say nothing.
    const int pairs = mq::Random(500) + 360;
    for (int i = 0; i < pairs; ++i) {
        const int a = mq::Random(255);
        const int b = mq::Random(20) + 60;
        synchronization.append(static_cast<char>(a));
        synchronization.append(static_cast<char>(b));
    }
    w.Flush();
    outReklama_ = outSync_ = nullptr;
}

bool TReklama::Load()
{
    const QByteArray reklama = mq::ReadWholeFile(mq::ResolvePath(kReklamaFile));
    const QByteArray sync = mq::ReadWholeFile(mq::ResolvePath(kSyncFile));
    // The crash marker says a load was under way, should it never come back.
    mq::WriteFileAtomic(mq::ResolvePath(kCrashMarkerFile), Int32File(kLoading));
    const bool loaded = LoadFrom(reklama, sync);
    mq::WriteFileAtomic(mq::ResolvePath(kCrashMarkerFile), Int32File(0));
    return loaded;
}

bool TReklama::LoadFrom(const QByteArray& reklama, const QByteArray& synchronization)
{
    inReklama_ = &reklama;
    inSync_ = &synchronization;
    inReklamaAt_ = inSyncAt_ = 0;
    struct Detach {
        TReklama* self;
        ~Detach() { self->inReklama_ = self->inSync_ = nullptr; }
    } detach{this};
    LZRW1UniDeComp r;
    r.SetUserData(this);
    r.SetInputProc([](const std::uint8_t*& b, void* self) { return static_cast<TReklama*>(self)->ReadBlock(b); });

    bool ok = true;
    std::uint32_t adCount = 0;
    std::uint32_t pollCount = 0;
    if (!ReadCount(r, kMaxItems, adCount) || !ReadCount(r, kMaxItems, pollCount))
        return false;
    AdsEnabled = r.ReadByte() == 0 ? 1 : 0;
    FlagB = r.ReadByte();
    Text1 = r.ReadWideZ(kMaxTextUnits);
    Text2 = r.ReadWideZ(kMaxTextUnits);
    Text3 = r.ReadWideZ(kMaxTextUnits);
    WelcomeBoard = r.ReadByte() == 0 ? 1 : 0;
    AdFrequency = r.ReadByte();
    RunCounter = static_cast<std::int32_t>(r.ReadDWord());
    AdTimeStamp = r.ReadInt64();
    PollTimeStamp = r.ReadInt64();
    ServerStamp = r.ReadInt64();
    ok &= r.ReadDWord() == kSentinel1;
    std::uint32_t numbers = 0;
    if (!ReadCount(r, kMaxNumbers, numbers))
        return false;
    NumberList.clear();
    for (std::uint32_t i = 0; i < numbers && !r.InputEnded(); ++i)
        NumberList.push_back(r.ReadDWord());
    if (RunCounter > 1000)
        WelcomeBoard = 0;
    for (std::uint32_t* v : {&CatalogueLeft, &CatalogueTop, &CatalogueHeight, &CatalogueWidth, &Value3, &Value2, &Value1,
                             &Counter1, &Counter2, &Counter3, &Counter4, &Counter5})
        *v = r.ReadDWord();
    ok &= r.ReadDWord() == kSentinel2;
    for (std::uint32_t* v : {&Counter6, &Counter7, &Counter8, &Counter9, &Counter10})
        *v = r.ReadDWord();
    ByteC = static_cast<std::uint8_t>(r.ReadDWord());
    Text0 = r.ReadWideZ(kMaxTextUnits);
    FlagA = r.ReadByte();
    PictureBoard1 = r.ReadByte();
    PictureBoard2 = r.ReadByte();
    CheckValue = r.ReadInt64();
    std::uint32_t names = 0;
    if (!ReadCount(r, kMaxSyncedNames, names))
        return false;
    SyncedNames.clear();
    for (std::uint32_t i = 0; i < names && !r.InputEnded(); ++i)
        SyncedNames.append(r.ReadWideZ(kMaxTextUnits));
    Ads.assign(adCount, rReklamaVSouboru{});
    for (rReklamaVSouboru& rec : Ads)
        ReadRecord(r, rec);
    GradeLog = r.ReadWideZ(kMaxGradeLogUnits);
    Polls.assign(pollCount, rReklamaVSouboru{});
    for (rReklamaVSouboru& rec : Polls)
        ReadRecord(r, rec);
    for (std::uint32_t* v : {&GradeSum1, &GradeSum2, &GradeSum3})
        *v = r.ReadDWord();
    ok &= r.ReadDWord() == kSentinel3;
    ok &= r.ReadDWord() == kSentinel4;
    ResetAdCursors();
    ResetPollCursors();
    return ok && !r.InputEnded();
}

void TReklama::SetDefaults(int screenHeight)
{
    const QStringList pending = PendingSyncedNames;
    *this = TReklama(DataFolder);
    PendingSyncedNames = pending;
    for (const auto& texts : {std::array{UiTexts::ReklamaAd1Text1, UiTexts::ReklamaAd1Text2, UiTexts::ReklamaAd1Link},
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
    CatalogueHeight = static_cast<std::uint32_t>(screenHeight - 100);
    CatalogueWidth = 1024;
}

std::int64_t TReklama::ComputeCheckValue() const
{
    const std::int64_t b = ServerStamp % 32000 + (ServerStamp / 1000000000) % 16000;
    const std::int32_t v = mq::Mul32(mq::Mul32(mq::Add32(static_cast<std::int32_t>(Counter1), 1), mq::Wrap32(b)),
                                     mq::Add32(static_cast<std::int32_t>(Counter2), 1));
    return v;
}

// ---------------------------------------------------------------- counters

bool TReklama::ShowAdNow()
{
    RunCounter = std::max(RunCounter, 1);
    if (AdFrequency == 0)
        AdFrequency = 2;
    return RunCounter % (2 * AdFrequency) == 0 && AdsEnabled == 1;
}

void TReklama::CountRun() { RunCounter = mq::Add32(RunCounter, 1); }

void TReklama::CountUsage(int kind, bool flag)
{
    if (flag)
        ++Counter2;
    else if (kind == 1)
        ++Counter3;
    else if (kind == 2)
        ++Counter4;
    else if (kind == 3)
        ++Counter5;
}

std::uint8_t TReklama::CounterCheckA() const
{
    const std::uint32_t sum = Counter2 + Counter3 + Counter4 + Counter5;
    return static_cast<std::uint8_t>(sum / 16 % 127 + 20);
}

std::int32_t TReklama::CounterCheckB() const
{
    using mq::Add32;
    using mq::Mul32;
    const std::int32_t v = Add32(Mul32(Mul32(Add32(static_cast<std::int32_t>(Counter9), 5), Add32(static_cast<std::int32_t>(Counter7), 4)),
                                       static_cast<std::int32_t>(GradeSum2)),
                                 2);
    return v % 127;
}

void TReklama::TrimLongText()
{
    if (GradeLog.size() > kTrimLength)
        GradeLog.truncate(GradeLog.size() % kTrimLength);
}

// ---------------------------------------------------------------- ads and polls

void TReklama::ResetAds()
{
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
    auto& items = SelectedIsPoll ? Polls : Ads;
    if (SelectedIndex < 0 || SelectedIndex >= static_cast<int>(items.size()))
        return;
    rReklamaVSouboru& r = items[static_cast<std::size_t>(SelectedIndex)];
    r.Answer = answer;
    r.Choice = choice;
    r.AnswerValue = value;
    r.DayAnswered = mq::Today();
}

// ---------------------------------------------------------------- synced names

bool TReklama::WasSyncedBefore(const QString& name) const { return SyncedNames.contains(name, Qt::CaseSensitive); }
void TReklama::AddSyncedName(const QString& name) { PendingSyncedNames.append(name); }
void TReklama::ClearSyncedNames() { PendingSyncedNames.clear(); }
void TReklama::CommitSyncedNames() { SyncedNames = PendingSyncedNames; }
