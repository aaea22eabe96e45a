#pragma once

class QAction;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTextEdit;
class QTreeWidget;
class QWidget;

// The controls of the work form, one small struct a screen. Each struct makes
// all of its controls on the form it is given (hidden, named as the form names
// them), so a control of a screen always exists; the layout engine's modes take
// the struct of the screen they place.

// Screen 0: the list of databases on the start board.
struct TDatabaseListScreen {
    explicit TDatabaseListScreen(QWidget* form);
    QLabel* const LZ_VsechnyDatabaze; // the board's heading
    QTreeWidget* const LDatabaze;
    QPushButton* const ButOpen;
    QPushButton* const ButNew;
    QPushButton* const ButReNam;
    QPushButton* const ButDel;
    QMenu* const DatabaseMenu;
    QAction* const Otevt1;
    QAction* const Vytvoit1;
    QAction* const Pejmenovat1;
    QAction* const Smazat1;
    QAction* const backUpDatabaze;
    QLabel* const pisteRediteli;
};

// Screen 1: the cards of the open database's folder.
struct TCardListScreen {
    explicit TCardListScreen(QWidget* form);
    QTreeWidget* const ListView1;
    QLabel* const PrazdnaVetev;
    QPushButton* const SeznamEdituj;
    QPushButton* const SeznamSmaz;
    QPushButton* const SeznamInfo;
    QPushButton* const SeznamImport;
    QMenu* const CardMenu;
    QAction* const MenEditovat;
    QAction* const PUSmaz;
    QAction* const PUPridejNove;
    QAction* const Oznaitvce1;
    QAction* const Prohoditotzkaodpov1;
    QAction* const Vytvorkopii;
    QAction* const mJazykKarticek;
    QAction* const mJazykOtazek;
    QAction* const mJazykOdpovedi;
    QAction* const ZmenitJazykyOd;
    QAction* const ZmenitJazykyOt;
};

// Screens 2 and 3: a new card, an edited card.
struct TCardEditScreen {
    explicit TCardEditScreen(QWidget* form);
    QTextEdit* const MCesky;    // question
    QTextEdit* const MAnglicky; // answer
    QLabel* const LCesky;
    QLabel* const LAnglicky;
    QTextEdit* const Vrstva;
    QDateTimeEdit* const DateTimePicker1;
    QLineEdit* const PocetOpak;
    QLineEdit* const Znalost;
    QPushButton* const Vlozit;
    QPushButton* const VlozitKop;
    QPushButton* const VlozitRev;
    QPushButton* const Bstorno;
    QPushButton* const UlozeniSl;
    QPushButton* const BSmaz;
};

// Screens 4 and 5: the drill, self-graded or written.
struct TDrillScreen {
    explicit TDrillScreen(QWidget* form);
    QTextEdit* const MZKC;
    QTextEdit* const MZKA;
    QTextEdit* const MPisZKC;
    QTextEdit* const MPisZKA;
    QLabel* const LCeskyPis;
    QLabel* const LAnglickyPis;
    QLabel* const LOprava;
    QPushButton* const BZnalost1;
    QPushButton* const BZnalost2;
    QPushButton* const BZnalost3;
    QPushButton* const BtnZobrazOdpoved;
    QPushButton* const BtnPotvrdOdpoved;
    QPushButton* const PrepniTypZkouseni;
    QPushButton* const VypniPisemneZkouseni;
    QPushButton* const ButPokracovat;
    QPushButton* const NejhorsiZnamka;
    QPushButton* const UkonciZk;
    QPushButton* const Zpet;
    QPushButton* const Pokracuj;
    QPushButton* const separe;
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
    QPushButton* const Zkousej;
    QPushButton* const BtnDailyTraining;
    QPushButton* const BtnEditDrill;
    QFrame* const SeznamMenuZkouseni;
    QFrame* const FrMenuZk1;
    QPushButton* const PouzitVDT;
    QFrame* const PCVetveKeZK;
    QFrame* const panelTypuZkouseni;
};

// Screen 7: the merged database under review after a sync.
struct TSyncReviewScreen {
    explicit TSyncReviewScreen(QWidget* form);
    QPushButton* const PotvrdSynch;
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
