/*
 * Implements TMSpeech on espeak-ng: the synthesiser runs synchronously on the calling thread and
 * hands samples to SynthCallback, which routes them through the thread-local current Utterance to
 * Deliver. For file output Deliver collects PCM that SpeakToFile wraps in a WAV header; for device
 * output it passes samples to sink_ when one is set, otherwise pushes them to SpeechPlayer, whose
 * own thread writes them to a pcaudiolib device. Start, word and stop notices are posted to the
 * object's thread as queued calls that set state and emit signals. Each new utterance cuts the
 * last by bumping the player's utterance number.
 */
#include "platform/MSpeech.h"

#include "common/LeFields.h"
#include "platform/Locales.h"

#include <QSaveFile>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <espeak-ng/speak_lib.h>
#include <mutex>
#include <pcaudiolib/audio.h>
#include <string>
#include <thread>
#include <vector>

TMSpeech* Speech = nullptr;

// EngineForLanguage offers this name for language 0 once the synthesiser initialised; SelectEngine
// recognises it by exact comparison, and Speak then uses the first enumerated voice of language
// 0's identifier.
const QString TMSpeech::VistaEngine = QStringLiteral("VISTA SPEECH ENGLISH 123456789");

namespace {

// Language index to language identifier; every other index has no voice.
constexpr std::array<std::uint16_t, TMSpeech::kLanguages> kLanguageIds = [] {
    // Value-initialised, so unset indexes hold 0, no voice.
    std::array<std::uint16_t, TMSpeech::kLanguages> ids{};
    ids[0] = 0x0809;
    ids[1] = 0x040A;
    ids[2] = 0x040C;
    ids[3] = 0x0416;
    ids[4] = 0x0410;
    ids[6] = 0x0419;
    ids[7] = 0x0407;
    ids[10] = 0x0413;
    return ids;
}();

// File-scope, so the flags are shared by every TMSpeech instance.
std::array<std::uint8_t, TMSpeech::kLanguages> alwaysSpeak{};

// Samples of 20 ms: how long the device may go on after a cut.
constexpr int kSlice = 441;

int SynthCallback(short* wav, int count, espeak_EVENT* events);

// The synthesiser is one per process. It runs in its synchronous mode on the
// GUI thread and hands its samples to us; we play them or write them.
int SampleRate()
{
    // Initialised once; a failure result is cached too, so later calls never retry.
    // espeakINITIALIZE_DONT_EXIT keeps a failed start from ending the process, and termination is
    // registered only on success.
    static const int rate = [] {
        const int r = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 50, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (r > 0)
            std::atexit([] { espeak_Terminate(); });
        return r;
    }();
    return rate;
}

} // namespace

// Where the samples of the utterance being synthesised go.
struct TMSpeech::Utterance {
    TMSpeech* owner = nullptr;
    bool toFile = false;
    QByteArray pcm;         // file output
    std::vector<int> words; // word positions not yet handed on with samples
    // Set by file output so that the start notice is posted once.
    bool started = false;
    bool cut = false;
};

namespace {

// Thread-local so the callback finds the utterance of the thread inside Synthesize; outside that
// call it stays null and the callback does nothing.
thread_local TMSpeech::Utterance* current = nullptr;

} // namespace

// Plays utterances on the sound device from a thread of its own, so that the
// GUI goes on while a side is spoken. Every device call is made on that thread.
class SpeechPlayer {
public:
    // thread_ is declared last, so the thread starts only after the mutex, queue and counter are
    // constructed.
    SpeechPlayer(TMSpeech* owner, int rate) : owner_(owner), rate_(rate), thread_([this] { Run(); }) {}

    ~SpeechPlayer()
    {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
            // The bump makes Run see a changed utterance and post a stop for anything playing
            // before it returns; the device is closed only after the join.
            ++utterance_;
        }
        ready_.notify_one();
        thread_.join();
        if (device_) {
            audio_object_close(device_);
            audio_object_destroy(device_);
        }
    }

    // A new utterance cuts what is still playing.
    void Begin()
    {
        std::lock_guard lock(mutex_);
        // Begin does not wake the thread: a Write in progress notices the new number between
        // slices, and the cut utterance's stop is posted when the next item arrives.
        ++utterance_;
        queue_.clear();
    }

    void Cut() { Begin(); }

    void Push(std::vector<std::int16_t> samples, std::vector<int> words, bool end)
    {
        {
            std::lock_guard lock(mutex_);
            // Items carry the number current at push time; Run drops any whose number is stale.
            queue_.push_back(Item{std::move(samples), std::move(words), end, utterance_});
        }
        ready_.notify_one();
    }

