// The FUnknown part of an object that implements interfaces: the reference
// count, and queryInterface over the interfaces it derives from.
#pragma once

#include "../Vst3Abi.h"

#include <atomic>
#include <type_traits>

namespace morvanta::vst3 {

// Whether iid names the interface I or one that I extends.
template <class I>
bool extendsOrIs(const char* iid) noexcept
{
    if (sameUid(iid, I::iid))
        return true;
    if constexpr (std::is_same_v<I, FUnknown>)
        return false;
    else
        return extendsOrIs<typename I::Base>(iid);
}

// queryInterface for object: the first of Interfaces that is or extends the
// one asked for, with a reference added for the caller.
template <class... Interfaces, class Object>
tresult queryObject(Object* object, const TUID iid, void** obj) noexcept
{
    if (!obj)
        return kInvalidArgument;
    void* found = nullptr;
    ((found = found || !extendsOrIs<Interfaces>(iid) ? found : static_cast<Interfaces*>(object)), ...);
    *obj = found;
    if (!found)
        return kNoInterface;
    object->addRef();
    return kResultOk;
}

// A heap object made with one reference, which deletes itself (as Derived)
// when the last one goes.
template <class Derived, class... Interfaces>
class ObjectBase : public Interfaces... {
public:
    tresult VST3_METHOD queryInterface(const TUID iid, void** obj) override
    {
        return queryObject<Interfaces...>(this, iid, obj);
    }
    uint32 VST3_METHOD addRef() override { return references.fetch_add(1, std::memory_order_relaxed) + 1; }
    uint32 VST3_METHOD release() override
    {
        const uint32 left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete static_cast<Derived*>(this);
        return left;
    }

private:
    std::atomic<uint32> references{1};
};

} // namespace morvanta::vst3
