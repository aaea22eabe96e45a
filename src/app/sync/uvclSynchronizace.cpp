/*
 * Runs the Bluetooth server that the phone sync goes through. It lists the radios, opens a
 * listening server, and passes the server's connect, data, write and disconnect events to a
 * TSyncProtocol. The protocol drives a TLogicSyncMerge over the store, the folder tree and the
 * advertisement data. The merge and the protocol are created on the first OpenServer that reaches
 * the listen step and kept until the form is destroyed; until then, every event handler does
 * nothing. Both report back through hook sets that update the main window's overlay, progress and
 * labels and switch screens, and they ask the user through questions_.
 */
#include "app/sync/uvclSynchronizace.h"

#include "app/session/DatabaseSession.h"
#include "app/session/EditorScreen.h"

#include "app/editor/MainWindowParts.h"
#include "app/editor/UEditor.h"
#include "app/tree/FormStrom.h"
#include "common/EventPump.h"
#include "common/Messages.h"
#include "store/UDman.h"
#include "store/UFolderTree.h"
#include "store/UReklama.h"
#include "store/uloc.h"
#include "sync/wls/wlsAPI.h"
#include "sync/wls/wlsBluetooth.h"
#include "sync/wls/wlsServer.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

TVCLSynchronizace* VCLSynchronizace = nullptr;

namespace {

// Turns a radio's API code into the caption shown in the list. CreateSelectedRadio turns the
// caption back into a code, so both must use the same strings. An unknown API shows as Unknown and
// maps back to BlueSoleil.
QString RadioCaption(std::uint8_t api)
{
    switch (api) {
    case wlsApiBlueSoleil:
        return QStringLiteral("BlueSoleil");
    case wlsApiMicrosoft:
        return QStringLiteral("Microsoft");
    case wlsApiToshiba:
        return QStringLiteral("Toshiba");
    case wlsApiWidComm:
        return QStringLiteral("WidComm");
    default:
        return QStringLiteral("Unknown");
    }
}

} // namespace

// questions_ gets the same parent, so the sync dialogs stand over it, or over the main window when
// parent is null.
TVCLSynchronizace::TVCLSynchronizace(QWidget* parent) : TForm(parent), questions_(parent)
{
    setWindowTitle(QStringLiteral("VCLSynchronizace"));
    setWindowFlag(Qt::Tool);
    wlsAPI = new TwlsAPI(this);
    wlsBluetoothDiscovery = new TwlsBluetoothDiscovery(this);
    wlsServer = new TwlsServer(this);
    // Bluetooth without authentication or encryption is set here and again in OpenServer before
    // each listen.
    wlsServer->SetTransport(stBluetooth);
    wlsServer->BluetoothParams().SetAuthentication(false);
    wlsServer->BluetoothParams().SetEncryption(false);
    wlsServer->OnConnected = [this](QObject* s) { wlsServerConnected(s); };
    wlsServer->OnData = [this](QObject* s, const std::uint8_t* b, std::uint32_t n) { wlsServerData(s, b, n); };
    wlsServer->OnDisconnected = [this](QObject* s) { wlsServerDisconnected(s); };
    // Write completions are passed on only once a protocol exists.
    wlsServer->OnWritten = [this](QObject*) {
        if (protocol_)
            protocol_->Written();
    };
    // A nonzero listen error shows its code, returns to the database list and drops the overlay.
    // Zero needs no action.
    wlsServer->OnListen = [this](QObject*, std::int32_t error) {
        if (error != 0) {
            mq::MessageBox(UiTexts::SyncCannotListen.arg(error), UiTexts::Info, mq::Buttons::Ok, mq::Icon::Warning);
            ScreenOwner->Request(TEditorScreen::DatabaseList);
            MainWindowParts.BluetoothObrazovka(0, 0);
        }
    };
    lvRadios = new QTreeWidget(this);
    lvRadios->setColumnCount(1);
    lvRadios->setHeaderLabels({QStringLiteral("API")});
    // The single column is 200 pixels wide.
    lvRadios->header()->resizeSection(0, 200);
    lvRadios->setRootIsDecorated(false);
    lvRadios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvRadios->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvRadios->setSelectionMode(QAbstractItemView::SingleSelection);
}

TVCLSynchronizace::~TVCLSynchronizace()
{
    // The server goes before the library it runs on. A sync still running
    // keeps nothing: the protocol puts the snapshot back as it goes.
    wlsServer->OnDisconnected = nullptr;
    delete wlsServer;
    wlsServer = nullptr;
    // The protocol goes before the merge because it was built on a reference to *merge_.
    protocol_.reset();
    merge_.reset();
    wlsAPI->Unload();
}

// The Bluetooth library is loaded here and unloaded at the end of the destructor.
void TVCLSynchronizace::FormCreate() { wlsAPI->Load(); }

