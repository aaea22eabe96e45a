#include "common/Hooks.h"

#include <QMutex>

#include <algorithm>
#include <vector>

namespace mq {
namespace {

// Made on first use, so that hooks made before main() (a class's static hook)
// find it, and freed after them.
struct Registry {
    QMutex mutex;
    std::vector<const HookBase*> hooks;
};

Registry& Hooks()
{
    static Registry registry;
    return registry;
}

void Join(const HookBase* hook)
{
    Registry& r = Hooks();
    QMutexLocker lock(&r.mutex);
    r.hooks.push_back(hook);
}

} // namespace

HookBase::HookBase(const char* name, HookNeed need) : name_(name), need_(need) { Join(this); }

HookBase::HookBase(const HookBase& other) : name_(other.name_), need_(other.need_) { Join(this); }

HookBase::~HookBase()
{
    Registry& r = Hooks();
    QMutexLocker lock(&r.mutex);
    r.hooks.erase(std::remove(r.hooks.begin(), r.hooks.end(), this), r.hooks.end());
}

QStringList UnsetHooks()
{
    Registry& r = Hooks();
    QMutexLocker lock(&r.mutex);
    QStringList unset;
    for (const HookBase* hook : r.hooks)
        if (!hook->optional() && !hook->isSet())
            unset << QString::fromLatin1(hook->name());
    return unset;
}

} // namespace mq
