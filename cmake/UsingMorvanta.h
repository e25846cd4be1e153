// The project's names, for code that is not inside namespace morvanta: the
// tests and the VST3 and CLAP folders. The build includes this header first
// in each of their files (morvanta_use_project_names in CMakeLists.txt).
#pragma once

namespace morvanta {
}

using namespace morvanta;
