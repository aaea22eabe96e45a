#pragma once

// The smooth buttons and rich edits are whole types here: every screen's user
// calls into them.
#include "app/editor/DatabaseListScreen.h"
#include "app/editor/SyncReviewScreen.h"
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

// Screens 4 and 5: the drill, self-graded or written.
struct TDrillScreen {
    explicit TDrillScreen(QWidget* form);
    QTextEdit* const MZKC;
    QTextEdit* const MZKA;
    QTextEdit* const MPisZKC;
    TARichEdit* const MPisZKA;
    QLabel* const LCeskyPis;
    QLabel* const LAnglickyPis;
    QLabel* const LOprava;
    TSmoothButton* const BZnalost1;
    TSmoothButton* const BZnalost2;
    TSmoothButton* const BZnalost3;
    TSmoothButton* const BtnZobrazOdpoved;
    TSmoothButton* const BtnPotvrdOdpoved;
    TSmoothButton* const PrepniTypZkouseni;
    TSmoothButton* const VypniPisemneZkouseni;
    TShapeButton* const ButPokracovat;
    TShapeButton* const NejhorsiZnamka;
    TShapeButton* const UkonciZk;
    TShapeButton* const Zpet;
    TShapeButton* const Pokracuj;
    TShapeButton* const separe;
    QLabel* const PrepinaciTlacImag;
};

// Screen 6: the open database's board, where a test or Daily training starts.
struct TTestStartScreen {
    explicit TTestStartScreen(QWidget* form);
    QLabel* const StartUprava;
    QLabel* const StartInternet;
    QLabel* const StartDT;
    QLabel* const StartUceni;
    QLabel* const Label1;
    QLabel* const Label2;
    QLabel* const Label3;
    QLabel* const Label5;
    QTreeWidget* const ListView3; // the cards a test would ask
    QTreeWidget* const ListView2; // the folders listed for a test
    TShapeButton* const Zkousej;
    TShapeButton* const BtnDailyTraining;
    TShapeButton* const BtnEditDrill;
    QFrame* const SeznamMenuZkouseni;
    QFrame* const FrMenuZk1;
    TShapeButton* const PouzitVDT;
    QFrame* const PCVetveKeZK;
    QFrame* const panelTypuZkouseni;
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
