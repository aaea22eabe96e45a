#pragma once

#include <QStringList>

#include <functional>
#include <type_traits>
#include <utility>

// The joints between the program's parts: a hook one part offers and another
// fills (the wiring unit, or the owner that makes the part), and a part of one
// window that others use. Each joins the program's list of hooks where it is
// declared and leaves it when freed, so that a hook nobody filled is named at
// start (UnsetHooks) without a list kept by hand. A hook that may stay unset
// says so where it is declared (HookNeed::Optional) and is never named.
namespace mq {

enum class HookNeed { Required, Optional };

class HookBase {
public:
    const char* name() const { return name_; }
    bool optional() const { return need_ == HookNeed::Optional; }
    virtual bool isSet() const = 0;

protected:
    HookBase(const char* name, HookNeed need);
    HookBase(const HookBase& other);
    HookBase& operator=(const HookBase&) { return *this; } // keeps its own name and place in the list
    ~HookBase();

private:
    const char* name_;
    HookNeed need_;
};

// The names of the required hooks alive and still unset, in the order they were made.
QStringList UnsetHooks();

template <class Signature> class Hook;

// A callable hook: set it like a std::function, call it without a check.
template <class R, class... Args> class Hook<R(Args...)> final : public HookBase {
public:
    explicit Hook(const char* name, HookNeed need = HookNeed::Required) : HookBase(name, need) {}
    Hook(const Hook&) = default;
    Hook& operator=(const Hook& other)
    {
        function_ = other.function_;
        return *this;
    }
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Hook>>> Hook& operator=(F&& f)
    {
        function_ = std::forward<F>(f);
        return *this;
    }

    bool isSet() const override { return bool(function_); }
    explicit operator bool() const { return isSet(); }
    R operator()(Args... args) const { return function_(std::forward<Args>(args)...); }
    const std::function<R(Args...)>& function() const { return function_; }

private:
    std::function<R(Args...)> function_;
};

// A part of a window that other forms use (a menu item, a label): a pointer
// that counts as set once it points at something.
template <class T> class Part final : public HookBase {
public:
    explicit Part(const char* name, HookNeed need = HookNeed::Required) : HookBase(name, need) {}
    Part(const Part&) = default;
    Part& operator=(const Part& other)
    {
        pointer_ = other.pointer_;
        return *this;
    }
    Part& operator=(T* pointer)
    {
        pointer_ = pointer;
        return *this;
    }

    bool isSet() const override { return pointer_ != nullptr; }
    operator T*() const { return pointer_; }
    T* operator->() const { return pointer_; }
    T* get() const { return pointer_; }

private:
    T* pointer_ = nullptr;
};

} // namespace mq
