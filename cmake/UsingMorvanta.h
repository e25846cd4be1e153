// The project's names for the tests, which are not inside namespace
// morvanta. The build includes this header first in each of their files
// (morvanta_use_project_names in CMakeLists.txt).
#pragma once

namespace morvanta {
}

using namespace morvanta;
