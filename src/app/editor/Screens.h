#pragma once

// The smooth buttons and rich edits are whole types here: every screen's user
// calls into them.
#include "app/editor/CardEditScreen.h"
#include "app/editor/CardListScreen.h"
#include "app/editor/DatabaseListScreen.h"
#include "app/editor/DrillScreen.h"
#include "app/editor/SyncReviewScreen.h"
#include "app/editor/TestStartScreen.h"
#include "widgets/ARichEdit.h"
#include "widgets/ShapeButton.h"
#include "widgets/SmoothButton.h"

class QWidget;

// The screens of the work form, each a class of its own that owns its
// controls and what it keeps. Each makes all of its controls on the form it is
// given (hidden, named as the form names them), so a control of a screen
// always exists; the layout engine's modes take the screen they place.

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
