#include "common/FileIo.h"

#include "common/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace mq {
namespace {

qint64 g_writeBudget = -1;

[[noreturn]] void Fail(const QString& what, const QString& path, const QString& reason)
{
    throw EInOutError(QStringLiteral("%1 %2: %3").arg(what, QDir::toNativeSeparators(path), reason));
}

} // namespace

void WriteFileAtomic(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        Fail(QStringLiteral("Cannot write file"), path, file.errorString());
    qint64 allowed = bytes.size();
    if (g_writeBudget >= 0) {
        allowed = std::min<qint64>(allowed, g_writeBudget);
        g_writeBudget -= allowed;
    }
    if (file.write(bytes.constData(), allowed) != allowed || allowed != bytes.size()) {
        file.cancelWriting();
        Fail(QStringLiteral("Cannot write file"), path, allowed != bytes.size() ? QStringLiteral("No space left on device") : file.errorString());
    }
    if (!file.commit())
        Fail(QStringLiteral("Cannot write file"), path, file.errorString());
}

QByteArray ReadWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("Cannot read file"), path, file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        Fail(QStringLiteral("Cannot read file"), path, file.errorString());
    return bytes;
}

void SetWriteFailureAfter(qint64 bytes) { g_writeBudget = bytes; }

} // namespace mq
