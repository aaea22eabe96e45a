/*
 * Keeps the process-wide record of which Bluetooth stacks (APIs) and transports are present, as
 * two bit sets held by the one loaded TwlsAPI. Load claims the single global slot under ApiLock,
 * creates a message window whose messages go to WndProc, builds the loaders and derives both bit
 * sets from what each loader reports. Unload sends an unloading message to every registered
 * connection window, then destroys the loaders and frees the slot. WndProc applies change notices
 * to the bit sets; when they really differ, it posts a stacks-changed message to all windows and
 * fires OnChanged. The static queries go through the global pointer, so they answer false until an
 * instance is loaded.
 */
#include "sync/wls/wlsAPI.h"

#include "sync/wls/wlsLoaders.h"
#include "sync/wls/wlsMessageWindow.h"

#include <algorithm>
#include <vector>

namespace {

// Guards gLoaded, the loaders and the instance's bit sets. As a function-local static it is built
// on first use, whatever the order of static initialisation.
TwlsSync& ApiLock()
{
    static TwlsSync lock;
    return lock;
}

// A separate lock for the window list alone, so registering or unregistering a window never takes
// ApiLock.
TwlsSync& WindowsLock()
{
    static TwlsSync lock;
    return lock;
}

// Non-owning pointers to the registered windows, in registration order; read and changed only
// under WindowsLock.
std::vector<TwlsMessageWindow*>& Windows()
{
    static std::vector<TwlsMessageWindow*> windows;
    return windows;
}

// The instance holding the one load slot, or null. Every read and write here happens under
// ApiLock.
TwlsAPI* gLoaded = nullptr;

// The loaders live from Load to Unload.
struct Loaders {
    // Of all the loaders, only the platform loader is handed the instance's message window.
    explicit Loaders(TwlsMessageWindow* window) : platform(window) {}
    TwlsIrDALoader irda;
    TwlsWiFiLoader wifi;
    TwlsRapiLoader rapi;
    TwlsBlueZLoader platform;
    TwlsToshibaLoader toshiba;
    TwlsBlueSoleilLoader blueSoleil;
    TwlsWidCommLoader widComm;
};

// The loaders belong to this static pointer, not to the instance: set in Load, reset in Unload,
// null in between.
std::unique_ptr<Loaders>& TheLoaders()
{
    static std::unique_ptr<Loaders> loaders;
    return loaders;
}

// A one-bit mask, for example Bit(3) is 8.
std::uint8_t Bit(std::uint8_t n) { return static_cast<std::uint8_t>(1u << n); }

} // namespace

TwlsAPI::TwlsAPI(QObject* parent) : QObject(parent) {}

// Unload returns NotLoaded and changes nothing when this instance is not the loaded one, so
// destroying an unloaded instance is a no-op.
TwlsAPI::~TwlsAPI() { Unload(); }

std::int32_t TwlsAPI::Load()
{
    {
        std::lock_guard guard(ApiLock());
        // Calling Load twice on the same instance gives AlreadyLoaded; any other instance gets
        // OtherInstance while the slot is taken.
        if (gLoaded == this)
            return wlsResult::AlreadyLoaded;
        if (gLoaded)
            return wlsResult::OtherInstance;
        // The window is made before the loaders because the platform loader is constructed with
        // its pointer.
        window_ = std::make_unique<TwlsMessageWindow>(
            [this](std::uint32_t m, std::uintptr_t w, std::intptr_t l) { WndProc(m, w, l); });
        loaded_ = true;
        gLoaded = this;
        TheLoaders() = std::make_unique<Loaders>(window_.get());
        const Loaders& l = *TheLoaders();
        // These two transports always count as present; every other bit depends on a loader
        // reporting presence.
        transports_ = Bit(wlsTransportSerial) | Bit(wlsTransportFourth);
        apis_ = 0;
        if (l.irda.Present())
            transports_ |= Bit(wlsTransportIrDA);
        if (l.wifi.Present())
            transports_ |= Bit(wlsTransportWiFi);
        if (l.rapi.Present())
            transports_ |= Bit(wlsTransportRapi);
        if (l.platform.Present())
            apis_ |= Bit(wlsApiMicrosoft);
        if (l.toshiba.Present())
            apis_ |= Bit(wlsApiToshiba);
        if (l.blueSoleil.Present())
            apis_ |= Bit(wlsApiBlueSoleil);
        if (l.widComm.Present())
            apis_ |= Bit(wlsApiWidComm);
        // The Bluetooth transport counts as present exactly when at least one Bluetooth API is.
        if (apis_)
            transports_ |= Bit(wlsTransportBluetooth);
    }
    // Handlers run after ApiLock has been released.
    if (AfterLoad)
        AfterLoad(this);
    return wlsResult::Ok;
}

std::int32_t TwlsAPI::Unload()
{
    {
        std::lock_guard guard(ApiLock());
        if (gLoaded != this)
            return wlsResult::NotLoaded;
        window_.reset();
        // With loaded_ false, any later WndProc call returns before touching the bit sets.
        loaded_ = false;
        apis_ = 0;
        transports_ = 0;
        // Every open connection closes before its stack goes.
        Broadcast(wlsMsg::Unloading, 0, 0, false);
        // The loaders go only after the broadcast above has been delivered synchronously (post is
        // false) to every listed window.
        TheLoaders().reset();
        gLoaded = nullptr;
    }
    if (AfterUnload)
        AfterUnload(this);
    return wlsResult::Ok;
}

