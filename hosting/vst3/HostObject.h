// What every object the host hands a plug-in shares: it answers
// queryInterface for FUnknown and its own interface, and counts the
// references the plug-in takes and gives back. The host owns the object; the
// count never frees it, and references() shows whether the plug-in kept one.
#pragma once

#include "vst3/Vst3Abi.h"

#include <atomic>

namespace morvanta {

template <typename Interface>
class HostObject : public Interface {
public:
    explicit HostObject(const vst3::Uid& iid) : iid(iid) {}

    vst3::tresult VST3_METHOD queryInterface(const vst3::TUID queried, void** obj) override
    {
        if (!obj)
            return vst3::kInvalidArgument;
        if (vst3::sameUid(queried, vst3::kFUnknownIid) || vst3::sameUid(queried, iid)) {
            *obj = static_cast<Interface*>(this);
            addRef();
            return vst3::kResultOk;
        }
        *obj = nullptr;
        return vst3::kNoInterface;
    }
    vst3::uint32 VST3_METHOD addRef() override { return ++count; }
    vst3::uint32 VST3_METHOD release() override { return --count; }

    // The references taken and not given back, beyond the host's own one.
    int references() const { return static_cast<int>(count.load()) - 1; }

private:
    vst3::Uid iid;
    std::atomic<vst3::uint32> count{1};
};

} // namespace morvanta
