// A module's factory of one class: the factory's and the class's
// descriptions, which hosts show and store, and the class's objects.
#pragma once

#include "../Vst3Abi.h"

#include <atomic>

namespace morvanta::vst3 {

struct ClassDescription {
    Uid classId;
    const char* vendor;
    const char* name;
    const char* category;
    const char* subCategories;
    const char* version;
    uint32 classFlags;
    // A new object with one reference, or null when memory runs out.
    FUnknown* (*create)() noexcept;
};

class ClassFactory final : public IPluginFactory2 {
public:
    // The factory holds nothing that would need freeing, so the count only
    // answers addRef and release.
    explicit constexpr ClassFactory(const ClassDescription& description) noexcept : description(description) {}

    // Adds a reference for the caller.
    ClassFactory* acquire() noexcept
    {
        addRef();
        return this;
    }

    tresult VST3_METHOD queryInterface(const TUID iid, void** obj) override;
    uint32 VST3_METHOD addRef() override { return references.fetch_add(1, std::memory_order_relaxed) + 1; }
    uint32 VST3_METHOD release() override { return references.fetch_sub(1, std::memory_order_relaxed) - 1; }

    tresult VST3_METHOD getFactoryInfo(PFactoryInfo* info) override;
    int32 VST3_METHOD countClasses() override { return 1; }
    tresult VST3_METHOD getClassInfo(int32 index, PClassInfo* info) override;
    tresult VST3_METHOD createInstance(FIDString cid, FIDString iid, void** obj) override;
    tresult VST3_METHOD getClassInfo2(int32 index, PClassInfo2* info) override;

private:
    const ClassDescription& description;
    std::atomic<uint32> references{0};
};

} // namespace morvanta::vst3