// The merge's link to the editor: StoreMerged writes the merged result into the store and tree,
// ShowReview opens it for review, and Progress drives the main progress bar.
TSyncEditorHooks TVCLSynchronizace::EditorHooks()
{
    TSyncEditorHooks hooks;
    hooks.StoreMerged = [] { StoreMergedDatabase(*DMan, Fstrom->Tree); };
    hooks.ShowReview = [] {
        // The overlay goes first: the slides it hides are laid out only while
        // they are shown, and laid out behind it the review screen would keep
        // a folder tree of no height and a confirm button over the list.
        MainWindowParts.BluetoothObrazovka(0, 1);
        Session->OpenMerged();
    };
    hooks.Progress = [](int percent) { MainWindowParts.ProgressBar1->setValue(percent); };
    return hooks;
}

TSyncProtocolHooks TVCLSynchronizace::ProtocolHooks()
{
    TSyncProtocolHooks h;
    // True only when the server's Write returns 0. The byte count is cast to 32 bits for the
    // server's call.
    h.Write = [this](const QByteArray& bytes) {
        return wlsServer->Write(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                static_cast<std::uint32_t>(bytes.size()))
            == 0;
    };
    h.Backlog = [this] { return static_cast<qsizetype>(wlsServer->WriteBacklog()); };
    h.DropPeer = [this] { wlsServer->DisconnectClient(); };
    h.Operation = [](const QString& text) { MainWindowParts.BluetoothOperace->setText(text); };
    h.Progress = [](int percent) { MainWindowParts.ProgressBar1->setValue(percent); };
    h.Diagnostic = [](const QString& text) { MainWindowParts.diagnostika->setText(text); };
    // Hides the close button for the length of the sync; Completed shows it again and gives it
    // focus.
    h.Greeting = [] {
        MainWindowParts.zavrit->hide();
        MainWindowParts.VychoziTextDleProcentBluetooth();
    };
    // Turns the protocol's booleans into the 0 and 1 flags the main window's methods take.
    h.Overlay = [](bool show, bool busy) { MainWindowParts.BluetoothObrazovka(show ? 1 : 0, busy ? 1 : 0); };
    h.ManualHeader = [](bool show) { MainWindowParts.ZahlaviManualniSynchronizace(show ? 1 : 0); };
    h.ProgressSimulation = [](bool on) {
        if (on)
            MainWindowParts.SimulacePrubehu->start();
        else
            MainWindowParts.SimulacePrubehu->stop();
    };
    h.Completed = [] {
        MainWindowParts.zavrit->show();
        MainWindowParts.zavrit->setFocus();
    };
    // Brings the main window forward and returns to the database list.
    h.Finished = [] {
        MainWindowParts.Window->show();
        MainWindowParts.Window->raise();
        MainWindowParts.Window->activateWindow();
        ScreenOwner->Request(TEditorScreen::DatabaseList);
    };
    // Closing the server is left to the event loop: the refusal runs inside
    // the server's own delivery of the phone's bytes.
    h.Aborted = [this] { QTimer::singleShot(0, this, [this] { Abort(); }); };
    h.Failed = [this] {
        // Closes any database the merge left open before the overlay is reset.
        ForgetMerge();
        MainWindowParts.ProgressBar1->setValue(0);
        // Back to waiting for a phone while the server still listens. A sync
        // the user ended while a step ran ends here, once the step returns,
        // with the server closed: no overlay may stay with the menus locked.
        if (wlsServer->State() != 0)
            MainWindowParts.BluetoothObrazovka(1, 1);
        else
            MainWindowParts.BluetoothObrazovka(0, 0);
    };
    return h;
}

// A merged database waiting on the review screen is not kept when the sync is undone.
void TVCLSynchronizace::ForgetMerge()
{
    // Closes the session either while it sits on the review screen or while any database is open.
    // After that, the manual header is hidden and the list is requested, even when nothing was
    // open.
    if (ScreenOwner->Screen() == TEditorScreen::SyncReview || Session->IsOpen())
        Session->Close(false);
    MainWindowParts.ZahlaviManualniSynchronizace(0);
    ScreenOwner->Request(TEditorScreen::DatabaseList);
}

