/*
 * Keeps lists of parameter points that either side can fill: the host through add, a plug-in
 * through addParameterData and then addPoint. Points stay in the order of the calls and are not
 * sorted by offset.
 */
#include "ParameterChanges.h"

namespace morvanta {

ParamValueQueue::ParamValueQueue(vst3::ParamID id) : HostObject(vst3::kIParamValueQueueIid), id(id) {}

vst3::tresult ParamValueQueue::getPoint(vst3::int32 index, vst3::int32* sampleOffset, vst3::ParamValue* value)
{
    // refused starts at -1, an index already turned down here, so by default no stored point is
    // refused.
    if (index < 0 || index >= getPointCount() || index == refused || !sampleOffset || !value)
        return vst3::kResultFalse;
    *sampleOffset = list[static_cast<std::size_t>(index)].offset;
    *value = list[static_cast<std::size_t>(index)].value;
    return vst3::kResultOk;
}

vst3::tresult ParamValueQueue::addPoint(vst3::int32 sampleOffset, vst3::ParamValue value, vst3::int32* index)
{
    list.push_back({sampleOffset, value});
    if (index)
        *index = getPointCount() - 1;
    return vst3::kResultOk;
}

ParameterChanges::ParameterChanges() : HostObject(vst3::kIParameterChangesIid) {}

ParamValueQueue& ParameterChanges::add(vst3::ParamID id, vst3::int32 offset, vst3::ParamValue value, bool newQueue)
{
    ParamValueQueue* found = nullptr;
    // The search runs on after a match, so with ID 7 at indexes 0 and 2 the point goes to queue 2,
    // whereas addParameterData returns queue 0.
    if (!newQueue)
        for (ParamValueQueue& queue : queues)
            if (queue.getParameterId() == id)
                found = &queue;
    if (!found)
        found = &queues.emplace_back(id);
    found->addPoint(offset, value, nullptr);
    return *found;
}

vst3::IParamValueQueue* ParameterChanges::getParameterData(vst3::int32 index)
{
    if (index < 0 || index >= getParameterCount())
        return nullptr;
    return &queues[static_cast<std::size_t>(index)];
}

vst3::IParamValueQueue* ParameterChanges::addParameterData(const vst3::ParamID* id, vst3::int32* index)
{
    if (!id)
        return nullptr;
    for (std::size_t i = 0; i < queues.size(); ++i) {
        if (queues[i].getParameterId() == *id) {
            if (index)
                *index = static_cast<vst3::int32>(i);
            return &queues[i];
        }
    }
    // Growing a deque at its end leaves its elements in place, so queue pointers given out earlier
    // stay valid until clear.
    queues.emplace_back(*id);
    if (index)
        *index = getParameterCount() - 1;
    return &queues.back();
}

} // namespace morvanta
