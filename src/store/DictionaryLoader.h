#pragma once

#include "store/dicload.h"

#include <QObject>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>

// The two dictionaries of a language pair; either may be missing.
struct TDictionaryPair {
    std::unique_ptr<TDicLoad> Forward;
    std::unique_ptr<TDicLoad> Reverse;
};

// Reads a pair's dictionaries on a thread of its own, so that opening a
// database never waits for them: the worker fills dictionaries nobody else can
// see and, when both are read, hands them over on the thread this object lives
// on (the GUI thread). A load that is no longer wanted (another one started,
// the database closed) is told to stop and is never handed over.
class TDictionaryLoader : public QObject {
    Q_OBJECT

public:
    using Handover = std::function<void(TDictionaryPair)>;

    explicit TDictionaryLoader(QObject* parent = nullptr);
    // Stops the load under way and waits for its worker.
    ~TDictionaryLoader() override;
    TDictionaryLoader(const TDictionaryLoader&) = delete;
    TDictionaryLoader& operator=(const TDictionaryLoader&) = delete;

    // Reads the files; `done` gets what could be read: a missing, unreadable
    // or foreign file leaves its side empty.
    void Start(const TDictionaryFiles& files, Handover done);
    void Drop();
    bool Loading() const { return job_ != nullptr; }
    // Waits for the load under way and hands it over now, for a caller that
    // must have the dictionaries before it goes on.
    void Finish();

signals:
    // A load was handed over (its `done` has run).
    void HandedOver();

private:
    struct Job;
    void HandOver(const std::shared_ptr<Job>& job);

    std::shared_ptr<Job> job_;
    QThreadPool workers_;
};
