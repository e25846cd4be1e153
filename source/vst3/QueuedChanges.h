// A processing call's parameter queues as the block's timed changes: the
// points merged from the queues in offset order (a queue's own points in its
// order, points of several queues at one offset in queue order). The plug-in
// layer clamps, orders and batches them.
//
// Only what a host may send is read, so that no count a host gives decides
// how long the audio thread runs: a host sends one queue per changed
// parameter, so the first kNumParameters entries of the list, of those the
// first queue for each parameter (a null entry, a queue for an ID that is no
// parameter and a second queue for a parameter are left out), and of a queue
// its points up to the first it does not deliver, at most maxPoints(count):
// one for each frame of the block and kBatch more, for the values set after
// it (a call of no samples still carries the values a host sets). changes
// may be null. Allocates nothing.
#pragma once

#include "Vst3Abi.h"
#include "plugin/PluginCore.h"

#include <limits>

class QueuedChanges final : public ChangeSource {
public:
    static constexpr int kBatch = PluginCore::kChangeCapacity;

    static constexpr vst3::int32 maxPoints(int count) noexcept
    {
        return count < std::numeric_limits<vst3::int32>::max() - kBatch ? count + kBatch
                                                                         : std::numeric_limits<vst3::int32>::max();
    }

    QueuedChanges(vst3::IParameterChanges* changes, int count) noexcept;

    bool next(TimedChange& change) noexcept override;

private:
    // Where one queue's reading stands: the point at index, already read.
    struct Cursor {
        vst3::IParamValueQueue* queue;
        vst3::ParamID id;
        vst3::int32 index;
        vst3::int32 points;
        int offset;
        vst3::ParamValue value;

        bool read(int count) noexcept;
    };

    Cursor cursors[kNumParameters];
    int live = 0;
    int count;
};
