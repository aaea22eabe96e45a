/*
 * Tests TMSpeech: choosing an engine for a language index, speaking to a WAVE file or to a sample
 * sink, its error messages, and the per-language always-speak flags. Tests that need synthesiser
 * data are skipped when EnumeratorReady is false. Notices logs the AudioStart, AudioStop and
 * WordPosition signals as S, E and W in order of arrival, which lets a test check that they come
 * through the event loop after Speak returns.
 */
#include "common/LeFields.h"
#include "platform/MSpeech.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// What the component tells, in the order it arrives through the event loop.
struct Notices {
    explicit Notices(TMSpeech& speech)
    {
        // context is the receiver of each connection, so the lambdas, which capture this, are
        // disconnected when Notices is destroyed.
        QObject::connect(&speech, &TMSpeech::AudioStart, &context, [this] { log += 'S'; });
        QObject::connect(&speech, &TMSpeech::AudioStop, &context, [this] { log += 'E'; });
        QObject::connect(&speech, &TMSpeech::WordPosition, &context, [this](int p) {
            log += 'W';
            words.push_back(p);
        });
    }
    // Processes events until an AudioStop has been logged or ms runs out.
    void WaitForStop(int ms = 3000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!log.contains('E') && timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QObject context;
    QString log;
    std::vector<int> words;
};

// Makes a fresh component in the caller's holder and returns it, so a test can also destroy it at
// a chosen moment, as the device test does.
TMSpeech& SpeechOrSkip(std::unique_ptr<TMSpeech>& speech)
{
    speech = std::make_unique<TMSpeech>();
    return *speech;
}

TEST(MSpeech, FileOutputIsAWaveOfSpeechInEachLanguage)
{
    mqtest::TempWorkDir dir;
    std::unique_ptr<TMSpeech> holder;
    TMSpeech& speech = SpeechOrSkip(holder);
    if (!speech.EnumeratorReady())
        GTEST_SKIP() << "no speech synthesiser data";
    struct Case {
        std::int16_t language;
        const char* text;
    };
    // Each case is a language index with a text to speak in that language.
    for (const Case& c : {Case{0, "The cat sat on the mat."}, Case{2, "Bonjour tout le monde"},
                          Case{6, "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xd0\xbc\xd0\xb8\xd1\x80"},
                          Case{7, "Guten Morgen, wie geht es dir?"}}) {
        SCOPED_TRACE(c.language);
        QString engine;
        std::uint8_t notInstalled = 9;
        ASSERT_TRUE(speech.EngineForLanguage(c.language, engine, notInstalled));
        speech.SelectEngine(engine);
        // soFile sends the speech to FileName, not to the device.
        speech.Output = soFile;
        speech.FileName = dir.file(QStringLiteral("side%1.wav").arg(c.language));
        speech.SetText(QString::fromUtf8(c.text));
        // Connected only after Speak's setup, so the log holds only what this utterance reports.
        Notices notices(speech);
        speech.Speak();
        EXPECT_TRUE(notices.log.isEmpty()); // told through the event loop, never from inside Speak
        notices.WaitForStop();
        EXPECT_TRUE(notices.log.startsWith('S') && notices.log.endsWith('E')) << notices.log.toStdString();
        EXPECT_GE(notices.words.size(), 2u);
        // LastWordPosition agrees with the last position reported by signal.
        EXPECT_EQ(speech.LastWordPosition(), notices.words.back());

        // The file must have the 44-byte header of 16-bit mono PCM WAVE. The RIFF size is the file
        // size minus 8, the byte rate is rate × 2 and the block size is 2.
        const QByteArray wav = dir.read(QStringLiteral("side%1.wav").arg(c.language));
        ASSERT_GT(wav.size(), 44);
        mq::LeReader r(wav);
        EXPECT_EQ(r.bytes(4), QByteArray("RIFF"));
        EXPECT_EQ(r.u32(), std::uint32_t(wav.size() - 8));
        EXPECT_EQ(r.bytes(8), QByteArray("WAVEfmt "));
        EXPECT_EQ(r.u32(), 16u);
        EXPECT_EQ(r.u16(), 1); // PCM
        EXPECT_EQ(r.u16(), 1); // mono
        const std::uint32_t rate = r.u32();
        EXPECT_EQ(r.u32(), rate * 2);
        EXPECT_EQ(r.u16(), 2);
        EXPECT_EQ(r.u16(), 16);
        EXPECT_EQ(r.bytes(4), QByteArray("data"));
        const std::uint32_t size = r.u32();
        ASSERT_EQ(size, std::uint32_t(wav.size() - 44));
        // Counts samples with a magnitude above 1000. At a rate of 22050 there must be more than
        // 2205 of them.
        int loud = 0;
        while (!r.atEnd())
            loud += std::abs(int(r.i16())) > 1000;
        EXPECT_GT(loud, int(rate) / 10) << "at least a tenth of a second of sound";
    }
}

TEST(MSpeech, EnginesFollowTheLanguageTable)
{
    std::unique_ptr<TMSpeech> holder;
    TMSpeech& speech = SpeechOrSkip(holder);
    if (!speech.EnumeratorReady())
        GTEST_SKIP() << "no speech synthesiser data";
    struct Case {
        std::int16_t language;
        bool speakable;
        std::uint8_t notInstalled;
    };
    // Indexes 1, 3 and 10 have engines, while 5 and 8 are not in the language table and -1 and 101
    // are outside it. In each case notInstalled comes back 0.
    for (const Case& c : {Case{1, true, 0}, Case{3, true, 0}, Case{10, true, 0}, Case{5, false, 0}, Case{8, false, 0},
                          Case{-1, false, 0}, Case{101, false, 0}}) {
        // "stale" and 9 show that both outputs are overwritten, and that the engine is emptied
        // when no engine serves the language.
        QString engine = QStringLiteral("stale");
        std::uint8_t notInstalled = 9;
        EXPECT_EQ(speech.EngineForLanguage(c.language, engine, notInstalled), c.speakable) << c.language;
        EXPECT_EQ(notInstalled, c.notInstalled) << c.language;
        EXPECT_EQ(engine.isEmpty(), !c.speakable) << c.language;
        // HasLanguage is true for 0 to 10 except 5, 8 and 9.
        EXPECT_EQ(speech.HasLanguage(c.language),
                  c.language >= 0 && c.language <= 10 && c.language != 5 && c.language != 8 && c.language != 9)
            << c.language;
    }

    // English is the newer engine whatever other voices exist.
    QString engine;
    std::uint8_t notInstalled = 0;
    // Emptying the engine list stands for a system with no voices.
    speech.Engines().clear();
    EXPECT_TRUE(speech.EngineForLanguage(0, engine, notInstalled));
    EXPECT_EQ(engine, TMSpeech::VistaEngine);
    // A language of the table without a voice is "not installed".
    EXPECT_FALSE(speech.EngineForLanguage(6, engine, notInstalled));
    EXPECT_EQ(notInstalled, 1);
    // Refilling the list makes language 6 speakable again.
    speech.EnumerateEngines();
    EXPECT_TRUE(speech.EngineForLanguage(6, engine, notInstalled));
    EXPECT_EQ(speech.EngineNames().size(), speech.Engines().size());
}

TEST(MSpeech, ErrorsAreTheComponentsMessages)
{
    std::unique_ptr<TMSpeech> holder;
    TMSpeech& speech = SpeechOrSkip(holder);
    if (!speech.EnumeratorReady())
        GTEST_SKIP() << "no speech synthesiser data";
    speech.SetText(QStringLiteral("hello"));
    // Returns the component's error message, or an empty string if the action throws nothing.
    auto message = [&](auto action) {
        try {
            action();
        } catch (const EMSpeechException& e) {
            return e.message();
        }
        return QString();
    };
    // Speaking before any engine is selected is the first error checked.
    EXPECT_EQ(message([&] { speech.Speak(); }), QStringLiteral("Speech Engine not selected"));
    EXPECT_EQ(message([&] { speech.SelectEngine(QStringLiteral("No such voice")); }),
              QStringLiteral("Specified Speech Engine not found"));
    speech.SelectEngine(speech.EngineNames().first());
    speech.Output = soFile;
    // The folder does not exist, so the file cannot be opened.
    speech.FileName = QStringLiteral("/nonexistent-folder/side.wav");
    EXPECT_EQ(message([&] { speech.Speak(); }), QStringLiteral("Cannot open file"));
    // The test expects SomethingSpoken to be true even though the file could not be written.
    EXPECT_TRUE(speech.SomethingSpoken());
}

TEST(MSpeech, DeviceSamplesAndCuts)
{
    std::unique_ptr<TMSpeech> holder;
    TMSpeech& speech = SpeechOrSkip(holder);
    if (!speech.EnumeratorReady())
        GTEST_SKIP() << "no speech synthesiser data";
    // The sink receives the samples in blocks. Returning true asks for the next block.
    speech.SelectEngine(TMSpeech::VistaEngine);
    speech.SetText(QStringLiteral("A sentence long enough to come in several blocks of samples, and then some more."));
    int blocks = 0;
    long samples = 0;
    speech.SetDeviceSink([&](const std::int16_t*, int count) {
        ++blocks;
        samples += count;
        return true;
    });
    // More than two blocks for this sentence shows that the samples come in several pieces.
    speech.Speak();
    EXPECT_GT(blocks, 2);
    const long whole = samples;

    // The sink ends the utterance after its first block, as a cut does.
    blocks = 0;
    samples = 0;
    // Returning false stops the utterance after its first block, so fewer samples than the whole
    // arrive.
    speech.SetDeviceSink([&](const std::int16_t*, int count) {
        ++blocks;
        samples += count;
        return false;
    });
    speech.Speak();
    EXPECT_EQ(blocks, 1);
    EXPECT_LT(samples, whole);
}

TEST(MSpeech, SpeakingToTheDeviceNeverFailsLoudly)
{
    std::unique_ptr<TMSpeech> holder;
    TMSpeech& speech = SpeechOrSkip(holder);
    if (!speech.EnumeratorReady())
        GTEST_SKIP() << "no speech synthesiser data";
    QString engine;
    std::uint8_t notInstalled = 0;
    // Language 7 is the German of the earlier tests.
    ASSERT_TRUE(speech.EngineForLanguage(7, engine, notInstalled));
    speech.SelectEngine(engine);
    speech.SetText(QStringLiteral("Guten Tag"));
    // Each Speak to the device is expected to return without throwing, even when it cuts an
    // utterance still in progress.
    EXPECT_NO_THROW(speech.Speak());
    EXPECT_NO_THROW(speech.Speak()); // the second cuts the first
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    // Stop is called on a running or finished utterance, and the component is then destroyed, all
    // without an exception.
    speech.Stop();
    holder.reset(); // destroyed while the device may still be busy
}

// The flags are static, so every TMSpeech sees the same values, and the test clears flag 4 again
// at the end.
TEST(MSpeech, AlwaysSpeakFlagsPerLanguage)
{
    TMSpeech::SetAlwaysSpeak(4, 1);
    // Indexes outside 0..100 are ignored when set and read back as 0.
    TMSpeech::SetAlwaysSpeak(-1, 1);
    TMSpeech::SetAlwaysSpeak(101, 1);
    EXPECT_EQ(TMSpeech::AlwaysSpeak(4), 1);
    EXPECT_EQ(TMSpeech::AlwaysSpeak(-1), 0);
    EXPECT_EQ(TMSpeech::AlwaysSpeak(101), 0);
    {
        TMSpeech other; // a component made again keeps the user's choice
        EXPECT_EQ(other.AlwaysSpeak(4), 1);
    }
    TMSpeech::SetAlwaysSpeak(4, 0);
}

} // namespace
