// Drives the built LV2 bundle as a host does: load its binary (hosting's
// DynamicLibrary, dlopen), ask lv2_descriptor for the plug-in, and from
// then on call only through the descriptor's functions.
#pragma once

#include "DynamicLibrary.h"

#include <lv2/core/lv2.h>

#include <cstdint>
#include <string>

class Lv2Library {
public:
    explicit Lv2Library(const std::string& path) : library(path) {}

    bool loaded() const { return library.loaded(); }
    // lv2_descriptor(index), or null when the library has no such export.
    const LV2_Descriptor* descriptor(std::uint32_t index = 0) const;
    void* symbol(const char* name) const { return library.symbol(name); }

    // The bundle built by this tree: its folder (with the trailing slash a
    // host passes) and its binary.
    static const char* bundlePath();
    static const char* binaryPath();

private:
    DynamicLibrary library;
};

// The built bundle's binary, loaded once for the test binary.
const Lv2Library& builtBundle();

// One instance: instantiated at a sample rate, cleaned up at the end (after
// deactivate if it was active).
class Lv2Instance {
public:
    explicit Lv2Instance(double sampleRate = 48000.0, const Lv2Library& library = builtBundle());
    ~Lv2Instance();
    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

    void connect(std::uint32_t port, const void* data) const;
    // The four audio ports at once.
    void connectAudio(const float* inLeft, const float* inRight, float* outLeft, float* outRight) const;
    void activate();
    void deactivate();
    void run(std::uint32_t count) const;

private:
    const LV2_Descriptor* descriptor;
    LV2_Handle handle;
    bool active = false;
};
