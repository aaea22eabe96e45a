// Unpacking a package that came from the phone: whatever the bytes, it must end
// with its files or its error, never crash or hang, and never write anything
// but database files into DATA/BackUpMobil/.
#include "common/Exceptions.h"
#include "common/Paths.h"
#include "store/UHardDiskSync.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir& WorkFolder()
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    mq::SetWorkDir(dir.path());
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QTemporaryDir& work = WorkFolder();
    THardDiskSync sync;
    sync.SetBuffer(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        sync.Unpack();
    } catch (const Exception&) {
    }

    static const QRegularExpression allowed(QStringLiteral("^DATA(/BackUpMobil(/[VN][0-9]{3}\\.(VCB|TRE))?)?$"));
    const QDir root(work.path());
    QDirIterator it(work.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = root.relativeFilePath(it.next());
        if (!allowed.match(entry).hasMatch())
            std::abort();
    }
    QDir(work.path() + QStringLiteral("/DATA")).removeRecursively();
    return 0;
}
