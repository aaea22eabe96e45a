#pragma once

// The pictures of the two import instruction boards: what to mark before
// pressing Ctrl+C. They are drawn here rather than kept as skin files, since
// they belong to the boards as their texts do and must be there even when the
// working folder has no skin.

#include <QPixmap>
#include <QSize>

// Both pictures have a fixed size that fits under the boards' instructions.
constexpr QSize kSpreadsheetPictureSize(290, 162);
constexpr QSize kDocumentPictureSize(290, 184);

// Cells of a spreadsheet, two columns of question and answer words, the block
// of filled cells marked. Drawn for a screen of that pixel ratio.
QPixmap SpreadsheetPicture(qreal devicePixelRatio);

// A short document whose lines "word<Tab>translation" are marked.
QPixmap DocumentPicture(qreal devicePixelRatio);
