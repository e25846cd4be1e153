/*
 * Merges a host's parameter queues into one sequence of changes, without copying the points first.
 * The constructor reads the first point of each accepted queue into a cursor; each next call hands
 * out the waiting point with the smallest offset and refills that cursor. The queues must stay
 * valid until the last next call, which still reads from them.
 */
#include "QueuedChanges.h"

#include <algorithm>

// Reads the point at index; false when there is none or the queue does not
// deliver it, which ends the queue.
bool QueuedChanges::Cursor::read(int count) noexcept
{
    vst3::int32 at = 0;
    vst3::ParamValue v = 0.0;
    if (index >= points || queue->getPoint(index, &at, &v) != vst3::kResultOk)
        return false;
    // The upper bound is count itself, one past the last frame: with count 64, 70 becomes 64 and
    // -3 becomes 0.
    offset = std::clamp(static_cast<int>(at), 0, count);
    value = v;
    return true;
}

QueuedChanges::QueuedChanges(vst3::IParameterChanges* changes, int count) noexcept : count(count)
{
    bool queued[kNumParameters] = {};
    const vst3::int32 queues = changes ? std::min(changes->getParameterCount(), vst3::int32{kNumParameters}) : 0;
    for (vst3::int32 i = 0; i < queues; ++i) {
        vst3::IParamValueQueue* queue = changes->getParameterData(i);
        if (!queue)
            continue;
        const vst3::ParamID id = queue->getParameterId();
        if (id >= static_cast<vst3::ParamID>(kNumParameters) || queued[id])
            continue;
        // Marked before any point is read, so an empty first queue still shuts out later ones for
        // its parameter.
        queued[id] = true;
        const vst3::int32 points = std::clamp(queue->getPointCount(), vst3::int32{0}, maxPoints(count));
        Cursor& cursor = cursors[live];
        cursor = {queue, id, 0, points, 0, 0.0};
        // Without a first point live stays put, and the next queue reuses the slot.
        if (cursor.read(count))
            ++live;
    }
}

bool QueuedChanges::next(TimedChange& change) noexcept
{
    if (live == 0)
        return false;
    int next = 0;
    for (int i = 1; i < live; ++i)
        if (cursors[i].offset < cursors[next].offset)
            next = i;
    Cursor& cursor = cursors[next];
    // Copied out first, because read overwrites the cursor's offset and value.
    change = {static_cast<std::uint32_t>(cursor.offset), cursor.id, cursor.value};
    ++cursor.index;
    if (!cursor.read(count)) {
        // Keep the queues in their order: ties go to the earlier one.
        std::move(cursors + next + 1, cursors + live, cursors + next);
        --live;
    }
    return true;
}
