// The project's names for source/vst3 and source/clap while their code is
// outside namespace morvanta, as cmake/UsingMorvanta.h, and the one name
// that code writes with a leading :: beside a format record of the same name.
// To go once both folders declare their code in morvanta::vst3 and
// morvanta::clap.
#pragma once

#include "UsingMorvanta.h"

namespace morvanta {
struct ParameterInfo;
}

using ParameterInfo = morvanta::ParameterInfo;
