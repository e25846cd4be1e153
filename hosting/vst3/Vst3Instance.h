// One instance of a module's class as a host holds it: the component the
// factory made, and its audio processor and edit controller, each queried
// from the component (for a single-object effect, the same object).
#pragma once

#include "Vst3Module.h"

namespace morvanta {

class Vst3Instance {
public:
    // Makes the class through the factory; created() says whether it and all
    // three interfaces came.
    Vst3Instance(const Vst3Module& module, const vst3::Uid& classId);
    // Releases what it holds, in the order Ardour does: the controller, then
    // the processor, then the component.
    ~Vst3Instance();
    Vst3Instance(const Vst3Instance&) = delete;
    Vst3Instance& operator=(const Vst3Instance&) = delete;

    bool created() const { return component && processor && controller; }

    vst3::IComponent* component = nullptr;
    vst3::IAudioProcessor* processor = nullptr;
    vst3::IEditController* controller = nullptr;
};

} // namespace morvanta
