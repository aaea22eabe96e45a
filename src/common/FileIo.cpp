#include "common/FileIo.h"

#include "common/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace mq {
namespace {

// What the failure injectors let through; negative: no limit.
qint64 g_writeBudget = -1;
qint64 g_readBudget = -1;

// Takes up to `wanted` bytes from the budget and says how many it gave.
qint64 Spend(qint64& budget, qint64 wanted)
{
    if (budget < 0)
        return wanted;
    const qint64 allowed = std::min(wanted, budget);
    budget -= allowed;
    return allowed;
}

[[noreturn]] void Fail(const QString& what, const QString& path, const QString& reason)
{
    throw EInOutError(QStringLiteral("%1 %2: %3").arg(what, QDir::toNativeSeparators(path), reason));
}

} // namespace

void WriteFileAtomic(const QString& path, const QByteArray& bytes, std::optional<QFileDevice::Permissions> permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        Fail(QStringLiteral("Cannot write file"), path, file.errorString());
    if (permissions && !file.setPermissions(*permissions)) {
        file.cancelWriting();
        Fail(QStringLiteral("Cannot write file"), path, file.errorString());
    }
    const qint64 allowed = Spend(g_writeBudget, bytes.size());
    if (file.write(bytes.constData(), allowed) != allowed || allowed != bytes.size()) {
        file.cancelWriting();
        Fail(QStringLiteral("Cannot write file"), path, allowed != bytes.size() ? QStringLiteral("No space left on device") : file.errorString());
    }
    if (!file.commit())
        Fail(QStringLiteral("Cannot write file"), path, file.errorString());
    // Checked once more on the final name: a file that others could read
    // cannot be taken back once it was.
    if (permissions && !QFile::setPermissions(path, *permissions))
        Fail(QStringLiteral("Cannot write file"), path, QStringLiteral("Cannot set the file's permissions"));
}

QByteArray ReadWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("Cannot read file"), path, file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        Fail(QStringLiteral("Cannot read file"), path, file.errorString());
    if (Spend(g_readBudget, bytes.size()) != bytes.size())
        Fail(QStringLiteral("Cannot read file"), path, QStringLiteral("Input/output error"));
    return bytes;
}

ScopedWriteFailure::ScopedWriteFailure(qint64 bytes) { g_writeBudget = std::max<qint64>(bytes, 0); }
ScopedWriteFailure::~ScopedWriteFailure() { g_writeBudget = -1; }

ScopedReadFailure::ScopedReadFailure(qint64 bytes) { g_readBudget = std::max<qint64>(bytes, 0); }
ScopedReadFailure::~ScopedReadFailure() { g_readBudget = -1; }

} // namespace mq
