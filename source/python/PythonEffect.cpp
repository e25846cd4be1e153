#include "PythonEffect.h"

#include "TemporaryFile.h"

#include "dsp/DisplayText.h"
#include "presets/ProgramState.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <unistd.h>

PythonEffect::PythonEffect(float rate) { engine.setSampleRate(rate); }

void PythonEffect::setText(int index, const std::string& text)
{
    const std::optional<float> raw = rawFromText(index, text.c_str());
    if (!raw) {
        const ParameterInfo& info = kParameters[index];
        const std::string hint = info.display == Display::onOff ? "OFF or 8X"
                                 : *info.label                  ? std::string("a number of ") + info.label
                                                                : "a number";
        throw std::invalid_argument(std::string(info.name) + ": '" + text + "' is not a value of it (" + hint + ")");
    }
    engine.setParameter(index, *raw);
}

std::string PythonEffect::displayText(int index) const
{
    char text[kDisplayTextSize] = {};
    ::displayText(index, engine.parameter(index), text);
    return text;
}

std::string PythonEffect::programName() const
{
    char name[ProgramRecord::kNameSize];
    engine.program().copyName(name);
    return name;
}

void PythonEffect::setProgramName(const std::string& name) { engine.program().setName(name.c_str()); }

void PythonEffect::loadProgram(const ProgramFile& file)
{
    engine.program().setName(file.name);
    for (int i = 0; i < kNumParameters; ++i)
        engine.setParameter(i, file.values[i]);
}

void PythonEffect::saveProgram(const std::filesystem::path& path) const
{
    const std::vector<std::uint8_t> bytes = saveProgramState(engine);
    TemporaryFile file(path.string());
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(file.descriptor(), bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            file.fail();
        done += static_cast<std::size_t>(written);
    }
    file.commit();
}

void PythonEffect::checkBlockSize(std::int64_t blockSize)
{
    if (blockSize < 1 || blockSize > kMaxBlockSize)
        throw std::invalid_argument("block size " + std::to_string(blockSize) + ": it must be from 1 to " +
                                    std::to_string(kMaxBlockSize));
}

void PythonEffect::checkChanges(std::vector<TimedChange>& changes, std::int64_t frames)
{
    for (const TimedChange& change : changes)
        if (change.frame < 0 || change.frame > frames)
            throw std::invalid_argument("a change at frame " + std::to_string(change.frame) +
                                        ": it must be from 0 to the " + std::to_string(frames) + " frames given");
    std::stable_sort(changes.begin(), changes.end(),
                     [](const TimedChange& a, const TimedChange& b) { return a.frame < b.frame; });
}

void PythonEffect::reset()
{
    const std::lock_guard lock(turn);
    engine.reset();
}

void PythonEffect::process(const float* left, const float* right, float* outLeft, float* outRight,
                           std::int64_t frames, int blockSize, const std::vector<TimedChange>& changes)
{
    const std::lock_guard lock(turn);
    std::vector<ParameterChange> blockChanges;
    blockChanges.reserve(changes.size());
    auto next = changes.begin();
    for (std::int64_t start = 0; start < frames; start += blockSize) {
        const int count = static_cast<int>(std::min<std::int64_t>(blockSize, frames - start));
        blockChanges.clear();
        for (; next != changes.end() && next->frame < start + count; ++next)
            blockChanges.push_back({static_cast<int>(next->frame - start), next->index, next->value});
        const float* const inputs[2] = {left + start, right + start};
        float* const outputs[2] = {outLeft + start, outRight + start};
        engine.process(true, inputs, outputs, count, blockChanges);
    }
    // What is left comes at the end of the frames given: it holds from the
    // next call on.
    for (; next != changes.end(); ++next)
        engine.setParameter(next->index, next->value);
}
