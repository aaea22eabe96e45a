#pragma once

#include "sync/wls/wlsBlueZ.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TwlsDeviceWatch;
class TwlsMessageWindow;

// A stack or transport loaded at run time; present when it can be used.
class TwlsLoader {
public:
    virtual ~TwlsLoader() = default;
    bool Present() const { return present_; }

protected:
    bool present_ = false;
};

// The stacks and transports of another operating system. Their libraries do not
// exist on Linux, so these loaders report absent and the library answers every
// call on them with its code for a missing stack or transport.
class TwlsAbsentLoader : public TwlsLoader {
public:
    explicit TwlsAbsentLoader(QStringList files) : files_(std::move(files)) {}
    const QStringList& Files() const { return files_; }

private:
    QStringList files_;
};

class TwlsToshibaLoader : public TwlsAbsentLoader {
public:
    TwlsToshibaLoader() : TwlsAbsentLoader({QStringLiteral("TosBtAPI.dll")}) {}
};

class TwlsWidCommLoader : public TwlsAbsentLoader {
public:
    TwlsWidCommLoader() : TwlsAbsentLoader({QStringLiteral("wbtapi.dll"), QStringLiteral("wls2wbt.dll")}) {}
};

class TwlsBlueSoleilLoader : public TwlsAbsentLoader {
public:
    TwlsBlueSoleilLoader() : TwlsAbsentLoader({QStringLiteral("BsSdk.dll"), QStringLiteral("btfunc.dll")}) {}
};

class TwlsIrDALoader : public TwlsAbsentLoader {
public:
    TwlsIrDALoader() : TwlsAbsentLoader({}) {}
};

class TwlsWiFiLoader : public TwlsAbsentLoader {
public:
    TwlsWiFiLoader() : TwlsAbsentLoader({QStringLiteral("wlanapi.dll")}) {}
};

class TwlsRapiLoader : public TwlsAbsentLoader {
public:
    TwlsRapiLoader() : TwlsAbsentLoader({QStringLiteral("ceutil.dll"), QStringLiteral("rapi.dll")}) {}
};

// The platform's own stack, BlueZ, in the place of API 1. Present while a radio
// is there; udev's notices of radios coming and going reach the window of the
// loaded TwlsAPI as ApiChanged.
class TwlsBlueZLoader : public TwlsLoader {
public:
    using StackFactory = std::function<std::unique_ptr<TwlsBlueZStack>()>;

    explicit TwlsBlueZLoader(TwlsMessageWindow* notify);
    ~TwlsBlueZLoader() override;

    // The stack while its library is loaded (also with no radio), else none.
    TwlsBlueZStack* Stack() const { return stack_.get(); }
    bool LibraryLoaded() const { return stack_ != nullptr; }
    // Looks for a radio again and tells the window when that changed.
    void Recheck();

    // Where the stack comes from; tests put a stack of local sockets here.
    static void SetStackFactory(StackFactory factory);
    static StackFactory DefaultStackFactory();

private:
    TwlsMessageWindow* notify_;
    std::unique_ptr<TwlsBlueZStack> stack_;
    std::unique_ptr<TwlsDeviceWatch> watch_;
};