bool TwlsAPI::IsApiAvailable(std::uint8_t api) const
{
    std::lock_guard guard(ApiLock());
    // Out-of-range numbers (api above 3) answer false, and the check comes before the bit test.
    return gLoaded == this && api <= 3 && (apis_ & Bit(api));
}

bool TwlsAPI::IsTransportAvailable(std::uint8_t transport) const
{
    std::lock_guard guard(ApiLock());
    // Transports above 5 answer false.
    return gLoaded == this && transport <= 5 && (transports_ & Bit(transport));
}

void TwlsAPI::Recheck()
{
    bool present = false;
    {
        std::lock_guard guard(ApiLock());
        if (gLoaded != this || !TheLoaders())
            return;
        // The check runs under ApiLock, but its outcome is applied through WndProc after the lock
        // is released, because WndProc takes the lock itself.
        TheLoaders()->platform.Recheck();
        present = TheLoaders()->platform.Present();
    }
    // Taken in at once, so that the caller's next query sees it; the notice the
    // loader posted then finds nothing changed.
    WndProc(wlsMsg::ApiChanged, wlsApiPlatform + 1, present ? 1 : 0);
}

void TwlsAPI::RegisterWindow(TwlsMessageWindow* window)
{
    std::lock_guard guard(WindowsLock());
    Windows().push_back(window);
}

void TwlsAPI::UnregisterWindow(TwlsMessageWindow* window)
{
    std::lock_guard guard(WindowsLock());
    auto& w = Windows();
    // Erase-remove drops every entry for the window, so one that was registered twice disappears
    // entirely.
    w.erase(std::remove(w.begin(), w.end(), window), w.end());
}

void TwlsAPI::Broadcast(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam, bool post)
{
    // The list is copied and the lock dropped, so handlers can register or unregister windows
    // without the list's lock being held.
    std::vector<TwlsMessageWindow*> copy;
    {
        std::lock_guard guard(WindowsLock());
        copy = Windows();
    }
    for (TwlsMessageWindow* w : copy) {
        if (post) {
            w->Post(msg, wParam, lParam);
            continue;
        }
        // A window that an earlier handler has closed is no longer listed.
        bool listed = false;
        {
            std::lock_guard guard(WindowsLock());
            listed = std::find(Windows().begin(), Windows().end(), w) != Windows().end();
        }
        if (listed)
            w->Send(msg, wParam, lParam);
    }
}

bool TwlsAPI::ApiAvailable(std::uint8_t api)
{
    std::lock_guard guard(ApiLock());
    return gLoaded && gLoaded->IsApiAvailable(api);
}

bool TwlsAPI::TransportAvailable(std::uint8_t transport)
{
    std::lock_guard guard(ApiLock());
    return gLoaded && gLoaded->IsTransportAvailable(transport);
}

TwlsBlueZStack* TwlsAPI::PlatformStack()
{
    std::lock_guard guard(ApiLock());
    return gLoaded && TheLoaders() ? TheLoaders()->platform.Stack() : nullptr;
}

void TwlsAPI::WndProc(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam)
{
    // Any other message is ignored.
    if (msg != wlsMsg::TransportChanged && msg != wlsMsg::ApiChanged)
        return;
    bool changed = false;
    {
        std::lock_guard guard(ApiLock());
        if (!loaded_)
            return;
        // Transports: 1 RAPI (bit 0), 2 IrDA ... 5 Wi-Fi; APIs: 1 BlueSoleil (bit 0) ... 4 WidComm.
        std::uint8_t bit = 0;
        // For example, ApiChanged with wParam 2 selects bit 1, and TransportChanged with wParam 3
        // selects bit 3.
        if (msg == wlsMsg::ApiChanged && wParam >= 1 && wParam <= 4)
            bit = static_cast<std::uint8_t>(wParam - 1);
        else if (msg == wlsMsg::TransportChanged && wParam >= 2 && wParam <= 5)
            bit = static_cast<std::uint8_t>(wParam);
        // Only an lParam of exactly 1 marks presence; every other value clears the bit.
        const bool present = lParam == 1;
        // The sets are changed on copies so that the result can be compared with the old values
        // before it is stored.
        std::uint8_t apis = apis_;
        std::uint8_t transports = transports_;
        std::uint8_t& set = msg == wlsMsg::ApiChanged ? apis : transports;
        set = present ? static_cast<std::uint8_t>(set | Bit(bit)) : static_cast<std::uint8_t>(set & ~Bit(bit));
        // The Bluetooth transport bit is recomputed after every change; clearing the last API bit
        // therefore also clears Bluetooth.
        transports = apis ? static_cast<std::uint8_t>(transports | Bit(wlsTransportBluetooth))
                          : static_cast<std::uint8_t>(transports & ~Bit(wlsTransportBluetooth));
        changed = apis != apis_ || transports != transports_;
        apis_ = apis;
        transports_ = transports;
    }
    // A repeated notice that changes nothing, such as the one following Recheck, reaches neither
    // the windows nor OnChanged.
    if (!changed)
        return;
    Broadcast(wlsMsg::StacksChanged, 0, 0, true);
    if (OnChanged)
        OnChanged(this);
}