private:
    struct Item {
        std::vector<std::int16_t> samples;
        std::vector<int> words;
        bool end = false;
        std::uint64_t utterance = 0;
    };

    void Run()
    {
        // 0 means nothing is playing.
        std::uint64_t playing = 0; // the utterance whose start was told
        bool failed = false;
        std::uint64_t failedUtterance = 0;
        for (;;) {
            Item item;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return quit_ || !queue_.empty(); });
                // Checked before quit, so shutdown still posts the stop of an utterance it cuts
                // off.
                if (playing && playing != utterance_) {
                    FinishCut(playing);
                    playing = 0;
                }
                if (quit_)
                    return;
                item = std::move(queue_.front());
                queue_.pop_front();
                if (item.utterance != utterance_)
                    continue;
            }
            // After a failure the rest of that utterance is skipped; the next utterance tries the
            // device again.
            if (failed && failedUtterance == item.utterance)
                continue;
            if (playing != item.utterance) {
                if (!Open()) {
                    failed = true; // no sound device: this utterance stays silent
                    failedUtterance = item.utterance;
                    continue;
                }
                playing = item.utterance;
                // The start notice is posted when the first item is about to play, not when
                // synthesis begins.
                owner_->PostStart();
            }
            // Word notices go out before their samples are written, so they run slightly ahead of
            // the sound.
            for (int position : item.words)
                owner_->PostWord(position);
            if (!Write(item)) {
                failed = true;
                failedUtterance = item.utterance;
                FinishCut(playing);
                playing = 0;
                continue;
            }
            // The end item has no samples; draining waits for the device to finish before the stop
            // is posted.
            if (item.end) {
                audio_object_drain(device_);
                owner_->PostStop();
                playing = 0;
            }
        }
    }

    bool Open()
    {
        if (device_)
            return true;
        // One device per player, opened on the first item, kept across utterances and created anew
        // after a write failure.
        device_ = create_audio_device_object(nullptr, "Memoquill", "Speech");
        if (!device_)
            return false;
        // Mono signed 16-bit little-endian samples at the synthesiser's rate.
        if (audio_object_open(device_, AUDIO_OBJECT_FORMAT_S16LE, std::uint32_t(rate_), 1) != 0) {
            audio_object_destroy(device_);
            device_ = nullptr;
            return false;
        }
        return true;
    }

    // Writes in short slices and stops between two of them when cut.
    bool Write(const Item& item)
    {
        for (size_t at = 0; at < item.samples.size(); at += kSlice) {
            // Checking before each slice bounds what a cut still plays to one slice; a cut returns
            // true so it is not taken for a failure.
            if (item.utterance != Utterance())
                return true;
            const size_t n = std::min<size_t>(kSlice, item.samples.size() - at);
            if (audio_object_write(device_, item.samples.data() + at, n * sizeof(std::int16_t)) != 0) {
                audio_object_close(device_);
                audio_object_destroy(device_);
                device_ = nullptr;
                return false;
            }
        }
        return true;
    }

    void FinishCut(std::uint64_t)
    {
        // Discards audio the device still buffers before the stop is posted.
        if (device_)
            audio_object_flush(device_);
        owner_->PostStop();
    }

    std::uint64_t Utterance()
    {
        std::lock_guard lock(mutex_);
        return utterance_;
    }

    TMSpeech* owner_;
    const int rate_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Item> queue_;
    std::uint64_t utterance_ = 0;
    bool quit_ = false;
    audio_object* device_ = nullptr;
    std::thread thread_;
};

namespace {

int SynthCallback(short* wav, int count, espeak_EVENT* events)
{
    TMSpeech::Utterance* u = current;
    if (!u)
        return 0;
    // Word events come in the same call as the samples that follow them; text_position is 1-based,
    // made 0-based and held at 0.
    for (espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        if (e->type == espeakEVENT_WORD)
            u->words.push_back(e->text_position > 0 ? e->text_position - 1 : 0);
    }
    // A call without samples marks the end of synthesis or carries only events; returning 0 lets
    // synthesis go on, 1 aborts it.
    if (!wav || count <= 0)
        return u->cut ? 1 : 0;
    // A false from Deliver, which only a sink can give, aborts synthesis.
    return u->owner->Deliver(*u, reinterpret_cast<const std::int16_t*>(wav), count) ? 0 : 1;
}

} // namespace

TMSpeech::TMSpeech(QObject* owner) : QObject(owner) {}

void TMSpeech::Ready() const
{
    // The flags set below must be mutable, as Ready is const; only EnumerateEngines repeats the
    // enumeration.
    if (ready_)
        return;
    sapi5Available_ = SampleRate() > 0;
    Enumerate();
}

TMSpeech::~TMSpeech()
{
    player_.reset(); // before the object: the player tells it of its audio
}

void TMSpeech::EnumerateEngines()
{
    sapi5Available_ = SampleRate() > 0;
    Enumerate();
}

