#pragma once

#include <QMainWindow>
#include <QString>

#include <functional>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QStatusBar;
class QTimer;
class TALabel;
class TShapeButton;
struct TEditorSettings;

// What the forms use of the main window: the menu items whose commands they
// carry out, the overlay, the help bar's and link line's labels and the sync
// overlay's controls. The main window sets its menu items' state itself
// (TFMain::setMenuActionState), from the screen and the open database. The forms stand below the main
// window and never include it; the wiring unit fills these right after the
// main window exists, before the other forms are made, and empties them once
// it is gone. An unset entry is a programming error that the start-up check
// reports. With no main window (a test of a single form) every entry is
// empty and `Window` is null.
struct TMainWindowParts {
    QMainWindow* Window = nullptr;
    // The form the navigation bar's icons stand on.
    std::function<QWidget*()> CentralForm;

    QStatusBar* StatusBar1 = nullptr;
    QFrame* PanelNavigacni = nullptr;
    QLabel* LabelFriend = nullptr;
    TALabel* ReklamniLink = nullptr;
    TALabel* HelpLabel = nullptr;
    QFrame* PrekryvaciPanel = nullptr;
    QLabel* BluetoothOperace = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    TShapeButton* zavrit = nullptr;
    QLabel* diagnostika = nullptr;
    QTimer* SimulacePrubehu = nullptr;

    QAction* Zobrazseznamdatabaze1 = nullptr;
    QAction* Pridejhlavnivetev1 = nullptr;
    QAction* Pridejvetev1 = nullptr;
    QAction* PrejmenujVetev1 = nullptr;
    QAction* OdstranVetev1 = nullptr;
    QAction* Editujslovicko1 = nullptr;
    QAction* Smazslovicko1 = nullptr;
    QAction* PridejSlovicko1 = nullptr;
    QAction* Denniprocviceni1 = nullptr;
    QAction* Uceninovych1 = nullptr;
    QAction* Procvicovaniklasicke1 = nullptr;
    QAction* Procvicenidleznalosti1 = nullptr;
    QAction* Postupne = nullptr;
    QAction* Nahodne = nullptr;
    QAction* UceniPoBlocich = nullptr;
    QAction* SynchronizaceBluetooth1 = nullptr;
    QAction* aktualizovatreklamu1 = nullptr;
    QMenu* PopupMenu1 = nullptr;

    // The main window's own doings.
    std::function<void()> ReklamniLinkUmisteni;
    std::function<void(int left, int top, int width, int height, bool maximized)> ApplyPlacement;
    std::function<void(TEditorSettings& settings)> RecordPlacement;
    std::function<void(quint8 show, quint8 busy)> BluetoothObrazovka;
    std::function<void()> VychoziTextDleProcentBluetooth;
    std::function<void(quint8 show)> ZahlaviManualniSynchronizace;
};

extern TMainWindowParts MainWindowParts;
