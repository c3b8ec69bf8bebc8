#pragma once
// A call from a lower layer up to the root of the program: the lower layer
// declares the hook and calls through it, the root installs what it reaches
// when it makes the state (initGlobals runs installHooks, root/hooks.h).
// A call through a hook the root has not installed is a fault of the wiring,
// so it throws and names the hook, where a skipped call would hide it.
#include <stdexcept>
#include <string>
#include <utility>

template <typename Signature>
class Hook;

template <typename R, typename... Args>
class Hook<R(Args...)> {
public:
    using Target = R (*)(Args...);

    explicit constexpr Hook(const char* name) : name_(name) {}
    Hook(const Hook&) = delete;
    Hook& operator=(const Hook&) = delete;

    // nullptr takes the hook away again.
    void install(Target target) { target_ = target; }

    R operator()(Args... args) const {
        if (!target_) throw std::logic_error(std::string(name_) + " is called before the root installed it");
        return target_(std::forward<Args>(args)...);
    }

private:
    const char* name_;
    Target target_ = nullptr;
};
