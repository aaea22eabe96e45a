#pragma once

// The databases of DATA/VCL as the lists and dialogs name them.

#include <QString>
#include <QStringList>

// The caption of a card file in a list of databases: the name its header
// holds, or, for a file whose header cannot be read, its base name and why,
// so that a damaged database can still be told apart, restored or deleted.
QString ListedDatabaseCaption(const QString& path, const QString& base);

// The card files (V???.VCB) of the folder, sorted, with a folder or a link
// that leads nowhere in a card file's place among them: listed with why it
// cannot be read, no database vanishes from a list unexplained.
QStringList DatabaseCardFiles(const QString& folder);

// The names of the databases in the folder; files that cannot be read have none.
QStringList DatabaseNamesInUse(const QString& folder);
