/*
 * Resolves the plug-in's descriptor from a loaded library and forwards each host call through its
 * function table. An instance is constructed, connected, activated, then run. Its descriptor
 * points into the library's binary, so the library must outlive it.
 */
#include "Lv2Plugin.h"

#include "lv2/Ports.h"

#include <stdexcept>

const LV2_Descriptor* Lv2Library::descriptor(std::uint32_t index) const
{
    const auto entry = reinterpret_cast<LV2_Descriptor_Function>(symbol("lv2_descriptor"));
    return entry ? entry(index) : nullptr;
}

const char* Lv2Library::bundlePath() { return MORVANTA_LV2_BUNDLE_PATH; }
const char* Lv2Library::binaryPath() { return MORVANTA_LV2_BINARY_PATH; }

const Lv2Library& builtBundle()
{
    // Loaded on the first call and kept until exit, so later instances share one load.
    static const Lv2Library library(Lv2Library::binaryPath());
    return library;
}

Lv2Instance::Lv2Instance(double sampleRate, const Lv2Library& library) : descriptor(library.descriptor())
{
    if (!descriptor)
        throw std::runtime_error("no descriptor");
    // The terminating null alone makes an empty feature list.
    const LV2_Feature* const features[] = {nullptr};
    handle = descriptor->instantiate(descriptor, sampleRate, Lv2Library::bundlePath(), features);
    // Throwing here skips the destructor, so cleanup never gets a null handle.
    if (!handle)
        throw std::runtime_error("instantiate returned null");
}

Lv2Instance::~Lv2Instance()
{
    if (active)
        deactivate();
    descriptor->cleanup(handle);
}

void Lv2Instance::connect(std::uint32_t port, const void* data) const
{
    // The plug-in keeps the pointer for later runs, so data must stay valid until reconnected.
    descriptor->connect_port(handle, port, const_cast<void*>(data));
}

void Lv2Instance::connectAudio(const float* inLeft, const float* inRight, float* outLeft, float* outRight) const
{
    connect(kInputLeft, inLeft);
    connect(kInputRight, inRight);
    connect(kOutputLeft, outLeft);
    connect(kOutputRight, outRight);
}

void Lv2Instance::activate()
{
    descriptor->activate(handle);
    active = true;
}

void Lv2Instance::deactivate()
{
    descriptor->deactivate(handle);
    active = false;
}

void Lv2Instance::run(std::uint32_t count) const { descriptor->run(handle, count); }
