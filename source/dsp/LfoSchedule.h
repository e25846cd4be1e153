// The next updates of one channel's LFO, worked out ahead. Each update steps
// the phase on by the increment and gives the bias weight
// offset + depth * cos(phase). The sequence depends only on the phase it
// starts from and on those three values, so a schedule filled once serves
// the updates of many processing calls, as long as each call starts from the
// phase the schedule has reached; anything else makes it start again. The
// channel's phase itself moves only with the updates actually taken.
#pragma once

#include <bit>
#include <cstdint>

namespace morvanta {

class LfoSchedule {
public:
    static constexpr int kLength = 32;

    // Whether the next update from phase with these values is the schedule's.
    bool follows(float phase, float increment, float depth, float offset) const
    {
        return next < filled && bits(phase) == bits(next == 0 ? start : phases[next - 1]) &&
               bits(increment) == bits(key.increment) && bits(depth) == bits(key.depth) &&
               bits(offset) == bits(key.offset);
    }

    // kLength updates from phase.
    void fill(float phase, float increment, float depth, float offset) noexcept;

    // The same updates as another schedule that was filled from the same
    // phase and values.
    void copy(const LfoSchedule& other) noexcept { *this = other; }

    // The next update: its weight, and the phase after it.
    float weight() const { return weights[next]; }
    float phase() const { return phases[next]; }
    void advance() { ++next; }

private:
    static std::uint32_t bits(float x) { return std::bit_cast<std::uint32_t>(x); }

    struct Key {
        float increment, depth, offset;
    } key{};
    float start = 0.0f;
    int next = 0, filled = 0;
    float phases[kLength];
    float weights[kLength];
};

} // namespace morvanta
