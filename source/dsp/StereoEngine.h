// The effect on a stereo signal, as every plug-in format runs it: the two
// channel processors, the program (raw parameter values and name), the
// sample rate, and a block of audio with parameter changes at given frames.
//
// Parameter values and the name may be written from other threads while a
// block runs (each is one relaxed atomic access); a block reads each value
// once per processing call, or per chunk on the oversampled path. reset()
// and process() must not run at once.
#pragma once

#include "ChannelProcessor.h"
#include "ParameterCurves.h"
#include "ProgramRecord.h"

#include <atomic>
#include <limits>
#include <span>

// A parameter's new raw value from frame offset of a block on.
struct ParameterChange {
    int offset;
    int index;
    float value;
};

class StereoEngine {
public:
    static constexpr float kDefaultSampleRate = 44100.0f;

    static bool isParameter(int index) { return index >= 0 && index < kNumParameters; }

    // The raw value of a parameter, stored as given; an index that is not a
    // parameter's is ignored (and reads 0).
    void setParameter(int index, float raw) noexcept
    {
        if (isParameter(index))
            record.setValue(index, raw);
    }
    float parameter(int index) const noexcept { return isParameter(index) ? record.value(index) : 0.0f; }

    ProgramRecord& program() noexcept { return record; }
    const ProgramRecord& program() const noexcept { return record; }

    // Whether the engine runs at a rate in Hz: from kMinimumSampleRate up to
    // the largest float.
    static bool takesSampleRate(double rate) noexcept
    {
        return rate >= kMinimumSampleRate && rate <= std::numeric_limits<float>::max();
    }

    // Takes a rate takesSampleRate takes and answers true; anything else
    // keeps the current rate and answers false.
    bool setSampleRate(float rate) noexcept;
    float sampleRate() const noexcept { return rate.load(std::memory_order_relaxed); }

    // What switching the effect off clears: the envelope, smoother and DC
    // tracker of both channels. The LFO, its update grid, the ramp and the
    // oversampling state go on.
    void reset() noexcept;

    // Processes count frames; inputs and outputs hold one pointer per
    // channel, and a channel with either pointer null is left alone. Buffers
    // may alias in any way. replacing overwrites the outputs, otherwise the
    // results are added to them.
    //
    // Each change sets its parameter from its frame offset on: the result is
    // that of processing the block in pieces split at the changes' offsets,
    // with the values set between the pieces. The changes are taken in list
    // order; several at one offset apply in that order, an offset before the
    // previous change's counts as that one's, and an offset at or past count
    // applies after the block. With count 0 only the changes apply.
    //
    // Runs in the IEEE default floating-point mode whatever the caller's
    // mode is, and gives the caller's mode back.
    void process(bool replacing, const float* const inputs[2], float* const outputs[2], int count,
                 std::span<const ParameterChange> changes = {}) noexcept;

private:
    void processPiece(bool replacing, const float* const inputs[2], float* const outputs[2], int start,
                      int count) noexcept;

    ChannelProcessor left;
    ChannelProcessor right;
    ProgramRecord record;
    std::atomic<float> rate{kDefaultSampleRate};
};
