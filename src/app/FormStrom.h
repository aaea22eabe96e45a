#pragma once

#include "store/UFolderTree.h"
#include "widgets/Forms.h"

class QTreeWidget;

// The folder-tree form: the open database's folders and the tree that picks
// the folders of a test. Its creation reads and applies the editor's settings
// and shows the database list.
class TFstrom : public TForm {
public:
    explicit TFstrom(QWidget* parent = nullptr);
    void FormCreate() override;
    // Saves the open database: cards to basePath + ".VCB", then the tree to ".TRE".
    void KliknutiNaUlozStrom2(const QString& basePath);

    TFolderTree Tree; // the open database's folders, which the tree views mirror

    QTreeWidget* Tree_View1; // "Database content"
    QTreeWidget* TreeView1;  // "Folders for studying"
};

extern TFstrom* Fstrom;
