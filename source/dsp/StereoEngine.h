// The effect on a stereo signal, as every plug-in format runs it: the two
// channel processors, the program (raw parameter values and name), the
// sample rate, and a block of audio with parameter changes at given frames.
//
// Parameter values and the name may be written from other threads while a
// block runs (each is one relaxed atomic access); a block reads each value
// once per processing call, again at each of its changes, and per chunk on
// the oversampled path, and the sample rate once per call. reset() and
// process() must not run at once.
#pragma once

#include "ParameterChange.h"
#include "ParameterCurves.h"
#include "ProgramRecord.h"
#include "StereoChannels.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <span>

namespace morvanta {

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
    // oversampling state go on. Runs in the IEEE default mode, as process
    // does.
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
    //
    // A caller that cuts one block of its host's into pieces (to convert
    // its samples through a buffer, or to keep a count in int) passes
    // continuesCall for every piece after the first, with the changes that
    // fall in that piece: the pieces then give the bits that the block run
    // by one call gives.
    void process(bool replacing, const float* const inputs[2], float* const outputs[2], int count,
                 std::span<const ParameterChange> changes = {}, bool continuesCall = false) noexcept;

    // The same for 64-bit samples, replacing: each input sample is rounded to
    // a float, and each output sample is the float result widened, so the
    // output is bit for bit the widened output of the float call on the
    // rounded input. In place or apart; a channel with either pointer null is
    // left alone. Converts through buffers of its own, in pieces of
    // kConversionFrames; allocates nothing.
    void process(const double* const inputs[2], double* const outputs[2], int count,
                 std::span<const ParameterChange> changes = {}) noexcept;

    static constexpr int kConversionFrames = 256;

private:
    void processConverted(const double* const inputs[2], double* const outputs[2], int start, int count,
                          std::span<const ParameterChange> changes, bool continuesCall) noexcept;

    StereoChannels channels;
    ProgramRecord record;
    std::atomic<float> rate{kDefaultSampleRate};
    // The frames the last call has run since it started or since its last
    // change: where a piece that continues it starts.
    std::int64_t callFrames = 0;
    static constexpr int kConversionChanges = 64;
    float conversion[2][kConversionFrames] = {};
};

} // namespace morvanta
