#include "vst2/Host.h"

namespace morvanta {

namespace vst2 {

namespace {

// The host of the entry point running on this thread, if any. A callback is
// a plain function, and while the entry point runs there is no record that
// could lead to its host.
thread_local Host* creating = nullptr;

} // namespace

VstIntPtr VSTCALLBACK minimalHostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

VstIntPtr VSTCALLBACK Host::callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                     float opt)
{
    Host* host = effect && effect->user ? static_cast<Host*>(effect->user) : creating;
    if (host)
        return host->answer(opcode, index, value, ptr, opt);
    return minimalHostCallback(effect, opcode, index, value, ptr, opt);
}

Host::Creation::Creation(Host& host) : previous(creating) { creating = &host; }

Host::Creation::~Creation() { creating = previous; }

} // namespace vst2

} // namespace morvanta
