/*
 * Makes a component through the module's factory and asks it for its other two interfaces, each
 * pointer holding a reference of its own.
 */
#include "Vst3Instance.h"

namespace morvanta {

namespace {

template <typename Interface>
Interface* query(vst3::FUnknown* object, const vst3::Uid& iid)
{
    void* found = nullptr;
    if (!object || object->queryInterface(iid.bytes, &found) != vst3::kResultOk)
        return nullptr;
    return static_cast<Interface*>(found);
}

} // namespace

// An early return leaves all pointers null, so the destructor skips them. The module must outlive
// the instance, since the releases run its code.
Vst3Instance::Vst3Instance(const Vst3Module& module, const vst3::Uid& classId)
{
    if (!module.factory())
        return;
    void* made = nullptr;
    if (module.factory()->createInstance(classId.bytes, vst3::kIComponentIid.bytes, &made) != vst3::kResultOk)
        return;
    component = static_cast<vst3::IComponent*>(made);
    processor = query<vst3::IAudioProcessor>(component, vst3::kIAudioProcessorIid);
    controller = query<vst3::IEditController>(component, vst3::kIEditControllerIid);
}

Vst3Instance::~Vst3Instance()
{
    if (controller)
        controller->release();
    if (processor)
        processor->release();
    if (component)
        component->release();
}

} // namespace morvanta
