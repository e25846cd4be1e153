// Texts between 8-bit strings and VST3's UTF-16 ones, for texts that are
// ASCII.
#pragma once

#include "../Vst3Abi.h"

#include <cstddef>

namespace morvanta::vst3 {

// Copies ASCII text into out, which holds capacity units, cut to fit and
// always terminated.
inline void copyToUtf16(const char* text, TChar* out, std::size_t capacity) noexcept
{
    std::size_t i = 0;
    for (; i + 1 < capacity && text[i] != '\0'; ++i)
        out[i] = static_cast<TChar>(static_cast<unsigned char>(text[i]));
    out[i] = u'\0';
}

// Copies a terminated UTF-16 text of at most capacity - 1 units into out;
// false when it is longer or holds anything but ASCII. Reads no further
// than the terminator or capacity units.
inline bool copyFromUtf16(const TChar* text, char* out, std::size_t capacity) noexcept
{
    for (std::size_t i = 0; i < capacity; ++i) {
        if (text[i] == u'\0') {
            out[i] = '\0';
            return true;
        }
        if (text[i] > 0x7F)
            return false;
        out[i] = static_cast<char>(text[i]);
    }
    return false;
}

} // namespace morvanta::vst3
