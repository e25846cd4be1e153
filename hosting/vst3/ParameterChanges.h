// The parameter changes a host hands to process: one queue per parameter,
// each with its points (sample offset, normalized value) in the order they
// were added. Everything is set up before the call; during it the plug-in's
// reads allocate nothing.
#pragma once

#include "HostObject.h"

#include <deque>
#include <vector>

namespace morvanta {

class ParamValueQueue final : public HostObject<vst3::IParamValueQueue> {
public:
    explicit ParamValueQueue(vst3::ParamID id);

    struct Point {
        vst3::int32 offset;
        vst3::ParamValue value;
    };
    const std::vector<Point>& points() const { return list; }
    // Makes getPoint answer kResultFalse for the point at index.
    void refusePoint(vst3::int32 index) { refused = index; }

    vst3::ParamID VST3_METHOD getParameterId() override { return id; }
    vst3::int32 VST3_METHOD getPointCount() override { return static_cast<vst3::int32>(list.size()); }
    vst3::tresult VST3_METHOD getPoint(vst3::int32 index, vst3::int32* sampleOffset, vst3::ParamValue* value) override;
    vst3::tresult VST3_METHOD addPoint(vst3::int32 sampleOffset, vst3::ParamValue value, vst3::int32* index) override;

private:
    vst3::ParamID id;
    std::vector<Point> list;
    vst3::int32 refused = -1;
};

class ParameterChanges final : public HostObject<vst3::IParameterChanges> {
public:
    ParameterChanges();

    // Appends a point to id's queue, which is made at the end of the list if
    // there is none yet (or always, with newQueue, as a host that sends one
    // ID twice does).
    ParamValueQueue& add(vst3::ParamID id, vst3::int32 offset, vst3::ParamValue value, bool newQueue = false);
    ParamValueQueue& queue(vst3::int32 index) { return queues.at(static_cast<std::size_t>(index)); }
    void clear() { queues.clear(); }

    vst3::int32 VST3_METHOD getParameterCount() override { return static_cast<vst3::int32>(queues.size()); }
    vst3::IParamValueQueue* VST3_METHOD getParameterData(vst3::int32 index) override;
    vst3::IParamValueQueue* VST3_METHOD addParameterData(const vst3::ParamID* id, vst3::int32* index) override;

private:
    std::deque<ParamValueQueue> queues; // stable addresses
};

} // namespace morvanta
