// Where things are: the plug-in the tool uses by default, and whether two
// paths name one file.
#pragma once

#include <string>

namespace morvanta {

// Morvanta.so beside the tool (the build tree) or in ../lib/vst/ (an
// installed prefix). Throws RenderError when neither exists.
std::string defaultPluginPath();

// True when both paths exist and are the same file, through links too.
bool sameFile(const std::string& first, const std::string& second);

} // namespace morvanta
