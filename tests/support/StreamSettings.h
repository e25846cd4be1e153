// The settings a long-stream test runs at, named for the test's name.
#pragma once

#include <ostream>

struct StreamSettings {
    const char* name;
    float sampleRate;
    bool oversampled;
};

inline void PrintTo(const StreamSettings& settings, std::ostream* out)
{
    *out << settings.sampleRate << " Hz" << (settings.oversampled ? ", oversampled" : "");
}