// Each call refills the radio list and makes every radio discoverable, even when the server
// already runs. Only after that does a running server stop the rest.
void TVCLSynchronizace::OpenServer()
{
    // A radio switched on after start-up may have come without a device notice.
    wlsAPI->Recheck();
    TwlsBluetoothRadios radios;
    wlsBluetoothDiscovery->EnumRadios(&radios);
    lvRadios->clear();
    // With no radio, the user is told, and the list screen and a cleared overlay return.
    if (radios.Count() == 0) {
        mq::MessageBox(UiTexts::SyncNoBluetoothDevice, UiTexts::Info, mq::Buttons::Ok, mq::Icon::Information);
        ScreenOwner->Request(TEditorScreen::DatabaseList);
        MainWindowParts.BluetoothObrazovka(0, 0);
        return;
    }
    for (int i = 0; i < radios.Count(); ++i) {
        radios.Items(i)->SetDiscoverable(true);
        new QTreeWidgetItem(lvRadios, {RadioCaption(radios.Items(i)->Api())});
    }
    // A server that already listens or serves a phone is left as it is.
    if (wlsServer->State() != 0)
        return;
    // Always the first radio found; see CreateSelectedRadio.
    const std::unique_ptr<TwlsBluetoothRadio> radio = CreateSelectedRadio();
    if (!radio)
        return;
    // Created once and reused by later calls. The merge must exist first because the protocol is
    // built on a reference to it.
    if (!merge_)
        merge_ = std::make_unique<TLogicSyncMerge>(*DMan, Fstrom->Tree, *Reklama, questions_, EditorHooks());
    if (!protocol_)
        protocol_ = std::make_unique<TSyncProtocol>(*merge_, ProtocolHooks(), Reklama);
    wlsServer->SetTransport(stBluetooth);
    wlsServer->BluetoothParams().SetRadio(radio.get());
    wlsServer->BluetoothParams().SetServiceUUID(SyncWire::ServiceUUID);
    wlsServer->BluetoothParams().SetAuthentication(false);
    wlsServer->BluetoothParams().SetEncryption(false);
    // A nonzero return is the error code, and it gets the same handling as an error reported
    // through OnListen.
    if (const std::int32_t result = wlsServer->Listen()) {
        mq::MessageBox(UiTexts::SyncCannotListen.arg(result), UiTexts::Info, mq::Buttons::Ok, mq::Icon::Warning);
        ScreenOwner->Request(TEditorScreen::DatabaseList);
        MainWindowParts.BluetoothObrazovka(0, 0);
    }
}

std::unique_ptr<TwlsBluetoothRadio> TVCLSynchronizace::CreateSelectedRadio()
{
    // Selecting row 0 first means the first radio is always used. The warning below can only show
    // on an empty list, which OpenServer has already returned on.
    if (lvRadios->topLevelItemCount() > 0)
        lvRadios->setCurrentItem(lvRadios->topLevelItem(0));
    const QTreeWidgetItem* row = lvRadios->currentItem();
    if (!row) {
        mq::MessageBox(UiTexts::SyncSelectRadio, UiTexts::Info, mq::Buttons::Ok, mq::Icon::Warning);
        return nullptr;
    }
    const QString caption = row->text(0);
    // The default also covers the captions BlueSoleil and Unknown.
    std::uint8_t api = wlsApiBlueSoleil;
    if (caption == QStringLiteral("Microsoft"))
        api = wlsApiMicrosoft;
    else if (caption == QStringLiteral("Toshiba"))
        api = wlsApiToshiba;
    else if (caption == QStringLiteral("WidComm"))
        api = wlsApiWidComm;
    return std::make_unique<TwlsBluetoothRadio>(api);
}

void TVCLSynchronizace::wlsServerConnected(QObject*)
{
    if (protocol_)
        protocol_->Connected();
}

void TVCLSynchronizace::wlsServerData(QObject*, const std::uint8_t* Buffer, std::uint32_t Size)
{
    // The raw bytes go to the protocol as chars with their length. Before the first OpenServer
    // they are dropped.
    if (protocol_)
        protocol_->AppendReceived(reinterpret_cast<const char*>(Buffer), static_cast<qsizetype>(Size));
}

void TVCLSynchronizace::wlsServerDisconnected(QObject*)
{
    if (protocol_)
        protocol_->Disconnected();
}

void TVCLSynchronizace::MainComunicationRead()
{
    if (protocol_)
        protocol_->MainComunicationRead();
}

void TVCLSynchronizace::MainComunicationWrite()
{
    if (protocol_)
        protocol_->MainComunicationWrite();
}

// Reached from the event loop through the protocol's Aborted hook, after the server's delivery has
// returned. The server is closed and pending events are handled before the overlay is hidden.
void TVCLSynchronizace::Abort()
{
    MainWindowParts.Window->show();
    wlsServer->Close();
    MainWindowParts.ZahlaviManualniSynchronizace(0);
    ScreenOwner->Request(TEditorScreen::DatabaseList);
    mq::ProcessMessages();
    MainWindowParts.BluetoothObrazovka(0, 0);
}

// False before the first OpenServer, since no protocol exists yet.
bool TVCLSynchronizace::Syncing() const { return protocol_ && protocol_->Active(); }

void TVCLSynchronizace::CloseServer()
{
    // The protocol is cancelled before the server closes. A Failed that follows while the server's
    // State is 0 hides the overlay instead of returning to waiting for a phone.
    if (protocol_)
        protocol_->Cancel();
    wlsServer->Close();
}
