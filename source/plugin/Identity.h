// Who the plug-in is, as every format names it. The version text comes from
// the build (MORVANTA_VERSION, the project's version).
#pragma once

#include <cstdint>

namespace morvanta {

inline constexpr char kVendorName[] = "Ebbelund";
inline constexpr char kProductName[] = "Morvanta";

// The VST 2.x unique ID 'MRVN', which the state's program file carries too,
// and the effect's version there.
inline constexpr std::int32_t kEffectId = ('M' << 24) | ('R' << 16) | ('V' << 8) | 'N';
inline constexpr std::int32_t kEffectVersion = 1;

// The VST3 class ID, as its four 32-bit words.
inline constexpr std::uint32_t kVst3ClassIdWords[4] = {0x5653544D, 0x52564E6D, 0x6F727661, 0x6E746100};

// The CLAP plug-in ID and the LV2 plug-in URI.
inline constexpr char kClapId[] = "com.ebbelund.morvanta";
inline constexpr char kLv2Uri[] = "urn:ebbelund:morvanta";

} // namespace morvanta
