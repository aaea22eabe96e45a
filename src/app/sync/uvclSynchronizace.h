#pragma once

// The never-shown form of the phone sync: it holds the wireless components,
// binds the server connection to the sync protocol and shows the protocol's
// progress on the main window's overlay.

#include "app/sync/USyncDialogs.h"
#include "sync/USyncProtocol.h"
#include "widgets/Forms.h"

#include <cstdint>
#include <memory>

class QTreeWidget;
class TwlsAPI;
class TwlsBluetoothDiscovery;
class TwlsBluetoothRadio;
class TwlsServer;

class TVCLSynchronizace : public TForm {
public:
    explicit TVCLSynchronizace(QWidget* parent = nullptr);
    ~TVCLSynchronizace() override;

    void FormCreate() override;
    // Starts a sync: the radios made discoverable, the service published, listening.
    void OpenServer();
    void wlsServerConnected(QObject* Sender);
    void wlsServerData(QObject* Sender, const std::uint8_t* Buffer, std::uint32_t Size);
    void wlsServerDisconnected(QObject* Sender);
    // Goes on with a merge that waited for the user on the review screen.
    void MainComunicationRead();
    void MainComunicationWrite();
    std::unique_ptr<TwlsBluetoothRadio> CreateSelectedRadio();
    // Ends a sync after a refused version.
    void Abort();
    // The overlay's close buttons: what a running sync changed is undone, the
    // server closes.
    void CloseServer();
    // An exchange with a phone runs (from its greeting until it is kept or undone).
    bool Syncing() const;

    TwlsAPI* wlsAPI = nullptr;
    TwlsBluetoothDiscovery* wlsBluetoothDiscovery = nullptr;
    TwlsServer* wlsServer = nullptr;
    QTreeWidget* lvRadios = nullptr;

    TSyncProtocol* Protocol() const { return protocol_.get(); }

private:
    TSyncProtocolHooks ProtocolHooks();
    TSyncEditorHooks EditorHooks();
    void ForgetMerge();

    TSyncDialogs questions_;
    std::unique_ptr<TLogicSyncMerge> merge_;
    std::unique_ptr<TSyncProtocol> protocol_;
};

extern TVCLSynchronizace* VCLSynchronizace;
