#pragma once

#include <QString>
#include <QStringList>

// Where the program's files live. The working folder is the current directory at
// start. Folders and files are created in one canonical spelling ("DATA/VCL",
// "V001.VCB"); when reading, a folder or file is found whatever its letter case,
// since a data folder copied from Windows may say "Data/Vcl/v001.vcb".
namespace mq {

QString WorkDir();
void SetWorkDir(const QString& absolutePath);

// The absolute path of `relative` (separators '/' or '\', leading ones ignored)
// under the working folder. Each component found on disk in another letter case
// takes its spelling from the disk; components that do not exist keep the given
// spelling, so a new file gets the canonical name and an existing one is reused.
QString ResolvePath(const QString& relative);

// The same under any absolute folder.
QString ResolveIn(const QString& absoluteDir, const QString& relative);

// The file on disk in any letter case: an absolute path is resolved from the
// root, a relative one under the working folder.
QString OnDisk(const QString& path);

// Resolves and creates the folders of `relative` under the working folder;
// returns the folder's absolute path. Throws EInOutError when it cannot.
QString EnsureDir(const QString& relative);
QString EnsureDirIn(const QString& absoluteDir, const QString& relative);

// Names of the files (or folders) in `absoluteDir` matching `wildcard`
// ('*' any run, '?' one character, any letter case), sorted by name without
// regard to case so that every result that depends on the order repeats.
QStringList ListFiles(const QString& absoluteDir, const QString& wildcard = QStringLiteral("*"));
QStringList ListDirs(const QString& absoluteDir, const QString& wildcard = QStringLiteral("*"));

bool WildcardMatch(const QString& name, const QString& wildcard);

// Orders names as listings do: case-insensitively, ties broken by exact order.
void SortNames(QStringList& names);

// The class library keeps what its dialogs remember (a file dialog's last
// folder, its history, its column widths) in the user's own configuration,
// shared with every other program. From now on it keeps them in the working
// folder beside the program's own settings.
void KeepLibrarySettingsInWorkDir();

} // namespace mq
