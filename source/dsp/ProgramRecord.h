// One program: a name of up to 23 characters and the six raw parameter
// values. The host writes values and the name from other threads while the
// audio thread reads them, so every access to a field is one relaxed atomic
// access; the layout stays that of the plain fields.
#pragma once

#include "Parameters.h"

#include <atomic>
#include <cstddef>

namespace morvanta {

struct ProgramRecord {
    static constexpr std::size_t kNameSize = 24;

    ProgramRecord()
    {
        for (int i = 0; i < kNumParameters; ++i)
            values[i] = kParameters[i].defaultValue;
    }

    float value(int index) const
    {
        return std::atomic_ref<float>(const_cast<float&>(values[index])).load(std::memory_order_relaxed);
    }

    void setValue(int index, float raw)
    {
        std::atomic_ref<float>(values[index]).store(raw, std::memory_order_relaxed);
    }

    // Stores at most the first 23 characters of text; the name stays
    // terminated at every moment, so a concurrent reader never runs past it.
    void setName(const char* text)
    {
        std::size_t i = 0;
        for (; i + 1 < kNameSize && text[i] != '\0'; ++i)
            nameChar(i).store(text[i], std::memory_order_relaxed);
        nameChar(i).store('\0', std::memory_order_relaxed);
    }

    // Copies the name and its terminator: at most 24 bytes.
    void copyName(char* text) const
    {
        std::size_t i = 0;
        for (; i + 1 < kNameSize; ++i) {
            const char c = nameChar(i).load(std::memory_order_relaxed);
            if (c == '\0')
                break;
            text[i] = c;
        }
        text[i] = '\0';
    }

    char name[kNameSize] = {};
    float values[kNumParameters];

private:
    std::atomic_ref<char> nameChar(std::size_t i) const
    {
        return std::atomic_ref<char>(const_cast<char&>(name[i]));
    }
};

static_assert(sizeof(ProgramRecord) == 48);

} // namespace morvanta
