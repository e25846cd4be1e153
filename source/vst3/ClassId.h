// The class ID of the Morvanta effect: written down here once and never to be
// changed, or hosts lose every session, preset and automation lane that
// refers to it.
//
// It follows the rule for a VST3 version of a VST 2.x plug-in, so that hosts
// that replace a VST 2.x instance by its VST3 version find this one: the 32
// hex digits "565354" ("VST"), the VST 2.x ID as 8 hex digits ('MRVN',
// 4D52564E), and the first 9 bytes of the lower-case name ("morvanta" and a
// zero byte, 6D6F727661 6E746100), read as four 32-bit words. As text
// (Ardour's plug-in ID): 5653544D52564E6D6F7276616E746100.
#pragma once

#include "Vst3Abi.h"
#include "plugin/Identity.h"

namespace morvanta::vst3 {

inline constexpr Uid kMorvantaClassId =
    Uid::fromWords(kVst3ClassIdWords[0], kVst3ClassIdWords[1], kVst3ClassIdWords[2], kVst3ClassIdWords[3]);

} // namespace morvanta::vst3
