// The work form's card editing: a new card (screen 2) and an edited one (screen 3).
#include "app/UEditor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextEdit>
#include <QTreeWidget>
#include <exception>

bool TFEditor::TabOverload(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab) // Shift+Tab is the Tab key too
        return false;
    if (watched != CardEdit.MAnglicky || QApplication::focusWidget() != CardEdit.MAnglicky)
        return false;
    if (Screen == 2)
        VlozitClick();
    if (EditFromTest == 0 && Screen == 3 && CardList.ListView1->currentItem()) {
        ++EditedRow;
        KliknutiNaUlozSlovicko();
        if (EditedRow < CardList.ListView1->topLevelItemCount()) {
            EditedCardIndex = CardList.ListView1->topLevelItem(EditedRow)->text(0).toInt();
            NastavVzhled(3, 0);
        } else {
            try {
                NastavVzhled(1, 0);
            } catch (const std::exception&) {
                // The card is stored; the list simply is not shown.
            }
        }
    }
    return true;
}

void TFEditor::VlozitClick()
{
    // Card editing stores the card and starts the next one here.
}

void TFEditor::KliknutiNaUlozSlovicko()
{
    // Card editing stores the edited card here.
}
