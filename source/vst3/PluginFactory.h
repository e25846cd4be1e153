// The module's factory: one class, the Morvanta effect, and the factory's and
// the class's descriptions, which hosts show and store.
#pragma once

#include "Vst3Abi.h"

#include <atomic>

class PluginFactory final : public vst3::IPluginFactory2 {
public:
    // The module's one factory; each call hands the caller a reference. The
    // factory holds nothing that would need freeing, so the count only
    // answers addRef and release.
    static PluginFactory* acquire() noexcept;

    vst3::tresult VST3_METHOD queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::uint32 VST3_METHOD addRef() override;
    vst3::uint32 VST3_METHOD release() override;

    vst3::tresult VST3_METHOD getFactoryInfo(vst3::PFactoryInfo* info) override;
    vst3::int32 VST3_METHOD countClasses() override;
    vst3::tresult VST3_METHOD getClassInfo(vst3::int32 index, vst3::PClassInfo* info) override;
    vst3::tresult VST3_METHOD createInstance(vst3::FIDString cid, vst3::FIDString iid, void** obj) override;
    vst3::tresult VST3_METHOD getClassInfo2(vst3::int32 index, vst3::PClassInfo2* info) override;

private:
    PluginFactory() = default;

    std::atomic<vst3::uint32> references{0};
};
