#include "Descriptor.h"

namespace morvanta::clap {

namespace {

constexpr const char* kFeatures[] = {"audio-effect", "distortion", "stereo", nullptr};

// The optional texts are empty rather than null: some tools read them
// without a check.
constexpr ::clap::PluginDescriptor kDescriptor{
    ::clap::kVersion,
    kPluginId,
    kProductName,
    kVendorName,
    "",
    "",
    "",
    MORVANTA_VERSION,
    "",
    kFeatures,
};

} // namespace

const ::clap::PluginDescriptor& descriptor() noexcept { return kDescriptor; }

} // namespace morvanta::clap
