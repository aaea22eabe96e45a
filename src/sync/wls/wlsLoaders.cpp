/*
 * Loads the BlueZ stack through a factory that can be replaced and records whether a radio is
 * there. On udev bluetooth notices it checks again and posts ApiChanged to the notify window only
 * when that presence has flipped.
 */
#include "sync/wls/wlsLoaders.h"

#include "sync/wls/wlsDeviceWatch.h"
#include "sync/wls/wlsMessageWindow.h"

namespace {

// A function-local static, so the default factory is made on first use and SetStackFactory can
// replace it before any loader is built.
TwlsBlueZLoader::StackFactory& Factory()
{
    static TwlsBlueZLoader::StackFactory factory = TwlsBlueZLoader::DefaultStackFactory();
    return factory;
}

} // namespace

TwlsBlueZLoader::TwlsBlueZLoader(TwlsMessageWindow* notify) : notify_(notify)
{
    std::unique_ptr<TwlsBlueZStack> stack = Factory() ? Factory()() : nullptr;
    // With no factory, no stack, or a stack that fails to open, the loader stays absent and has no
    // device watch.
    if (!stack || !stack->Open())
        return;
    stack_ = std::move(stack);
    present_ = stack_->RadioPresent();
    watch_ = std::make_unique<TwlsDeviceWatch>(QStringLiteral("bluetooth"), [this] { Recheck(); });
}

TwlsBlueZLoader::~TwlsBlueZLoader() = default;

void TwlsBlueZLoader::Recheck()
{
    if (!stack_)
        return;
    const bool now = stack_->RadioPresent();
    if (now == present_)
        return;
    present_ = now;
    // wParam is wlsApiPlatform + 1; lParam is 1 when a radio has appeared and 0 when it has gone.
    if (notify_)
        notify_->Post(wlsMsg::ApiChanged, wlsApiPlatform + 1, now ? 1 : 0);
}

void TwlsBlueZLoader::SetStackFactory(StackFactory factory) { Factory() = std::move(factory); }

TwlsBlueZLoader::StackFactory TwlsBlueZLoader::DefaultStackFactory()
{
    return [] { return wlsMakeBlueZStack(QString::fromLatin1(wlsBlueZLibrary)); };
}
