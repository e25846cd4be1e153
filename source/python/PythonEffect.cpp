/*
 * Drives the engine for Python: sets and reads parameters, saves and loads programs, and processes
 * audio of any length in blocks. Timed changes must go through checkChanges before process, which
 * relies on their order and range. process hands each block its share of them through BlockChanges
 * and sets what is left at the end. process and reset take the same mutex, so they never run at
 * once on one effect.
 */
#include "PythonEffect.h"

#include "TemporaryFile.h"

#include "dsp/DisplayText.h"
#include "presets/ProgramState.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <unistd.h>

namespace morvanta {

PythonEffect::PythonEffect(float rate) { core.setSampleRate(rate); }

// Text that cannot be read as a value of this parameter throws before anything is set. The hint
// names the two switch texts, or the unit when the label is not empty.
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
    core.setRaw(index, *raw);
}

std::string PythonEffect::displayText(int index) const
{
    char text[kDisplayTextSize] = {};
    // Qualified because the member function of the same name hides the free one.
    morvanta::displayText(index, core.raw(index), text);
    return text;
}

std::string PythonEffect::programName() const
{
    char name[ProgramRecord::kNameSize];
    core.copyName(name);
    return name;
}

void PythonEffect::setProgramName(const std::string& name) { core.setName(name.c_str()); }

void PythonEffect::loadProgram(const ProgramFile& file)
{
    core.setName(file.name);
    for (int i = 0; i < kNumParameters; ++i)
        core.setRaw(i, file.values[i]);
}

void PythonEffect::saveProgram(const std::filesystem::path& path) const
{
    const std::vector<std::uint8_t> bytes = core.stateBytes();
    TemporaryFile file(path.string());
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked, so done advances by what was taken and the loop
        // sends the rest. An interrupted call is repeated with the same bytes.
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

// A change at frame == frames is allowed: it lies behind the last sample and takes effect for the
// next call.
void PythonEffect::checkChanges(std::vector<RawChange>& changes, std::int64_t frames)
{
    for (const RawChange& change : changes)
        if (change.frame < 0 || change.frame > frames)
            throw std::invalid_argument("a change at frame " + std::to_string(change.frame) +
                                        ": it must be from 0 to the " + std::to_string(frames) + " frames given");
    // Stable, so changes at the same frame reach the engine in the order they were given.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const RawChange& a, const RawChange& b) { return a.frame < b.frame; });
}

// May wait for a running process call while holding the interpreter's lock: process gives up turn
// before its caller takes that lock back, so the two cannot block each other.
void PythonEffect::reset()
{
    const std::lock_guard lock(turn);
    core.reset();
}

namespace {

// The changes of one block, frames counted from its start.
class BlockChanges final : public ChangeSource {
public:
    using Iterator = std::vector<RawChange>::const_iterator;

    // Takes the cursor by reference: each change handed out moves the caller's iterator, and the
    // next block goes on from there.
    BlockChanges(Iterator& cursor, Iterator end, std::int64_t start, std::int64_t frames)
        : cursor(cursor), end(end), start(start), frames(frames)
    {
    }

    bool next(TimedChange& change) noexcept override
    {
        // The block's end is exclusive. With blocks of 512, a change at frame 600 is held back in
        // the first block and given in the second as frame 88.
        if (cursor == end || cursor->frame >= start + frames)
            return false;
        change = {static_cast<std::uint32_t>(cursor->frame - start), static_cast<std::uint32_t>(cursor->index),
                  cursor->value, true};
        ++cursor;
        return true;
    }

private:
    Iterator& cursor;
    Iterator end;
    std::int64_t start, frames;
};

} // namespace

// Splits the frames into blocks of blockSize with a shorter last one: 1000 frames at 512 run as
// 512 and 488. With no frames the loop is skipped, and changes at frame 0 are still set below.
void PythonEffect::process(const float* left, const float* right, float* outLeft, float* outRight,
                           std::int64_t frames, int blockSize, const std::vector<RawChange>& changes)
{
    const std::lock_guard lock(turn);
    auto next = changes.begin();
    for (std::int64_t start = 0; start < frames; start += blockSize) {
        const int count = static_cast<int>(std::min<std::int64_t>(blockSize, frames - start));
        AudioChannels channels;
        channels.in32[0] = left + start;
        channels.in32[1] = right + start;
        channels.out32[0] = outLeft + start;
        channels.out32[1] = outRight + start;
        BlockChanges blockChanges(next, changes.end(), start, count);
        core.process(channels, static_cast<std::uint32_t>(count), &blockChanges);
    }
    // What is left comes at the end of the frames given: it holds from the
    // next call on.
    for (; next != changes.end(); ++next)
        core.setRaw(next->index, next->value);
}

} // namespace morvanta
