#pragma once

// The import of a card collection exported by another flashcard program as XML
// (nested "SuperMemoElement" elements, each a topic or an item). The file is not
// parsed as XML: the text is scanned for a fixed set of tags, questions and
// answers are stripped of markup, and one entity form is decoded. Topics become
// folders of the tree, items cards in the folder of their topic. QtCore only.

#include "store/UDman.h"
#include "store/UFolderTree.h"

#include <QString>
#include <QStringView>

#include <functional>

struct TCollectionImportResult {
    int Cards = 0;
    int Folders = 0;
    // Topics that found no room (nested deeper than the tree allows, or beyond
    // the 125 folders one folder holds); their items went into the deepest
    // folder that was made for them.
    int Overflow = 0;
    // The first top-level folder made, as an absolute node index; -1 for none.
    int FirstRootNode = -1;
};

// Scans `text` into the tree and the store. Items met before any topic go into
// `selectedPath`. `progress` (when set) hears the percentage scanned, ending
// with 100.
TCollectionImportResult ImportSuperMemoXML2004(const QString& text, TFolderTree& tree, TDMan& store,
                                               const TBranchPath& selectedPath,
                                               const std::function<void(int)>& progress = {});

// A question's or answer's raw text without markup: tags are dropped, CR LF
// becomes the stored line break, and a doubly escaped numeric reference
// ("&amp;#233;") becomes its character; every other entity stays as written.
QString CleanCollectionText(QStringView raw);
