// A parameter's new raw value from a frame offset of a block on, and the
// order in which a block's changes apply.
#pragma once

#include "ProgramRecord.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <span>

namespace morvanta {

struct ParameterChange {
    int offset;
    int index;
    float value;
};

// A block's changes in list order, each at its offset but no earlier than
// the change before and no later than the block's end; several at one frame
// apply in list order.
class ChangeCursor {
public:
    static constexpr int kNone = INT_MAX;

    ChangeCursor(std::span<const ParameterChange> changes, int end) noexcept : changes(changes), end(end) {}

    // The frame of the next change; kNone without one.
    int nextFrame() const noexcept
    {
        return next < changes.size() ? std::clamp(changes[next].offset, last, end) : kNone;
    }

    // Sets the changes at frame (nextFrame()) in record; one whose index is
    // not a parameter's is skipped.
    void applyAt(int frame, ProgramRecord& record) noexcept
    {
        last = frame;
        while (next < changes.size() && nextFrame() == frame) {
            const ParameterChange& change = changes[next++];
            if (change.index >= 0 && change.index < kNumParameters)
                record.setValue(change.index, change.value);
        }
    }

private:
    std::span<const ParameterChange> changes;
    int end;
    std::size_t next = 0; // the first change not applied
    int last = 0;         // the frame of the last change applied
};

} // namespace morvanta