void TMSpeech::Enumerate() const
{
    ready_ = true;
    // Both lists are cleared, so a repeat replaces rather than appends, and they stay
    // index-aligned for SelectEngine.
    engines_.clear();
    engineNames_.clear();
    enumeratorReady_ = SampleRate() > 0;
    if (!enumeratorReady_)
        return;
    for (const espeak_VOICE** v = espeak_ListVoices(nullptr); v && *v; ++v) {
        const espeak_VOICE& voice = **v;
        // The languages are pairs of a priority byte and a tag; the first is the voice's own.
        const QString tag =
            voice.languages && voice.languages[0] ? QString::fromLatin1(voice.languages + 1) : QString();
        const std::uint16_t langId = mq::LangIdOfVoiceLanguage(tag);
        // Voices without a tag, a known language, a name or an identifier are skipped.
        if (langId == 0 || !voice.name || !voice.identifier)
            continue;
        TSpeechEngine engine;
        engine.ModeName = QString::fromUtf8(voice.name);
        engine.LanguageId = langId;
        engine.Voice = QString::fromLatin1(voice.identifier);
        // espeak-ng's gender codes: 1 male, 2 female, anything else neutral.
        engine.Gender = voice.gender == 1 ? QStringLiteral("MALE")
            : voice.gender == 2           ? QStringLiteral("FEMALE")
                                          : QStringLiteral("NEUTRAL");
        engines_.append(engine);
        engineNames_.append(engine.ModeName);
    }
}

std::uint16_t TMSpeech::LanguageId(int language)
{
    // Out-of-range and unset indexes both give 0.
    return language >= 0 && language < kLanguages ? kLanguageIds[size_t(language)] : 0;
}

bool TMSpeech::HasLanguage(int language) const { return LanguageId(language) != 0; }

bool TMSpeech::EngineForLanguage(std::int16_t language, QString& engineName, std::uint8_t& notInstalled) const
{
    Ready();
    // This branch leaves notInstalled as the caller had it.
    if (sapi5Available_ && language == 0) {
        engineName = VistaEngine;
        return true;
    }
    engineName.clear();
    notInstalled = 0;
    const std::uint16_t langId = LanguageId(language);
    if (langId == 0)
        return false;
    for (const TSpeechEngine& engine : engines_) {
        if (engine.LanguageId == langId) {
            engineName = engine.ModeName;
            return true;
        }
    }
    // 1 means the language has an identifier but no enumerated voice; a language without an
    // identifier returns false with 0.
    notInstalled = 1;
    return false;
}

void TMSpeech::SelectEngine(const QString& name)
{
    // Needs no enumeration and keeps any earlier engine selection.
    if (name == VistaEngine) {
        sapi5Selected_ = true;
        return;
    }
    // Cleared before the checks, so a failing call still drops the VistaEngine choice.
    sapi5Selected_ = false;
    Ready();
    if (!enumeratorReady_)
        throw EMSpeechException(QStringLiteral("Speech Engine not initialized"));
    const int at = engineNames_.indexOf(name);
    if (at < 0 || at >= engines_.size())
        throw EMSpeechException(QStringLiteral("Specified Speech Engine not found"));
    engineSelected_ = true;
    // A copy: a later enumeration does not change the selected voice.
    modeInfo_ = engines_.at(at);
}

std::uint8_t TMSpeech::AlwaysSpeak(int language)
{
    return language >= 0 && language < kLanguages ? alwaysSpeak[size_t(language)] : 0;
}

void TMSpeech::SetAlwaysSpeak(int language, std::uint8_t flag)
{
    if (language >= 0 && language < kLanguages)
        alwaysSpeak[size_t(language)] = flag;
}

void TMSpeech::SetText(const QString& text) { text_ = text.split(QLatin1Char('\n')); }

QString TMSpeech::VersionName() const
{
    return QStringLiteral("TMSpeech 2.0 (espeak-ng %1)").arg(QString::fromLatin1(espeak_Info(nullptr)));
}

void TMSpeech::Speak()
{
    somethingSpoken_ = true;
    Stop(); // purge: a new side is never queued behind the last one
    Ready();
    QString voice;
    if (sapi5Selected_) {
        if (!sapi5Available_)
            throw EMSpeechException(QStringLiteral("Speech Engine not initialized"));
        // Used when no enumerated voice has language 0's identifier.
        voice = QStringLiteral("gmw/en");
        for (const TSpeechEngine& engine : engines_) {
            if (engine.LanguageId == kLanguageIds[0]) {
                voice = engine.Voice;
                break;
            }
        }
    } else {
        if (!enumeratorReady_)
            throw EMSpeechException(QStringLiteral("Speech Engine not initialized"));
        if (!engineSelected_)
            throw EMSpeechException(QStringLiteral("Speech Engine not selected"));
        voice = modeInfo_.Voice;
    }
    // speaking_ becomes true only when the queued start notice runs.
    speaking_ = false;
    if (Output == soFile)
        SpeakToFile(voice, Text());
    else
        SpeakToDevice(voice, Text());
}

