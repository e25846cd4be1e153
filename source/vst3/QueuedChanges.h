// A processing call's parameter queues, run through the engine: every point
// of every queue applies at its sample offset, so the block comes out as the
// VST 2.x effect's does when a host splits it at those offsets and sets the
// parameters between the pieces.
#pragma once

#include "Vst3Abi.h"
#include "dsp/StereoEngine.h"

#include <limits>

// The points, merged from the queues in offset order (a queue's own points
// in its order, points of several queues at one offset in queue order), go
// to the engine as timed changes, in batches of a fixed size kept on the
// stack; a full batch ends a piece of the block at the next point's offset,
// which by the engine's definition gives the same result. Offsets are
// clamped to the block: a point at or past count applies after the block,
// one before the previous point applies with it. A value becomes a raw value
// by rawFromNormalized (the caller pins the floating-point mode).
//
// Only what a host may send is read, so that no count a host gives decides
// how long the audio thread runs: a host sends one queue per changed
// parameter, so the first kNumParameters entries of the list, of those the
// first queue for each parameter (a null entry, a queue for an ID that is no
// parameter and a second queue for a parameter are left out), and of a queue
// its points up to the first it does not deliver, at most maxPoints(count):
// one for each frame of the block and kBatch more, for the values set after
// it (a call of no samples still carries the values a host sets). changes
// may be null. Allocates nothing. Sample is float or double (which the engine
// converts exactly).
class QueuedChanges {
public:
    static constexpr int kBatch = 64;

    static constexpr vst3::int32 maxPoints(int count) noexcept
    {
        return count < std::numeric_limits<vst3::int32>::max() - kBatch ? count + kBatch
                                                                         : std::numeric_limits<vst3::int32>::max();
    }

    template <class Sample>
    static void process(StereoEngine& engine, vst3::IParameterChanges* changes, const Sample* const inputs[2],
                        Sample* const outputs[2], int count) noexcept;
};
