// A processing call's parameter queues, run through the engine: every point
// of every queue applies at its sample offset, so the block comes out as the
// VST 2.x effect's does when a host splits it at those offsets and sets the
// parameters between the pieces.
#pragma once

#include "Vst3Abi.h"
#include "dsp/StereoEngine.h"

// The points, merged from the queues in offset order (a queue's own points
// in its order, points of several queues at one offset in queue order), go
// to the engine as timed changes, in batches of a fixed size kept on the
// stack; a full batch ends a piece of the block at the next point's offset,
// which by the engine's definition gives the same result. Offsets are
// clamped to the block: a point at or past count applies after the block,
// one before the previous point applies with it. A value becomes a raw value
// by rawFromNormalized (the caller pins the floating-point mode); queues for
// an ID that is no parameter, and points a queue does not deliver, are left
// out, and of more than kMaxQueues queues for parameters (a host that sends
// an ID twice) the rest. changes may be null. Allocates nothing. Sample is
// float or double (which the engine converts exactly).
class QueuedChanges {
public:
    static constexpr int kMaxQueues = 16;
    static constexpr int kBatch = 64;

    template <class Sample>
    static void process(StereoEngine& engine, vst3::IParameterChanges* changes, const Sample* const inputs[2],
                        Sample* const outputs[2], int count) noexcept;
};
