// The host's side of an instance, as Ardour provides it: the context handed
// to initialize (IHostApplication), the component handler, and the empty
// event lists of an effect without event buses. The handler counts what the
// plug-in calls; a plug-in without an editor calls nothing.
#pragma once

#include "HostObject.h"

namespace morvanta {

class HostApplication final : public HostObject<vst3::IHostApplication> {
public:
    HostApplication();
    vst3::tresult VST3_METHOD getName(vst3::TChar* name) override;
    vst3::tresult VST3_METHOD createInstance(vst3::TUID cid, vst3::TUID iid, void** obj) override;
};

class ComponentHandler final : public HostObject<vst3::IComponentHandler> {
public:
    ComponentHandler();
    vst3::tresult VST3_METHOD beginEdit(vst3::ParamID) override { return count(); }
    vst3::tresult VST3_METHOD performEdit(vst3::ParamID, vst3::ParamValue) override { return count(); }
    vst3::tresult VST3_METHOD endEdit(vst3::ParamID) override { return count(); }
    vst3::tresult VST3_METHOD restartComponent(vst3::int32) override { return count(); }

    int calls() const { return made; }

private:
    vst3::tresult count()
    {
        ++made;
        return vst3::kResultOk;
    }
    int made = 0;
};

class EventList final : public HostObject<vst3::IEventList> {
public:
    EventList();
    vst3::int32 VST3_METHOD getEventCount() override { return 0; }
    vst3::tresult VST3_METHOD getEvent(vst3::int32, vst3::Event*) override { return vst3::kResultFalse; }
    vst3::tresult VST3_METHOD addEvent(vst3::Event*) override { return vst3::kResultFalse; }
};

} // namespace morvanta
