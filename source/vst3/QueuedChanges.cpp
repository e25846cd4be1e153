#include "QueuedChanges.h"

#include "dsp/NormalizedValue.h"

#include <algorithm>

namespace {

// Where one queue's reading stands: the point at index, already read.
struct Cursor {
    vst3::IParamValueQueue* queue;
    int id;
    vst3::int32 index;
    vst3::int32 points;
    int offset;
    vst3::ParamValue value;

    // Reads the point at index; false when there is none or the queue does
    // not deliver it, which ends the queue.
    bool read(int count) noexcept
    {
        vst3::int32 at = 0;
        vst3::ParamValue v = 0.0;
        if (index >= points || queue->getPoint(index, &at, &v) != vst3::kResultOk)
            return false;
        offset = std::clamp(static_cast<int>(at), 0, count);
        value = v;
        return true;
    }
};

// The channel pointers from frame start on; a null pointer stays null.
template <class Sample>
struct Piece {
    const Sample* in[2];
    Sample* out[2];

    Piece(const Sample* const inputs[2], Sample* const outputs[2], int start)
        : in{inputs[0] ? inputs[0] + start : nullptr, inputs[1] ? inputs[1] + start : nullptr},
          out{outputs[0] ? outputs[0] + start : nullptr, outputs[1] ? outputs[1] + start : nullptr}
    {
    }
};

void run(StereoEngine& engine, const float* const inputs[2], float* const outputs[2], int count,
         std::span<const ParameterChange> changes = {}) noexcept
{
    engine.process(true, inputs, outputs, count, changes);
}

void run(StereoEngine& engine, const double* const inputs[2], double* const outputs[2], int count,
         std::span<const ParameterChange> changes = {}) noexcept
{
    engine.process(inputs, outputs, count, changes);
}

} // namespace

template <class Sample>
void QueuedChanges::process(StereoEngine& engine, vst3::IParameterChanges* changes, const Sample* const inputs[2],
                            Sample* const outputs[2], int count) noexcept
{
    Cursor cursors[kNumParameters];
    int live = 0;
    bool queued[kNumParameters] = {};
    const vst3::int32 queues = changes ? std::min(changes->getParameterCount(), vst3::int32{kNumParameters}) : 0;
    for (vst3::int32 i = 0; i < queues; ++i) {
        vst3::IParamValueQueue* queue = changes->getParameterData(i);
        if (!queue)
            continue;
        const vst3::ParamID id = queue->getParameterId();
        if (id >= static_cast<vst3::ParamID>(kNumParameters) || queued[id])
            continue;
        queued[id] = true;
        const vst3::int32 points = std::clamp(queue->getPointCount(), vst3::int32{0}, maxPoints(count));
        Cursor& cursor = cursors[live];
        cursor = {queue, static_cast<int>(id), 0, points, 0, 0.0};
        if (cursor.read(count))
            ++live;
    }
    if (live == 0) {
        run(engine, inputs, outputs, count);
        return;
    }

    ParameterChange batch[kBatch];
    int size = 0;
    int start = 0; // of the piece the batch belongs to
    int last = 0;  // the offset of the change taken last
    while (live > 0) {
        int next = 0;
        for (int i = 1; i < live; ++i)
            if (cursors[i].offset < cursors[next].offset)
                next = i;
        Cursor& cursor = cursors[next];
        const int at = std::max(cursor.offset, last);
        if (size == kBatch) {
            const Piece<Sample> piece(inputs, outputs, start);
            run(engine, piece.in, piece.out, at - start, {batch, static_cast<std::size_t>(size)});
            start = at;
            size = 0;
        }
        batch[size++] = {at - start, cursor.id, rawFromNormalized(cursor.id, cursor.value)};
        last = at;
        ++cursor.index;
        if (!cursor.read(count)) {
            // Keep the queues in their order: ties go to the earlier one.
            std::move(cursors + next + 1, cursors + live, cursors + next);
            --live;
        }
    }
    const Piece<Sample> piece(inputs, outputs, start);
    run(engine, piece.in, piece.out, count - start, {batch, static_cast<std::size_t>(size)});
}

template void QueuedChanges::process<float>(StereoEngine&, vst3::IParameterChanges*, const float* const[2],
                                            float* const[2], int) noexcept;
template void QueuedChanges::process<double>(StereoEngine&, vst3::IParameterChanges*, const double* const[2],
                                             double* const[2], int) noexcept;
