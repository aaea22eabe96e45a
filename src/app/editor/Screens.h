#pragma once

// The smooth buttons and rich edits are whole types here: every screen's user
// calls into them.
#include "app/editor/CardEditScreen.h"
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
class TCardListView;

// The controls of the work form, one small struct a screen, or a class of its
// own for a screen that owns its controls and carries out their commands. Each
// makes all of its controls on the form it is given (hidden, named as the form
// names them), so a control of a screen always exists; the layout engine's
// modes take the screen they place.

// Screen 1: the cards of the open database's folder.
struct TCardListScreen {
    explicit TCardListScreen(QWidget* form);
    TCardListView* const ListView1; // a view over the card table (CardListModel.h)
    QLabel* const PrazdnaVetev;
    TSmoothButton* const SeznamEdituj;
    TSmoothButton* const SeznamSmaz;
    TSmoothButton* const SeznamInfo;
    TSmoothButton* const SeznamImport;
    QMenu* const CardMenu;
    QAction* const MenEditovat;
    QAction* const PUSmaz;
    QAction* const PUPridejNove;
    QAction* const Oznaitvce1;
    QAction* const Prohoditotzkaodpov1;
    QAction* const Vytvorkopii;
    QAction* const mJazykKarticek;
    QMenu* const LanguageMenu;         // under mJazykKarticek
    QMenu* const QuestionLanguageMenu; // under mJazykOtazek
    QMenu* const AnswerLanguageMenu;   // under mJazykOdpovedi
    QAction* const mJazykOtazek;
    QAction* const mJazykOdpovedi;
    QAction* const OtazkaLang1; // the selected cards' question language := language 1 (2)
    QAction* const OtazkaLang2;
    QAction* const OdpovedLang1; // their answer language
    QAction* const OdpovedLang2;
    QAction* const ZmenitJazykyOd;
    QAction* const ZmenitJazykyOt;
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
