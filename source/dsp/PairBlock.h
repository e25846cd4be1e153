// A block with parameter changes on both channels' state in lanes, in one
// pass (BlockKernel.h). Compiled apart from the loops of blocks without
// changes, so that neither changes how the compiler lays out the other.
#pragma once

#include "LaneState.h"
#include "ParameterChange.h"
#include "ProgramRecord.h"

#include <cstdint>
#include <span>

namespace morvanta::kernel {

void runPairBlock(bool replacing, LaneState<PairLane>& state, Channels<PairLane> caches,
                  const float* const inputs[2], float* const outputs[2], int count,
                  std::span<const ParameterChange> changes, ProgramRecord& record, float rate,
                  std::int64_t& callFrames) noexcept;

} // namespace morvanta::kernel
