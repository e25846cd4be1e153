// One effect made through a VST 2.x entry point and spoken to only through
// its record, every call wrapped in a CallGuard; the host scenario's and the
// other platform checks' way of calling the effect.
#pragma once

#include "Observations.h"
#include "Scenario.h"

#include "vst2/AEffect.h"
#include "vst2/Host.h"
#include "vst2/PluginLibrary.h"

#include <cstddef>
#include <string>

// One effect made through the entry point, closed at the end. Every call
// into the effect goes through the guard.
class GuardedEffect {
public:
    static constexpr std::size_t kTextBuffer = 256;

    GuardedEffect(vst2::EntryPoint entry, CallGuard& guard)
        : guard(guard), effect(call([&] { return entry(vst2::minimalHostCallback); }))
    {
    }
    ~GuardedEffect()
    {
        if (effect)
            dispatch(effClose);
    }
    GuardedEffect(const GuardedEffect&) = delete;
    GuardedEffect& operator=(const GuardedEffect&) = delete;

    explicit operator bool() const { return effect != nullptr; }
    const AEffect& record() const { return *effect; }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f) const
    {
        return call([&] { return effect->dispatcher(effect, opcode, index, value, ptr, opt); });
    }

    void setParameter(VstInt32 index, float value) const
    {
        call([&] {
            effect->setParameter(effect, index, value);
            return 0;
        });
    }

    float getParameter(VstInt32 index) const
    {
        return call([&] { return effect->getParameter(effect, index); });
    }

    void process(bool replacing, float** inputs, float** outputs, VstInt32 frames) const
    {
        call([&] {
            (replacing ? effect->processReplacing : effect->process)(effect, inputs, outputs, frames);
            return 0;
        });
    }

    // The answer to a text opcode and the text written into a zeroed buffer.
    void text(Observations& out, const std::string& name, VstInt32 opcode, VstInt32 index = 0,
              VstIntPtr value = 0) const
    {
        char buffer[kTextBuffer] = {};
        out.number(name + "/answer", dispatch(opcode, index, value, buffer));
        buffer[kTextBuffer - 1] = '\0';
        out.text(name + "/text", buffer);
    }

private:
    template <typename Function>
    auto call(Function function) const -> decltype(function())
    {
        struct Call {
            Function& function;
            decltype(function()) result{};
            static void run(void* self)
            {
                Call& call = *static_cast<Call*>(self);
                call.result = call.function();
            }
        } made{function};
        guard.before();
        guard.invoke(Call::run, &made);
        guard.after();
        return made.result;
    }

    CallGuard& guard;
    AEffect* const effect;
};
