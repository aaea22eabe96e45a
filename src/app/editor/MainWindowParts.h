#pragma once

#include "common/Hooks.h"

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
    mq::Part<QMainWindow> Window{"MainWindowParts.Window"};
    // The form the navigation bar's icons stand on.
    mq::Hook<QWidget*()> CentralForm{"MainWindowParts.CentralForm"};

    mq::Part<QStatusBar> StatusBar1{"MainWindowParts.StatusBar1"};
    mq::Part<QFrame> PanelNavigacni{"MainWindowParts.PanelNavigacni"};
    mq::Part<QLabel> LabelFriend{"MainWindowParts.LabelFriend"};
    mq::Part<TALabel> ReklamniLink{"MainWindowParts.ReklamniLink"};
    mq::Part<TALabel> HelpLabel{"MainWindowParts.HelpLabel"};
    mq::Part<QFrame> PrekryvaciPanel{"MainWindowParts.PrekryvaciPanel"};
    mq::Part<QLabel> BluetoothOperace{"MainWindowParts.BluetoothOperace"};
    mq::Part<QProgressBar> ProgressBar1{"MainWindowParts.ProgressBar1"};
    mq::Part<TShapeButton> zavrit{"MainWindowParts.zavrit"};
    mq::Part<QLabel> diagnostika{"MainWindowParts.diagnostika"};
    mq::Part<QTimer> SimulacePrubehu{"MainWindowParts.SimulacePrubehu"};

    mq::Part<QAction> Zobrazseznamdatabaze1{"MainWindowParts.Zobrazseznamdatabaze1"};
    mq::Part<QAction> Pridejhlavnivetev1{"MainWindowParts.Pridejhlavnivetev1"};
    mq::Part<QAction> Pridejvetev1{"MainWindowParts.Pridejvetev1"};
    mq::Part<QAction> PrejmenujVetev1{"MainWindowParts.PrejmenujVetev1"};
    mq::Part<QAction> OdstranVetev1{"MainWindowParts.OdstranVetev1"};
    mq::Part<QAction> Editujslovicko1{"MainWindowParts.Editujslovicko1"};
    mq::Part<QAction> Smazslovicko1{"MainWindowParts.Smazslovicko1"};
    mq::Part<QAction> PridejSlovicko1{"MainWindowParts.PridejSlovicko1"};
    mq::Part<QAction> Denniprocviceni1{"MainWindowParts.Denniprocviceni1"};
    mq::Part<QAction> Uceninovych1{"MainWindowParts.Uceninovych1"};
    mq::Part<QAction> Procvicovaniklasicke1{"MainWindowParts.Procvicovaniklasicke1"};
    mq::Part<QAction> Procvicenidleznalosti1{"MainWindowParts.Procvicenidleznalosti1"};
    mq::Part<QAction> Postupne{"MainWindowParts.Postupne"};
    mq::Part<QAction> Nahodne{"MainWindowParts.Nahodne"};
    mq::Part<QAction> UceniPoBlocich{"MainWindowParts.UceniPoBlocich"};
    mq::Part<QAction> SynchronizaceBluetooth1{"MainWindowParts.SynchronizaceBluetooth1"};
    mq::Part<QAction> aktualizovatreklamu1{"MainWindowParts.aktualizovatreklamu1"};
    mq::Part<QMenu> PopupMenu1{"MainWindowParts.PopupMenu1"};

    // The main window's own doings.
    mq::Hook<void()> ReklamniLinkUmisteni{"MainWindowParts.ReklamniLinkUmisteni"};
    mq::Hook<void(int left, int top, int width, int height, bool maximized)> ApplyPlacement{
        "MainWindowParts.ApplyPlacement"};
    mq::Hook<void(TEditorSettings& settings)> RecordPlacement{"MainWindowParts.RecordPlacement"};
    mq::Hook<void(quint8 show, quint8 busy)> BluetoothObrazovka{"MainWindowParts.BluetoothObrazovka"};
    mq::Hook<void()> VychoziTextDleProcentBluetooth{"MainWindowParts.VychoziTextDleProcentBluetooth"};
    mq::Hook<void(quint8 show)> ZahlaviManualniSynchronizace{"MainWindowParts.ZahlaviManualniSynchronizace"};
};

extern TMainWindowParts MainWindowParts;
