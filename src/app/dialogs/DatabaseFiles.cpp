#include "app/dialogs/DatabaseFiles.h"

#include "common/Exceptions.h"
#include "common/Paths.h"
#include "store/format/VcbFile.h"
#include "store/uloc.h"

QString ListedDatabaseCaption(const QString& path, const QString& base)
{
    try {
        return VcbFile::ReadHeader(path).Name;
    } catch (const EInOutError& e) {
        // Unreadable is no damage: the reason says what is wrong with the file.
        return UiTexts::UnreadableDatabaseListed.arg(base, e.message());
    } catch (const Exception& e) {
        return UiTexts::DamagedDatabaseListed.arg(base, e.message());
    }
}

QStringList DatabaseCardFiles(const QString& folder)
{
    const QString pattern = QStringLiteral("V???.VCB");
    // A link that leads nowhere is listed among the files and the folders alike.
    QStringList files = mq::ListFiles(folder, pattern) + mq::ListDirs(folder, pattern);
    files.removeDuplicates();
    mq::SortNames(files);
    return files;
}

QStringList DatabaseNamesInUse(const QString& folder)
{
    QStringList names;
    for (const QString& file : mq::ListFiles(folder, QStringLiteral("V???.VCB"))) {
        try {
            names << VcbFile::ReadHeader(folder + QLatin1Char('/') + file).Name;
        } catch (const Exception&) {
        }
    }
    return names;
}
