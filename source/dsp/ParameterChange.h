// A parameter's new raw value from a frame offset of a block on.
#pragma once

namespace morvanta {

struct ParameterChange {
    int offset;
    int index;
    float value;
};

} // namespace morvanta
