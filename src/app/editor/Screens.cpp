/*
 * Builds the card-edit screen's controls on the form it is given: two rich edits with their
 * labels, a text edit, a date picker, two line edits, the insert, cancel, save and delete buttons,
 * and a context menu with three actions. Every control goes through the screen_controls helpers,
 * so each starts hidden and carries the name the form knows it by.
 */
#include "app/editor/Screens.h"

#include "app/editor/ScreenControls.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>
#include <QTreeWidget>

using namespace screen_controls;

// The actions are added to MemoMenu, so the menu must exist first; members are set up in their
// declaration order in the class, not in this list's order. VlozitKop and VlozitRev take the
// form-button look, while the other buttons here are smooth buttons.
TCardEditScreen::TCardEditScreen(QWidget* form)
    : MCesky(Make<TARichEdit>(form, "MCesky")), MAnglicky(Make<TARichEdit>(form, "MAnglicky")),
      LCesky(Make<QLabel>(form, "LCesky")), LAnglicky(Make<QLabel>(form, "LAnglicky")),
      Vrstva(Make<QTextEdit>(form, "Vrstva")), DateTimePicker1(Make<QDateTimeEdit>(form, "DateTimePicker1")),
      PocetOpak(Make<QLineEdit>(form, "PocetOpak")), Znalost(Make<QLineEdit>(form, "Znalost")),
      Vlozit(Make<TSmoothButton>(form, "Vlozit")), VlozitKop(MakeButton(form, "VlozitKop")),
      VlozitRev(MakeButton(form, "VlozitRev")), Bstorno(Make<TSmoothButton>(form, "Bstorno")),
      UlozeniSl(Make<TSmoothButton>(form, "UlozeniSl")), BSmaz(Make<TSmoothButton>(form, "BSmaz")),
      MemoMenu(new QMenu(form)), Koprovat1(MakeAction(MemoMenu, "Koprovat1")), Vloit1(MakeAction(MemoMenu, "Vloit1")),
      Oznaitve1(MakeAction(MemoMenu, "Oznaitve1"))
{
}