void TMSpeech::Stop()
{
    if (player_)
        player_->Cut();
    speaking_ = false;
}

void TMSpeech::Synthesize(const QString& voice, const QString& text, Utterance& utterance)
{
    // Set by name on every call, as the synthesiser is shared by the whole process.
    espeak_SetVoiceByName(voice.toLatin1().constData());
    const std::wstring wide = text.toStdWString();
    espeak_SetSynthCallback(SynthCallback); // whoever else used the synthesiser, the samples are ours
    current = &utterance;
    // The size counts the terminator in bytes; POS_CHARACTER makes word positions count
    // characters. In synchronous mode the call returns only when synthesis has ended.
    espeak_Synth(wide.c_str(), (wide.size() + 1) * sizeof(wchar_t), 0, POS_CHARACTER, 0, espeakCHARS_WCHAR, nullptr,
                 nullptr);
    current = nullptr;
}

bool TMSpeech::Deliver(Utterance& u, const std::int16_t* samples, int count)
{
    std::vector<int> words;
    // Swapped out so that each position is handed on once, with the samples that follow it.
    words.swap(u.words);
    if (u.toFile) {
        if (!u.started)
            PostStart();
        u.started = true;
        for (int position : words)
            PostWord(position);
        // Two bytes per sample in host order; SpeakToFile converts them.
        u.pcm.append(reinterpret_cast<const char*>(samples), qsizetype(count) * 2);
        return true;
    }
    // A sink gets samples on the synthesising thread, with no start or word notices, and its false
    // stops synthesis.
    if (sink_)
        return sink_(samples, count);
    // Copied, since the synthesiser reuses its buffer.
    player_->Push(std::vector<std::int16_t>(samples, samples + count), std::move(words), false);
    return true;
}

void TMSpeech::SpeakToFile(const QString& voice, const QString& text)
{
    // QSaveFile writes to a temporary file and replaces FileName only on commit, so a failure
    // leaves the old file whole.
    QSaveFile file(FileName);
    if (FileName.isEmpty() || !file.open(QIODevice::WriteOnly))
        throw EMSpeechException(QStringLiteral("Cannot open file"));
    Utterance u;
    u.owner = this;
    u.toFile = true;
    Synthesize(voice, text, u);
    // Host byte order is not assumed: the samples go out little-endian one by one.
    mq::LeWriter wav(44 + u.pcm.size());
    const auto dataSize = std::uint32_t(u.pcm.size());
    const auto rate = std::uint32_t(SampleRate());
    // The RIFF size is the file size minus 8: one second at 22050 Hz has 44100 data bytes and a
    // RIFF size of 44136.
    wav.bytes("RIFF", 4).u32(36 + dataSize).bytes("WAVE", 4);
    // PCM format 1, one channel, byte rate of two bytes per sample, block align 2, 16 bits per
    // sample.
    wav.bytes("fmt ", 4).u32(16).u16(1).u16(1).u32(rate).u32(rate * 2).u16(2).u16(16);
    wav.bytes("data", 4).u32(dataSize);
    // The i + 1 bound would drop an odd trailing byte; Deliver appends whole samples only.
    for (qsizetype i = 0; i + 1 < u.pcm.size(); i += 2) {
        std::int16_t sample;
        memcpy(&sample, u.pcm.constData() + i, 2);
        wav.i16(sample);
    }
    if (file.write(wav.data()) != wav.size() || !file.commit())
        throw EInOutError(QStringLiteral("Cannot write ") + FileName);
    // The stop is posted only after a successful commit; a throw posts none.
    PostStop();
}

void TMSpeech::SpeakToDevice(const QString& voice, const QString& text)
{
    // The player is made once, and only when there is no sink.
    if (!sink_ && !player_)
        player_ = std::make_unique<SpeechPlayer>(this, SampleRate());
    if (player_)
        player_->Begin();
    Utterance u;
    u.owner = this;
    Synthesize(voice, text, u);
    if (!sink_)
        player_->Push({}, std::move(u.words), true);
}

void TMSpeech::PostStart()
{
    // Queued, so the signals always arrive on this object's thread, even when posted from the
    // player's thread.
    QMetaObject::invokeMethod(
        this,
        [this] {
            speaking_ = true;
            emit AudioStart();
        },
        Qt::QueuedConnection);
}

void TMSpeech::PostStop()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            speaking_ = false;
            emit AudioStop();
        },
        Qt::QueuedConnection);
}

void TMSpeech::PostWord(int position)
{
    QMetaObject::invokeMethod(
        this,
        [this, position] {
            lastWordPosition_ = position;
            emit WordPosition(position);
        },
        Qt::QueuedConnection);
}
