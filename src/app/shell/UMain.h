#pragma once

#include "app/editor/EditorSettings.h"
#include "widgets/Graphics.h"
#include "widgets/WindowBounds.h"

#include <QMainWindow>
#include <QRect>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QTimer;
class TALabel;
class TShapeButton;

// The main window: menus, status bar, the help bar and link line at the
// bottom, and the overlay that covers the window during waits. The work form
// and the other forms are docked into its work area.
class TFMain : public QMainWindow {
public:
    explicit TFMain(QWidget* parent = nullptr);
    ~TFMain() override;

    void FormCreate();

    void HelpBar(const QString& text);
    void BluetoothObrazovka(quint8 show, quint8 busy);
    void VychoziTextDleProcentBluetooth();
    void ZahlaviManualniSynchronizace(quint8 show);
    void WMHotKey(int id);
    void VychoziStavConfReklama();
    void ReklamniLinkUmisteni();
    void ResizeFriendOfMemoquill();
    void FitHelpLabel();
    void PrekryvaciPanelResize();
    void FormActivate();
    void FormResize();
    // False when the user keeps the window open after a failed database save.
    bool FormClose();
    void Konec1Click();
    // The system or the session ends the program (a shutdown, a kill): nobody
    // is there to answer, so nothing is asked. What the user stored is saved
    // as closing the window saves it, and the program ends.
    void EndOnRequest();
    void Uloz1Click();
    void Zavritdatabazi1Click();
    void Navratkulozene1Click();
    void vlastnostiDatabazeClick();
    void Info2Click();
    // The board that tells what the Daily training does.
    void Informaceodennmprocvien1Click();
    // Starts a phone sync: closes the open database (saved) and waits for the phone.
    void SynchronizaceBluetooth1Click();
    // The overlay's close button and close icon: the sync ends, the server closes.
    void zavritClick();

    // The window's own menu items as the screen and the open database allow them.
    void setMenuActionState();
    // The advertisement update is offered to a stored account (read at start).
    void OfferAdUpdateToAccount();
    // The server accepted a handshake: the advertisement update is not needed.
    // The caption stays the screen's: one form of it on every screen.
    void HandshakeAnswered(bool accepted);
    // The caption names the screen's database (and a drill's remaining cards)
    // in one form on every screen.
    void ShowTitle();
    // The folder's figures in the status bar, worked out from the open database.
    void ShowFolderFigures();
    void FitFolderFigures();
    // The overlay over the window while the open database is opened or closed.
    void ShowWorking(bool on);

    // The window's placement as the settings store it: outer position, size.
    void ApplyPlacement(int left, int top, int width, int height, bool maximized);
    // Writes the placement into the settings: the current bounds, or while
    // maximised the last normal bounds seen on a resize.
    void RecordPlacement(TEditorSettings& settings) const;

    // Where the docked forms go.
    QWidget* WorkArea;
    QLabel* StatusPanels[4];
    QStatusBar* StatusBar1;
    QFrame* PanelNavigacni;
    QFrame* Panel1;
    QLabel* LabelFriend;
    TALabel* ReklamniLink;
    TALabel* HelpLabel;
    QFrame* PrekryvaciPanel;
    QLabel* OverlayCaption;
    QLabel* Image1;
    QLabel* Label1;
    QLabel* BluetoothOperace;
    QLabel* ICOKrizek;
    QLabel* Label2;
    QProgressBar* ProgressBar1;
    TShapeButton* zavrit;
    QPlainTextEdit* Memo1;
    QLabel* diagnostika;
    QTimer* SimulacePrubehu;

    QMenu* Databaze1;
    QAction* Uloz1;
    QAction* Navratkulozene1;
    QAction* Info1;
    QMenu* Importy;
    QAction* Supermemo1;
    QAction* Zavritdatabazi1;
    QAction* Konec1;
    QMenu* Editace1;
    QAction* Zobrazseznamdatabaze1;
    QAction* Pridejhlavnivetev1;
    QAction* Pridejvetev1;
    QAction* PrejmenujVetev1;
    QAction* OdstranVetev1;
    QAction* Editujslovicko1;
    QAction* Smazslovicko1;
    QAction* PridejSlovicko1;
    QAction* Vyjmout1;
    QAction* Kopirujdoschranky1;
    QAction* Vlozzeschranky1;
    QAction* MenuSdiletDatabazi;
    QAction* MenuStahnoutDatabaze;
    QAction* MenuImport;
    QMenu* ProcvicovaniZnalosti1;
    QAction* Denniprocviceni1;
    QMenu* DleVetve;
    QAction* Uceninovych1;
    QAction* Procvicovaniklasicke1;
    QAction* Procvicenidleznalosti1;
    // The learning commands: the drill of the test as it stands.
    QAction* Postupne;
    QAction* Nahodne;
    QAction* UceniPoBlocich;
    QMenu* Synchronizace;
    QAction* SynchronizaceBluetooth1;
    QAction* internet1;
    QAction* aktualizovatreklamu1;
    QMenu* Konfigurace1;
    QMenu* Napoveda1;
    QAction* Informaceodennmprocvien1;
    QMenu* PopupMenu1;
    QAction* nastaveni1;
    QAction* Registraceuivatele1;
    QAction* vlastnostiDatabaze;
    QAction* Info2;
    QAction* Hledej;
    QAction* Generalsettings1;
    QAction* Oprogramu;

    int HotKey1 = 0; // atoms of the two global hot keys
    int HotKey2 = 0;
    quint8 NavigationAlignment = 0;
    quint8 OverlayBusy = 0;
    bool overlayBeforeWork_ = false; // the overlay was up before the database work began

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The help line's text and its font before a narrow window made it smaller.
    QString helpText_;
    mq::TFont helpFont_;
    void BuildMenus();
    void BuildOverlay();
    // Shows why the database could not be saved; true when the user closes anyway.
    bool CloseAfterFailedSave(const QString& error);
    // The window stays after all: the tree's test builds go on.
    bool StayOpen();
    // The saves of a close or of an end the system asks for: the open database
    // (unless it is the sync's), then the rest. False when the database's
    // save failed and the user keeps the program; `canAsk` false asks nothing
    // and always goes on.
    bool SaveOnTheWayOut(bool canAsk);
    // Saves the open database on the way out; false when it failed and the
    // user keeps the program.
    bool SaveDatabaseOnExit(bool& told, bool canAsk = true);
    // The saves after the database's on the way out: each on its own, and
    // what failed is told once, in one box (unless the user was `told` of a
    // failure already); the program ends all the same. The state store is
    // always written: it holds choices the user made, such as the welcome
    // board's box.
    void SaveRestOnExit(bool withSettings, bool withKeyboards, bool told);
    bool terminating_ = false;
    QRect normalBounds_;         // last bounds seen while not maximised
    QRect previousNormalBounds_; // the ones before them
};

extern TFMain* FMain;
