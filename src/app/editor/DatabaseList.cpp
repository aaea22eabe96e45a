// The work form's database list: the start board's list of card files.
#include "app/UEditor.h"

#include "common/Exceptions.h"
#include "common/Paths.h"
#include "store/format/VcbFile.h"

#include <QTreeWidget>
#include <algorithm>
#include <vector>

namespace {

// A file whose header cannot be read is listed without a name, so that it can
// still be deleted or renamed from the list.
QString ListedName(const QString& path)
{
    try {
        return VcbFile::ReadHeader(path).Name;
    } catch (const Exception&) {
        return {};
    }
}

} // namespace

// Until the layout engine places the start board, the list and its four
// buttons take the places the board gives them.
void TFEditor::PlaceStartBoard()
{
    const int top = 45;
    const int gap = 10;
    const int buttonHeight = std::clamp((height() - 3 * gap - top - 20) / 4, 24, 40);
    TSmoothButton* buttons[4] = {DatabaseList.ButOpen, DatabaseList.ButNew, DatabaseList.ButReNam, DatabaseList.ButDel};
    for (int i = 0; i < 4; ++i)
        buttons[i]->setGeometry(20, top + i * (buttonHeight + gap), 150, buttonHeight);
    DatabaseList.LDatabaze->setGeometry(180, top, std::max(50, width() - 180 - 25), std::max(50, height() - top - 19));
}

void TFEditor::prohledaniDatabazi(const QString& folder)
{
    DatabaseList.LDatabaze->clear();
    struct Row {
        QString name;
        QString base;
    };
    std::vector<Row> rows;
    for (const QString& file : mq::ListFiles(folder, QStringLiteral("V???.VCB"))) {
        const QString name = ListedName(folder + QLatin1Char('/') + file);
        rows.push_back({name, file.left(4)});
    }
    // The list is kept sorted by its captions, letter case aside.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });
    for (const Row& row : rows)
        new QTreeWidgetItem(DatabaseList.LDatabaze, {row.name, row.name, row.base});
}
