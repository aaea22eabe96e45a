#pragma once

#include "sync/wls/wlsSync.h"
#include "sync/wls/wlsTypes.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class TwlsBlueZStack;
class TwlsMessageWindow;

// Loads every stack and transport at once and keeps the record of what is
// present. One instance can be loaded in a process; the rest of the library asks
// it (through the static queries) before it uses a stack or transport.
class TwlsAPI : public QObject {
public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    explicit TwlsAPI(QObject* parent = nullptr);
    ~TwlsAPI() override;

    std::int32_t Load();
    std::int32_t Unload();
    bool IsApiAvailable(std::uint8_t api) const;
    bool IsTransportAvailable(std::uint8_t transport) const;
    QString Version() const { return QStringLiteral("6.7.2.0"); }

    // Looks for radios again, as a device-change notice does; what it finds
    // holds for the queries at once. Call it on the thread of this object.
    void Recheck();

    // The windows of open connections, told of unloading and of stack changes.
    static void RegisterWindow(TwlsMessageWindow* window);
    static void UnregisterWindow(TwlsMessageWindow* window);
    // Posts (or sends) to every registered window, outside the list's lock.
    static void Broadcast(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam, bool post);

    // Queries of the loaded instance; false (none) while nothing is loaded.
    static bool ApiAvailable(std::uint8_t api);
    static bool TransportAvailable(std::uint8_t transport);
    // The platform's own stack while its library is loaded.
    static TwlsBlueZStack* PlatformStack();

    TNotifyEvent AfterLoad;
    TNotifyEvent AfterUnload;
    TNotifyEvent OnChanged;

private:
    void WndProc(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam);

    bool loaded_ = false;
    std::uint8_t apis_ = 0;
    std::uint8_t transports_ = 0;
    std::unique_ptr<TwlsMessageWindow> window_;
};
