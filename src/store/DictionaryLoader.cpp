#include "store/DictionaryLoader.h"

#include <QCoreApplication>
#include <QRunnable>

#include <atomic>
#include <exception>

struct TDictionaryLoader::Job {
    TDictionaryFiles files;
    Handover done;
    std::atomic<bool> stop{false};
    TDictionaryPair loaded;
};

namespace {

// A dictionary that cannot be read is as good as none: the card search of the
// pop-up works without it.
std::unique_ptr<TDicLoad> Read(const QString& path, const std::atomic<bool>& stop)
{
    try {
        auto dictionary = std::make_unique<TDicLoad>();
        if (dictionary->LoadFromFile(path, &stop) >= 0)
            return dictionary;
    } catch (const std::exception&) {
    }
    return nullptr;
}

} // namespace

TDictionaryLoader::TDictionaryLoader(QObject* parent) : QObject(parent)
{
    // One worker: a dropped load stops within a few thousand entries, and the
    // next one must not read beside it and double the memory.
    workers_.setMaxThreadCount(1);
}

TDictionaryLoader::~TDictionaryLoader()
{
    Drop();
    workers_.waitForDone();
}

void TDictionaryLoader::Start(const TDictionaryFiles& files, Handover done)
{
    Drop();
    auto job = std::make_shared<Job>();
    job->files = files;
    job->done = std::move(done);
    job_ = job;
    workers_.start(QRunnable::create([this, job] {
        job->loaded.Forward = Read(job->files.Forward, job->stop);
        if (!job->stop)
            job->loaded.Reverse = Read(job->files.Reverse, job->stop);
        // The worker is waited for before this object goes, so `this` is alive.
        QMetaObject::invokeMethod(
            this, [this, job] { HandOver(job); }, Qt::QueuedConnection);
    }));
}

void TDictionaryLoader::Drop()
{
    if (job_)
        job_->stop = true;
    job_.reset();
}

void TDictionaryLoader::HandOver(const std::shared_ptr<Job>& job)
{
    if (job != job_)
        return;
    job_.reset();
    job->done(std::move(job->loaded));
    emit HandedOver();
}

void TDictionaryLoader::Finish()
{
    if (!job_)
        return;
    workers_.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}
