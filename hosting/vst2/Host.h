// The host's side of the callback: what an effect hears when it asks its
// host something.
//
// A host that answers each effect on its own derives from Host. The
// callback finds an effect's Host through the record's user field, which
// the interface leaves to the host; while the entry point runs the record
// is not known yet, and a Host::Creation in scope on the same thread stands
// for it then (HostedEffect does both).
#pragma once

#include "vst2/AEffect.h"

namespace morvanta {

namespace vst2 {

// Answers the version as a VST 2.4 host (2400) and every other request with
// 0, "not known": all that a test or a benchmark has to tell an effect.
VstIntPtr VSTCALLBACK minimalHostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                          void* ptr, float opt);

class Host {
public:
    Host() = default;
    virtual ~Host() = default;
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Answers one request of the effect this host is tied to.
    virtual VstIntPtr answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) = 0;

    // The callback to hand to an entry point. A request that reaches no
    // Host (from a thread of the effect's own before it was tied to one)
    // gets the minimal answers.
    static VstIntPtr VSTCALLBACK callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                          void* ptr, float opt);

    // Ties the record to this host.
    void attach(AEffect* effect) { effect->user = this; }

    // Makes host the one that answers requests made on this thread while
    // this lives and the record names no host yet: those the entry point
    // makes.
    class Creation {
    public:
        explicit Creation(Host& host);
        ~Creation();
        Creation(const Creation&) = delete;
        Creation& operator=(const Creation&) = delete;

    private:
        Host* previous;
    };
};

} // namespace vst2

} // namespace morvanta
