/*
 * Turns the run-time choice between replacing and adding to the output into a template argument,
 * so each runBlock instantiation has its store mode fixed at compile time.
 */
#include "PairBlock.h"

#include "BlockKernel.h"

namespace morvanta::kernel {

void runPairBlock(bool replacing, LaneState<PairLane>& state, Channels<PairLane> caches,
                  const float* const inputs[2], float* const outputs[2], int count,
                  std::span<const ParameterChange> changes, ProgramRecord& record, float rate,
                  std::int64_t& callFrames) noexcept
{
    // The two calls differ only in the Store argument; any change to the others belongs in both.
    if (replacing)
        runBlock<PairLane, ChannelProcessor::Store::replace>(state, caches, inputs, outputs, count, changes, record,
                                                             rate, callFrames);
    else
        runBlock<PairLane, ChannelProcessor::Store::add>(state, caches, inputs, outputs, count, changes, record, rate,
                                                         callFrames);
}

} // namespace morvanta::kernel
