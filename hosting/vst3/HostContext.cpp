/*
 * Gives each host object the interface ID it answers to, and an application context that tells its
 * name but makes no objects.
 */
#include "HostContext.h"

namespace morvanta {

HostApplication::HostApplication() : HostObject(vst3::kIHostApplicationIid) {}

vst3::tresult HostApplication::getName(vst3::TChar* name)
{
    if (!name)
        return vst3::kInvalidArgument;
    const char text[] = "Morvanta test host";
    // sizeof counts the terminating zero, so 19 characters are written for 18 letters and spaces.
    for (std::size_t i = 0; i < sizeof text; ++i)
        name[i] = static_cast<vst3::TChar>(text[i]);
    return vst3::kResultOk;
}

vst3::tresult HostApplication::createInstance(vst3::TUID, vst3::TUID, void** obj)
{
    if (obj)
        *obj = nullptr;
    return vst3::kResultFalse;
}

ComponentHandler::ComponentHandler() : HostObject(vst3::kIComponentHandlerIid) {}

EventList::EventList() : HostObject(vst3::kIEventListIid) {}

} // namespace morvanta
