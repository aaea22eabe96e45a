#pragma once

// The smooth buttons and rich edits are whole types here: every screen's user
// calls into them.
#include "app/editor/CardListScreen.h"
#include "app/editor/DatabaseListScreen.h"
#include "app/editor/DrillScreen.h"
#include "app/editor/SyncReviewScreen.h"
#include "app/editor/TestStartScreen.h"
#include "widgets/ARichEdit.h"
#include "widgets/ShapeButton.h"
#include "widgets/SmoothButton.h"

class QAction;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QTextEdit;
class QTreeWidget;
class QWidget;

// The controls of the work form, one small struct a screen, or a class of its
// own for a screen that owns its controls and carries out their commands. Each
// makes all of its controls on the form it is given (hidden, named as the form
// names them), so a control of a screen always exists; the layout engine's
// modes take the screen they place.

// Screens 2 and 3: a new card, an edited card.
struct TCardEditScreen {
    explicit TCardEditScreen(QWidget* form);
    TARichEdit* const MCesky;    // question
    TARichEdit* const MAnglicky; // answer
    QLabel* const LCesky;
    QLabel* const LAnglicky;
    QTextEdit* const Vrstva;
    QDateTimeEdit* const DateTimePicker1;
    QLineEdit* const PocetOpak;
    QLineEdit* const Znalost;
    TSmoothButton* const Vlozit;
    TShapeButton* const VlozitKop;
    TShapeButton* const VlozitRev;
    TSmoothButton* const Bstorno;
    TSmoothButton* const UlozeniSl;
    TSmoothButton* const BSmaz;
    QMenu* const MemoMenu; // the memos' pop-up menu
    QAction* const Koprovat1;
    QAction* const Vloit1;
    QAction* const Oznaitve1;
};

// Every screen of the work form; the layout engine is made over them.
struct TEditorScreens {
    explicit TEditorScreens(QWidget* form)
        : TestStart(form), DatabaseList(form), CardList(form), CardEdit(form), Drill(form), SyncReview(form)
    {
    }
    TTestStartScreen TestStart;
    TDatabaseListScreen DatabaseList;
    TCardListScreen CardList;
    TCardEditScreen CardEdit;
    TDrillScreen Drill;
    TSyncReviewScreen SyncReview;
};
