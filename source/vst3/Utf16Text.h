// Texts between the effect's 8-bit strings and VST3's UTF-16 ones. The
// effect's names, labels and display texts are ASCII.
#pragma once

#include "Vst3Abi.h"

#include <cstddef>

// Copies ASCII text into out, which holds capacity units, cut to fit and
// always terminated.
inline void copyToUtf16(const char* text, vst3::TChar* out, std::size_t capacity)
{
    std::size_t i = 0;
    for (; i + 1 < capacity && text[i] != '\0'; ++i)
        out[i] = static_cast<vst3::TChar>(static_cast<unsigned char>(text[i]));
    out[i] = u'\0';
}

// Copies a terminated UTF-16 text of at most capacity - 1 units into out;
// false when it is longer or holds anything but ASCII, which no text of the
// effect does. Reads no further than the terminator or capacity units.
inline bool copyFromUtf16(const vst3::TChar* text, char* out, std::size_t capacity)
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
