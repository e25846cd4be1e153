// The working quantities of one curve at the raw values it met last, by the
// raw value's bits: 64 sets of two entries (1 KiB), the set chosen by a
// hash of the bits, the newer entry first. A looped automation of 64
// values finds about four in five of them again (a cycle of three values
// that share a set finds none). The Drive curve computes a value not found
// in a few nanoseconds, so more entries would buy little for their memory.
// A lookup reads one set: two comparisons.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace morvanta {

class CurveMemo {
public:
    static constexpr int kSets = 64;

    // The stored quantity of the raw value with these bits, or null.
    const float* find(std::uint32_t raw) const noexcept
    {
        const Set& set = sets[setOf(raw)];
        if (set.raw[0] == raw)
            return &set.quantity[0];
        if (set.raw[1] == raw)
            return &set.quantity[1];
        return nullptr;
    }

    // Stores a quantity found for no raw value yet, in place of its set's
    // older entry.
    void insert(std::uint32_t raw, float quantity) noexcept
    {
        Set& set = sets[setOf(raw)];
        set.raw[1] = set.raw[0];
        set.quantity[1] = set.quantity[0];
        set.raw[0] = raw;
        set.quantity[0] = quantity;
    }

private:
    static constexpr int kSetBits = std::countr_zero(static_cast<unsigned>(kSets));
    static_assert(kSets == 1 << kSetBits);

    static constexpr unsigned setOf(std::uint32_t raw)
    {
        return ((raw ^ (raw >> 16)) * 0x045D9F3Bu) >> (32 - kSetBits);
    }

    // The bits of 0.0f and -0.0f fall in different sets. An empty entry
    // holds the bits of a value that falls in another set, so that no raw
    // value finds it.
    static constexpr std::uint32_t kZero = 0x00000000u;
    static constexpr std::uint32_t kNegativeZero = 0x80000000u;

    struct alignas(16) Set {
        std::uint32_t raw[2];
        float quantity[2];
    };
    static_assert(sizeof(Set) == 16);

    static constexpr std::array<Set, kSets> emptySets()
    {
        static_assert(setOf(kZero) != setOf(kNegativeZero));
        std::array<Set, kSets> empty{};
        for (unsigned s = 0; s < kSets; ++s) {
            const std::uint32_t outsider = setOf(kZero) != s ? kZero : kNegativeZero;
            empty[s] = Set{{outsider, outsider}, {0.0f, 0.0f}};
        }
        return empty;
    }

    std::array<Set, kSets> sets = emptySets();
};

} // namespace morvanta
