/*
 * Resolves relative paths under a process-wide working folder, taking each existing component's
 * spelling from the disk whatever its letter case, and keeping the given spelling once a component
 * is missing. ResolveIn does the walk; ResolvePath, OnDisk and EnsureDirIn all go through it, and
 * EnsureDirIn then creates the folders and turns a failure into an EInOutError that carries the
 * system's reason. Listings filter entries through WildcardMatch and order them with SortNames.
 */
#include "common/Paths.h"

#include "common/Exceptions.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace mq {
namespace {

// Filled on the first WorkDir call unless SetWorkDir came first; after that, a change of the
// process's current directory no longer moves it.
QString g_workDir;

// Both separators count and empty parts are dropped, so "\\DATA//VCL" gives DATA and VCL; a
// leading separator vanishes the same way.
QStringList Components(const QString& relative)
{
    QString p = relative;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QString Join(const QString& dir, const QString& name)
{
    // Keeps the root "/" from becoming "//name".
    if (dir.endsWith(QLatin1Char('/')))
        return dir + name;
    return dir + QLatin1Char('/') + name;
}

// The entry of `dir` spelt like `name` apart from letter case, or an empty text.
QString FindAnyCase(const QString& dir, const QString& name)
{
    const QStringList entries =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QStringList matches;
    for (const QString& e : entries) {
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            matches << e;
    }
    if (matches.isEmpty())
        return {};
    // On a case-sensitive disk "Data" and "DATA" can both exist; sorting picks the same one each
    // time, here "DATA", since upper case sorts first on a tie.
    SortNames(matches);
    return matches.first();
}

QStringList List(const QString& absoluteDir, const QString& wildcard, QDir::Filters filters)
{
    QStringList names;
    for (const QString& e : QDir(absoluteDir).entryList(filters | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (WildcardMatch(e, wildcard))
            names << e;
    }
    SortNames(names);
    return names;
}

} // namespace

QString WorkDir()
{
    if (g_workDir.isEmpty())
        g_workDir = QDir::currentPath();
    return g_workDir;
}

void SetWorkDir(const QString& absolutePath) { g_workDir = QDir::cleanPath(absolutePath); }

QString ResolveIn(const QString& absoluteDir, const QString& relative)
{
    QString current = QDir::cleanPath(absoluteDir);
    bool onDisk = true;
    // Once a component is not found, onDisk stays false and the rest are joined as given, with no
    // more folder scans. Example: under "/w" holding only "Data", "data/new/x" finds "Data",
    // misses "new" and gives "/w/Data/new/x". "." is skipped and ".." is joined as written, since
    // the result is not cleaned again.
    for (const QString& part : Components(relative)) {
        if (part == QLatin1String("."))
            continue;
        if (onDisk && part != QLatin1String("..") && !QFileInfo::exists(Join(current, part))) {
            const QString found = FindAnyCase(current, part);
            if (found.isEmpty())
                onDisk = false;
            current = Join(current, found.isEmpty() ? part : found);
            continue;
        }
        current = Join(current, part);
    }
    return current;
}

QString ResolvePath(const QString& relative) { return ResolveIn(WorkDir(), relative); }

void KeepLibrarySettingsInWorkDir()
{
    // WorkDir is read now, so a later SetWorkDir does not move where these settings go.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, WorkDir());
}

QString OnDisk(const QString& path)
{
    // Components drops the leading slash, so the walk starts at the root itself.
    if (QDir::isAbsolutePath(path))
        return ResolveIn(QStringLiteral("/"), path);
    return ResolvePath(path);
}

QString EnsureDirIn(const QString& absoluteDir, const QString& relative)
{
    const QString path = ResolveIn(absoluteDir, relative);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(path)) {
        // The system's reason: what the last folder on the way that exists
        // says to a new entry (read-only, no rights), or what stands in the way.
        QString existing = QFileInfo(path).path();
        // Walks up from the parent to the nearest existing ancestor, stopping at the root, whose
        // parent is itself. If that ancestor is a file, as in "/w/a.txt/sub", the reason is
        // ENOTDIR; if it is a folder that allows new entries, EEXIST; otherwise the errno that
        // access leaves.
        while (!QFileInfo::exists(existing) && QFileInfo(existing).path() != existing)
            existing = QFileInfo(existing).path();
        int error = ENOTDIR;
        if (QFileInfo(existing).isDir())
            error = ::access(QFile::encodeName(existing).constData(), W_OK | X_OK) == 0 ? EEXIST : errno;
        throw EInOutError(QStringLiteral("Cannot create folder %1: %2")
                              .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(error))));
    }
    return path;
}

QString EnsureDir(const QString& relative) { return EnsureDirIn(WorkDir(), relative); }

QStringList ListFiles(const QString& absoluteDir, const QString& wildcard)
{
    return List(absoluteDir, wildcard, QDir::Files);
}

QStringList ListDirs(const QString& absoluteDir, const QString& wildcard)
{
    return List(absoluteDir, wildcard, QDir::Dirs);
}

bool WildcardMatch(const QString& name, const QString& wildcard)
{
    // Iterative matcher with one backtrack point for the last '*'.
    qsizetype n = 0, w = 0, starW = -1, starN = 0;
    // Example: name "ab" with wildcard "*b": the star records starW 0 and starN 0; 'a' against 'b'
    // fails, so the star takes one more character (n 1); 'b' then matches and both ends are
    // reached. Letters compare case-folded, so "V001.vcb" matches "v*.VCB".
    while (n < name.size()) {
        if (w < wildcard.size()
            && (wildcard[w] == QLatin1Char('?') || wildcard[w].toCaseFolded() == name[n].toCaseFolded())) {
            ++n;
            ++w;
        } else if (w < wildcard.size() && wildcard[w] == QLatin1Char('*')) {
            starW = w++;
            starN = n;
        } else if (starW >= 0) {
            w = starW + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest; an empty wildcard matches only an empty name.
    while (w < wildcard.size() && wildcard[w] == QLatin1Char('*'))
        ++w;
    return w == wildcard.size();
}

void SortNames(QStringList& names)
{
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // The exact-order tie break keeps the order strict: "B" and "b" are equal ignoring case,
        // and "B" comes first.
        return c != 0 ? c < 0 : a < b;
    });
}

} // namespace mq
