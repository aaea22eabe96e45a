#pragma once

#include "common/Exceptions.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <functional>
#include <memory>

// Speaks the text of a card side in that side's language. The engines are the
// voices of the speech synthesiser (espeak-ng) whose language has a language
// identifier in the program's table; the English voice stands for the "newer"
// engine, present whenever the synthesiser starts. Output goes to the sound
// device or to a WAV file. The audio notices (start, stop, word position) arrive
// on the GUI thread. Without a sound device, speaking to the device does nothing.

class EMSpeechException : public Exception {
public:
    using Exception::Exception;
};

enum TSpeechOutput : std::uint8_t { soFile = 0, soGeneral = 1 };

struct TSpeechEngine {
    QString ModeName;
    std::uint16_t LanguageId = 0;
    QString Voice;  // the synthesiser's voice file
    QString Gender; // "NEUTRAL", "FEMALE" or "MALE"
};

class SpeechPlayer;

class TMSpeech : public QObject {
    Q_OBJECT
public:
    // The name under which the newer engine (language index 0) is selected.
    static const QString VistaEngine;
    static constexpr int kLanguages = 101;

    explicit TMSpeech(QObject* owner = nullptr);
    ~TMSpeech() override;

    void EnumerateEngines();
    bool EngineForLanguage(std::int16_t language, QString& engineName, std::uint8_t& notInstalled) const;
    // EMSpeechException "Specified Speech Engine not found" / "Speech Engine not initialized".
    void SelectEngine(const QString& name);
    bool HasLanguage(int language) const;
    static std::uint16_t LanguageId(int language);

    // The always-speak flags outlive any one component: they are the user's
    // choice per language, read from and saved to "Keybords.key".
    static std::uint8_t AlwaysSpeak(int language);
    static void SetAlwaysSpeak(int language, std::uint8_t flag);

    void SetText(const QString& text);
    QString Text() const { return text_.join(QLatin1Char('\n')); }
    // Speaks the text; a running utterance is cut first. EMSpeechException
    // "Speech Engine not initialized", "Speech Engine not selected", "Cannot open file".
    void Speak();
    void Stop();

    TSpeechOutput Output = soGeneral;
    QString FileName; // for soFile

    const QStringList& EngineNames() const
    {
        Ready();
        return engineNames_;
    }
    QVector<TSpeechEngine>& Engines()
    {
        Ready();
        return engines_;
    }
    bool EnumeratorReady() const
    {
        Ready();
        return enumeratorReady_;
    }
    bool Sapi5Available() const
    {
        Ready();
        return sapi5Available_;
    }
    bool Sapi5Selected() const { return sapi5Selected_; }
    bool EngineSelected() const { return engineSelected_; }
    bool SomethingSpoken() const { return somethingSpoken_; }
    const TSpeechEngine& ModeInfo() const { return modeInfo_; }
    int LastWordPosition() const { return lastWordPosition_; }
    QString VersionName() const;

    // Tests and benchmarks: samples meant for the sound device go to `sink` on
    // the calling thread instead; returning false ends the utterance there.
    using SampleSink = std::function<bool(const std::int16_t* samples, int count)>;
    void SetDeviceSink(SampleSink sink) { sink_ = std::move(sink); }

    // The synthesiser's callback hands each block of samples of the utterance
    // being spoken here; false ends the utterance.
    struct Utterance;
    bool Deliver(Utterance& utterance, const std::int16_t* samples, int count);

signals:
    void AudioStart();
    void AudioStop();
    void WordPosition(int position);

private:
    friend class SpeechPlayer;
    void Synthesize(const QString& voice, const QString& text, Utterance& utterance);
    void SpeakToFile(const QString& voice, const QString& text);
    void SpeakToDevice(const QString& voice, const QString& text);
    void PostStart();
    void PostStop();
    void PostWord(int position);
    // The synthesiser is started and its voices listed when speech is first
    // asked for, not at every start of the program: listing the voices reads
    // a hundred files.
    void Ready() const;
    void Enumerate() const;

    mutable bool ready_ = false;
    mutable QStringList engineNames_;
    mutable QVector<TSpeechEngine> engines_;
    QStringList text_;
    TSpeechEngine modeInfo_;
    mutable bool enumeratorReady_ = false;
    bool engineSelected_ = false;
    mutable bool sapi5Available_ = false;
    bool sapi5Selected_ = false;
    bool somethingSpoken_ = false;
    bool speaking_ = false;
    int lastWordPosition_ = 0;
    SampleSink sink_;
    std::unique_ptr<SpeechPlayer> player_;
};

// The program's speech component; created and freed with the program-wide objects.
extern TMSpeech* Speech;
