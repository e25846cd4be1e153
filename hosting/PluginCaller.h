// How a host makes each call into a plug-in, in any format: directly here;
// a test host may put its own floating-point mode in place around every
// call, or make the call with the stack misaligned.
#pragma once

#include <type_traits>
#include <utility>

namespace morvanta {

class PluginCaller {
public:
    virtual ~PluginCaller() = default;
    virtual void call(void (*function)(void*), void* context) { function(context); }

    // Runs function() through call() and gives back what it returned.
    template <typename Function>
    auto operator()(Function function) -> decltype(function())
    {
        using Result = decltype(function());
        if constexpr (std::is_void_v<Result>) {
            call([](void* made) { (*static_cast<Function*>(made))(); }, &function);
            return;
        } else {
            return resultOf(function);
        }
    }

    // The caller that makes calls directly.
    static PluginCaller& direct()
    {
        static PluginCaller caller;
        return caller;
    }

private:
    template <typename Function>
    auto resultOf(Function& function) -> decltype(function())
    {
        using Result = decltype(function());
        struct Call {
            Function& function;
            Result result{};
            static void run(void* self)
            {
                Call& made = *static_cast<Call*>(self);
                made.result = made.function();
            }
        } made{function};
        call(Call::run, &made);
        return std::move(made.result);
    }
};

} // namespace morvanta
