// One Morvanta instance as the Python module's Effect holds it: a
// the plug-in layer, the checks of what Python code hands it, and a lock, so
// that calls from several Python threads on one Effect take turns (a
// process call runs with the interpreter's lock released).
#pragma once

#include "ProgramFile.h"

#include "plugin/PluginCore.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace morvanta {

// A parameter's raw value from a frame of a process call on.
struct RawChange {
    std::int64_t frame;
    int index;
    float value;
};

class PythonEffect {
public:
    static constexpr int kMaxBlockSize = 65536;

    // rate as checkedSampleRate gives it.
    explicit PythonEffect(float rate);

    float sampleRate() const { return core.sampleRate(); }
    float value(int index) const { return core.raw(index); }
    // raw as checkedRawValue gives it.
    void setValue(int index, float raw) { core.setRaw(index, raw); }
    // Throws std::invalid_argument when the text gives no value.
    void setText(int index, const std::string& text);
    std::string displayText(int index) const;

    std::string programName() const;
    void setProgramName(const std::string& name);
    void loadProgram(const ProgramFile& file);
    // Writes the program file through a temporary file renamed into place.
    // Throws RenderError when it cannot be written.
    void saveProgram(const std::filesystem::path& path) const;

    // Throws std::invalid_argument for a block size outside 1 to 65536.
    static void checkBlockSize(std::int64_t blockSize);
    // Sorts changes by frame, keeping the order of those at one frame, and
    // throws std::invalid_argument for a frame outside 0 to frames.
    static void checkChanges(std::vector<RawChange>& changes, std::int64_t frames);

    // What switching the effect off and on clears.
    void reset();

    // frames frames of left and right (which may be one buffer) in blocks
    // of blockSize, as a host's calls, the changes at their frames; each
    // output holds frames floats. Continues the state of earlier calls.
    // The arguments must have passed the checks above.
    void process(const float* left, const float* right, float* outLeft, float* outRight, std::int64_t frames,
                 int blockSize, const std::vector<RawChange>& changes);

private:
    mutable std::mutex turn;
    PluginCore core;
};

} // namespace morvanta
