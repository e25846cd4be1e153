#include "EffectHost.h"

#include <cstring>
#include <string_view>

namespace morvanta {

namespace {

constexpr const char* kVendor = "Ebbelund";
constexpr const char* kProduct = "morvanta-render";

// What this host does (1) and what it knows it does not (-1); anything
// else gets 0, "don't know".
struct Capability {
    const char* name;
    VstIntPtr answer;
};
constexpr Capability kCapabilities[] = {
    {"sendVstTimeInfo", 1},      {"acceptIOChanges", 1},      {"startStopProcess", 1},
    {"reportConnectionChanges", -1}, {"sendVstEvents", -1},   {"sendVstMidiEvent", -1},
    {"receiveVstEvents", -1},    {"receiveVstMidiEvent", -1}, {"sizeWindow", -1},
    {"offline", -1},             {"openFileSelector", -1},    {"closeFileSelector", -1},
    {"editFile", -1},            {"shellCategory", -1},       {"supplyIdle", -1},
};

VstIntPtr canDo(const char* text)
{
    if (!text)
        return 0;
    // A capability is short; the effect's text need not be terminated
    // within any particular length, so look no further than that.
    const std::string_view asked(text, strnlen(text, 64));
    for (const Capability& capability : kCapabilities)
        if (asked == capability.name)
            return capability.answer;
    return 0;
}

VstIntPtr copyText(void* ptr, const char* text)
{
    if (!ptr)
        return 0;
    // Our texts are far shorter than the 64 characters the buffer holds;
    // nothing past the terminator is written.
    std::memcpy(ptr, text, std::strlen(text) + 1);
    return 1;
}

} // namespace

EffectHost::EffectHost(const vst2::Transport& transport) : transport(transport), time(transport.stopped(0.0)) {}

void EffectHost::setStream(double sampleRate, int blockSize)
{
    rate = sampleRate;
    block = blockSize;
    time = transport.stopped(sampleRate);
}

void EffectHost::setPosition(std::int64_t position) { time = transport.playing(position, rate); }

VstIntPtr EffectHost::answer(VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float)
{
    switch (opcode) {
    case audioMasterVersion:
        return 2400;
    case audioMasterGetTime:
        return reinterpret_cast<VstIntPtr>(&time);
    case audioMasterGetSampleRate:
        return static_cast<VstIntPtr>(rate);
    case audioMasterGetBlockSize:
        return block;
    case audioMasterGetCurrentProcessLevel:
        return kVstProcessLevelOffline;
    case audioMasterGetVendorString:
        return copyText(ptr, kVendor);
    case audioMasterGetProductString:
        return copyText(ptr, kProduct);
    case audioMasterGetVendorVersion:
        return MORVANTA_VENDOR_VERSION;
    case audioMasterCanDo:
        return canDo(static_cast<const char*>(ptr));
    case audioMasterIOChanged:
        // The render reads the effect's latency again after its first block.
        return 1;
    case audioMasterAutomate:
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
    case audioMasterIdle:
    case audioMasterUpdateDisplay:
    default:
        return 0;
    }
}

} // namespace morvanta
