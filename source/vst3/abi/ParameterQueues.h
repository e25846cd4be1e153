// A processing call's parameter queues read as one run of points in offset
// order (a queue's own points in its order, points of several queues at one
// offset in queue order), for a plug-in whose parameter IDs are 0 to Ids - 1.
//
// Only what a host may send is read, so that no count a host gives decides
// how long the audio thread runs: a host sends one queue per changed
// parameter, so the first Ids entries of the list, of those the first queue
// for each ID (a null entry, a queue for an ID that is no parameter and a
// second queue for an ID are left out), and of a queue its points up to the
// first it does not deliver, at most one for each frame and extraPoints more
// (for the values set after the block: a call of no samples still carries
// the values a host sets). Offsets are clamped to 0 ... frames. changes may
// be null. Allocates nothing.
#pragma once

#include "../Vst3Abi.h"

#include <algorithm>
#include <limits>

namespace morvanta::vst3 {

struct QueuePoint {
    int32 offset;
    ParamID id;
    ParamValue value;
};

template <int Ids>
class ParameterQueues {
public:
    ParameterQueues(IParameterChanges* changes, int32 frames, int32 extraPoints) noexcept : frames(frames)
    {
        const int32 maxPoints = frames < std::numeric_limits<int32>::max() - extraPoints
                                    ? frames + extraPoints
                                    : std::numeric_limits<int32>::max();
        bool queued[Ids] = {};
        const int32 queues = changes ? std::min(changes->getParameterCount(), int32{Ids}) : 0;
        for (int32 i = 0; i < queues; ++i) {
            IParamValueQueue* queue = changes->getParameterData(i);
            if (!queue)
                continue;
            const ParamID id = queue->getParameterId();
            if (id >= static_cast<ParamID>(Ids) || queued[id])
                continue;
            queued[id] = true;
            Cursor& cursor = cursors[live];
            cursor = {queue, 0, std::clamp(queue->getPointCount(), int32{0}, maxPoints), {0, id, 0.0}};
            if (cursor.read(frames))
                ++live;
        }
    }

    // The next point; false when there are no more.
    bool next(QueuePoint& point) noexcept
    {
        if (live == 0)
            return false;
        int next = 0;
        for (int i = 1; i < live; ++i)
            if (cursors[i].point.offset < cursors[next].point.offset)
                next = i;
        Cursor& cursor = cursors[next];
        point = cursor.point;
        ++cursor.index;
        if (!cursor.read(frames)) {
            // Keep the queues in their order: ties go to the earlier one.
            std::move(cursors + next + 1, cursors + live, cursors + next);
            --live;
        }
        return true;
    }

private:
    // Where one queue's reading stands: the point at index, already read.
    struct Cursor {
        IParamValueQueue* queue;
        int32 index;
        int32 points;
        QueuePoint point;

        // Reads the point at index; false when there is none or the queue
        // does not deliver it, which ends the queue.
        bool read(int32 frames) noexcept
        {
            int32 at = 0;
            ParamValue v = 0.0;
            if (index >= points || queue->getPoint(index, &at, &v) != kResultOk)
                return false;
            point.offset = std::clamp(at, int32{0}, frames);
            point.value = v;
            return true;
        }
    };

    Cursor cursors[Ids];
    int live = 0;
    int32 frames;
};

} // namespace morvanta::vst3
