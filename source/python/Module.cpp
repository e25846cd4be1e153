// morvanta._engine, the extension under the Python package morvanta: the
// Effect over a PythonEffect, render_file, and the exceptions. Arrays come
// in as numpy arrays of float32 or float64 of any strides and go out as new
// float32 arrays of shape (2, frames).
#include "FileRendering.h"
#include "ParameterNames.h"
#include "ProgramFile.h"
#include "PythonEffect.h"
#include "SampleRate.h"

#include "RenderError.h"

#include "dsp/FloatingPointMode.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <charconv>
#include <memory>
#include <string>
#include <vector>

using namespace morvanta;

namespace py = pybind11;

namespace {

// One parameter as Effect.parameters lists it.
struct ParameterView {
    std::string name;
    // The name that keyword arguments and the Effect's attributes use, out of kKeywordNames.
    std::string keyword;
    float value;
    std::string text;
    std::string label;
};

// The shortest text that reads back as the same float.
std::string shortest(float value)
{
    // std::to_chars writes no terminating zero, so the string is built from the two pointers. The
    // longest texts of a float, such as -1.17549435e-38, stay well below 32 characters.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// Takes Python floats and ints and whatever else converts through __float__, such as numpy
// scalars. A string has no __float__ and gets a TypeError that names the parameter. The number
// goes on as a double, so the range is checked on what the caller gave, before rounding to float.
float rawValue(int index, const py::handle& value)
{
    if (!py::isinstance<py::float_>(value) && !py::isinstance<py::int_>(value) &&
        !py::hasattr(value, "__float__"))
        throw py::type_error(std::string(kKeywordNames[index]) + ": a number from 0 to 1, not " +
                             std::string(py::str(py::type::of(value).attr("__name__"))));
    return checkedRawValue(index, value.cast<double>());
}

// The settings as keyword arguments give them, checked before any is used.
std::vector<std::pair<int, float>> settingsOf(const py::kwargs& settings)
{
    // Names match in any case, so drive and Drive can both be given as separate keywords. Both
    // entries are then kept in the order of the call, and are set in that order.
    std::vector<std::pair<int, float>> values;
    for (const auto& [key, value] : settings) {
        const int index = parameterIndex(key.cast<std::string>());
        values.emplace_back(index, rawValue(index, value));
    }
    return values;
}

// Turns the Python changes into plain values, checked and sorted, so that the processing needs no
// Python object. It must run with the interpreter's lock held. None gives an empty list, the same
// as no changes.
std::vector<RawChange> changesOf(const py::object& changes, std::int64_t frames)
{
    std::vector<RawChange> checked;
    if (changes.is_none())
        return checked;
    for (const py::handle& item : changes) {
        const auto change = py::reinterpret_borrow<py::object>(item);
        // A str is a sequence too: without its own test, a text of three letters would pass as a
        // change and fail later with a less helpful message.
        if (!py::isinstance<py::sequence>(change) || py::isinstance<py::str>(change) || py::len(change) != 3)
            throw py::type_error("each change is a tuple (frame, name, raw value), not " +
                                 std::string(py::repr(change)));
        const py::object frame = change[py::int_(0)];
        // __index__ lets numpy integers through, while a float is refused even when it is whole,
        // such as 3.0.
        if (!py::isinstance<py::int_>(frame) && !py::hasattr(frame, "__index__"))
            throw py::type_error("a change's frame is an integer, not " + std::string(py::repr(frame)));
        const int index = parameterIndex(py::str(change[py::int_(1)]).cast<std::string>());
        checked.push_back({frame.cast<std::int64_t>(), index, rawValue(index, change[py::int_(2)])});
    }
    // This also sorts the list by frame, which PythonEffect::process relies on when it walks the
    // changes once from front to back.
    PythonEffect::checkChanges(checked, frames);
    return checked;
}

// Where an array's samples are: checked with the interpreter's lock held,
// read without it.
struct AudioLayout {
    // Points into the numpy array's own buffer. The layout holds no reference, so whoever uses it
    // must keep the array alive.
    const char* data;
    py::ssize_t channels;
    py::ssize_t frames;
    // Strides are in bytes, as numpy gives them, which is why data is a char pointer. A reversed
    // view has a negative one.
    py::ssize_t channelStride;
    py::ssize_t frameStride;
    bool wide; // float64
};

// Accepts (frames,), (1, frames) and (2, frames). The channel count is the first dimension, so an
// array of shape (48000, 2) is refused as having 48000 channels, and has to be transposed by the
// caller.
AudioLayout layoutOf(const py::array& audio)
{
    const py::dtype type = audio.dtype();
    // is compares the dtype objects themselves. An array in the other byte order has a dtype
    // object of its own and is refused, so the samples can be read directly as float or double.
    const bool single = type.is(py::dtype::of<float>());
    const bool wide = type.is(py::dtype::of<double>());
    if (!single && !wide)
        throw py::type_error("audio of dtype " + py::str(py::handle(type)).cast<std::string>() +
                             "; it must be float32 or float64 (convert integer samples to floats first)");
    const py::ssize_t dimensions = audio.ndim();
    if (dimensions != 1 && dimensions != 2)
        throw py::value_error("audio of " + std::to_string(dimensions) +
                              " dimensions; it must be (frames,) or (channels, frames)");
    const py::ssize_t channels = dimensions == 1 ? 1 : audio.shape(0);
    if (channels != 1 && channels != 2)
        throw py::value_error("audio of " + std::to_string(channels) +
                              " channels (shape[0]); it must be mono or stereo, (1, frames) or (2, frames)");
    // A packed float32 array of shape (2, 1000) gives a channel stride of 4000 and a frame stride
    // of 4. The transpose of a packed (1000, 2) array gives 4 and 8, and is therefore copied by
    // ChannelCopy. One dimension has a single channel, so its channel stride is never stepped over
    // and stays 0.
    return {static_cast<const char*>(audio.data()), channels, audio.shape(dimensions - 1),
            dimensions == 1 ? 0 : audio.strides(0), audio.strides(dimensions - 1), wide};
}

// The channels as contiguous floats: float32 frames side by side as they
// stand, anything else copied into buffers of the calling thread, kept for
// its next call up to a size (pages touched once are not faulted in again,
// which threads of one process would do one at a time). float64 is rounded
// to float32 in the IEEE default mode. A mono array is one channel, read
// for both.
class ChannelCopy {
public:
    // The buffers belong to the thread, not to the object, so a thread may have only one
    // ChannelCopy in use at a time: a second one would overwrite or move the samples the first one
    // points to.
    explicit ChannelCopy(const AudioLayout& audio) : used(static_cast<std::size_t>(audio.channels))
    {
        const ScopedFloatingPointMode mode;
        for (std::size_t c = 0; c < used; ++c) {
            const char* row = audio.data + static_cast<py::ssize_t>(c) * audio.channelStride;
            // Only here does the pointer lead into the caller's array instead of a buffer, so the
            // array must outlive this object. The test is made on the frame stride alone, because
            // each channel is addressed by its own row pointer.
            if (!audio.wide && audio.frameStride == static_cast<py::ssize_t>(sizeof(float))) {
                channels[c] = reinterpret_cast<const float*>(row);
                continue;
            }
            copied = true;
            buffers[c].resize(static_cast<std::size_t>(audio.frames));
            float* out = buffers[c].data();
            if (!audio.wide)
                for (py::ssize_t i = 0; i < audio.frames; ++i)
                    out[i] = *reinterpret_cast<const float*>(row + i * audio.frameStride);
            else
                for (py::ssize_t i = 0; i < audio.frames; ++i)
                    out[i] = static_cast<float>(*reinterpret_cast<const double*>(row + i * audio.frameStride));
            channels[c] = out;
        }
    }
    // Gives back the memory of very long inputs, which would otherwise stay with the thread until
    // it ends. The buffers are cleared first because shrink_to_fit asks for a capacity that fits
    // the size, and the size must be 0 for the memory to go.
    ~ChannelCopy()
    {
        if (copied)
            for (std::size_t c = 0; c < used; ++c)
                if (buffers[c].capacity() > kKept) {
                    buffers[c].clear();
                    buffers[c].shrink_to_fit();
                }
    }
    // A copy would share pointers into buffers that the first destructor may release.
    ChannelCopy(const ChannelCopy&) = delete;
    ChannelCopy& operator=(const ChannelCopy&) = delete;

    const float* left() const { return channels[0]; }
    // With one channel used - 1 is 0, so left and right return the same pointer and mono needs no
    // second copy.
    const float* right() const { return channels[used - 1]; }

private:
    // 1048576 frames, which is 4 MiB of floats for each channel.
    static constexpr std::size_t kKept = std::size_t{1} << 20; // frames
    static thread_local std::vector<float> buffers[2];
    std::size_t used;
    const float* channels[2] = {};
    bool copied = false;
};

thread_local std::vector<float> ChannelCopy::buffers[2];

// Checks the rate and all settings before the effect is made, so a bad argument raises without
// building an engine.
std::unique_ptr<PythonEffect> makeEffect(double sampleRate, const py::kwargs& settings)
{
    const float rate = checkedSampleRate(sampleRate);
    const auto values = settingsOf(settings);
    auto effect = std::make_unique<PythonEffect>(rate);
    for (const auto& [index, raw] : values)
        effect->setValue(index, raw);
    return effect;
}

// Does its work in two parts: all checks and all access to Python objects come first, under the
// interpreter's lock, then the samples are processed without it, so other Python threads can run.
// The input array is not written to; the result is a new array on each call.
py::array_t<float> process(PythonEffect& effect, const py::object& input, std::int64_t blockSize,
                           const py::object& changes)
{
    if (!py::isinstance<py::array>(input))
        throw py::type_error("audio must be a numpy array of float32 or float64, not " +
                             std::string(py::str(py::type::of(input).attr("__name__"))));
    const auto audio = py::reinterpret_borrow<py::array>(input);
    PythonEffect::checkBlockSize(blockSize);
    const AudioLayout layout = layoutOf(audio);
    const std::int64_t frames = layout.frames;
    const std::vector<RawChange> timed = changesOf(changes, frames);

    // A new array is packed row by row, so the left channel takes the first frames floats and the
    // right one starts at out + frames.
    py::array_t<float> output({py::ssize_t{2}, static_cast<py::ssize_t>(frames)});
    float* out = output.mutable_data();
    {
        // audio stays referenced, so its buffer stays where it is.
        const py::gil_scoped_release unlocked;
        // Declared inside the unlocked scope because copying touches plain memory only. The copy
        // lives until processing is done, since the effect reads through its pointers.
        const ChannelCopy channels(layout);
        effect.process(channels.left(), channels.right(), out, out + frames, frames,
                       static_cast<int>(blockSize), timed);
    }
    return output;
}

// Builds a list of copies: a Parameter taken earlier keeps its value and text when the effect
// changes afterwards.
std::vector<ParameterView> parametersOf(const PythonEffect& effect)
{
    std::vector<ParameterView> views;
    for (int i = 0; i < kNumParameters; ++i)
        views.push_back({kParameters[i].name, kKeywordNames[i], effect.value(i), effect.displayText(i),
                         kParameters[i].label});
    return views;
}

// Reads and checks the block size, the settings and the preset before the render starts, so an
// error in one of them comes before the output is touched. Settings given along with a preset
// replace its values, as renderAudioFile applies them second.
std::string renderFile(const std::filesystem::path& input, const std::filesystem::path& output,
                       std::int64_t blockSize, const std::optional<std::filesystem::path>& preset,
                       const py::kwargs& settings)
{
    PythonEffect::checkBlockSize(blockSize);
    FileRenderSettings chosen;
    chosen.blockSize = static_cast<int>(blockSize);
    chosen.values = settingsOf(settings);
    if (preset)
        chosen.program = readProgramFile(*preset);
    // From here on only C++ values are used: chosen holds its own copies of the settings and the
    // program.
    const py::gil_scoped_release unlocked;
    return renderAudioFile(input.string(), output.string(), chosen);
}

} // namespace

PYBIND11_MODULE(_engine, module)
{
    module.doc() = "Morvanta's signal path: the Effect and render_file.";

    py::register_exception<RenderError>(module, "RenderError", PyExc_RuntimeError);
    // pybind11 asks the translator registered last first. An exception that matches neither catch
    // leaves this function and goes on to the next translator, which is how std::invalid_argument
    // still becomes ValueError by pybind11's own rules. Without the second catch a
    // std::system_error would arrive as RuntimeError, being a std::runtime_error. The OSError is
    // made from the message alone, so its errno attribute is None.
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown)
                std::rethrow_exception(thrown);
        } catch (const UsageError& error) {
            PyErr_SetString(PyExc_ValueError, error.what());
        } catch (const std::system_error& error) {
            PyErr_SetString(PyExc_OSError, error.what());
        }
    });

    py::class_<ParameterView>(module, "Parameter", "One parameter: its name, raw value, display text and label.")
        .def_readonly("name", &ParameterView::name)
        .def_readonly("keyword", &ParameterView::keyword)
        .def_readonly("value", &ParameterView::value)
        .def_readonly("text", &ParameterView::text)
        .def_readonly("label", &ParameterView::label)
        .def("__repr__", [](const ParameterView& view) {
            return "Parameter(name='" + view.name + "', value=" + shortest(view.value) +
                   ", text='" + view.text + "', label='" + view.label + "')";
        });

    auto effect = py::class_<PythonEffect>(module, "Effect", "One Morvanta instance at a sample rate.");
    effect.def(py::init(&makeEffect), py::arg("sample_rate"),
               "Effect(sample_rate, **settings): settings are raw values from 0 to 1 by name (drive, lfo_rate, "
               "lfo_depth, lfo_offset, gain, oversample).")
        .def_static(
            "from_preset",
            [](const std::filesystem::path& path, double sampleRate) {
                // Both the rate and the file are checked before the effect is made.
                const float rate = checkedSampleRate(sampleRate);
                const ProgramFile file = readProgramFile(path);
                auto made = std::make_unique<PythonEffect>(rate);
                made->loadProgram(file);
                return made;
            },
            py::arg("path"), py::arg("sample_rate") = 44100.0,
            "A new Effect with the program of a .fxp file (a value outside 0 to 1 counts as the nearer end).")
        .def("load_preset",
             [](PythonEffect& self, const std::filesystem::path& path) { self.loadProgram(readProgramFile(path)); },
             py::arg("path"), "Loads the program of a .fxp file; a bad file raises and changes nothing.")
        .def("save_preset", &PythonEffect::saveProgram, py::arg("path"),
             "Writes the program as a .fxp file, which appears only whole.")
        .def_property_readonly("sample_rate", &PythonEffect::sampleRate)
        .def_property("program_name", &PythonEffect::programName, &PythonEffect::setProgramName)
        .def_property_readonly("parameters", &parametersOf)
        .def(
            "set_text",
            [](PythonEffect& self, const std::string& name, const std::string& text) {
                self.setText(parameterIndex(name), text);
            },
            py::arg("name"), py::arg("text"), "Sets a parameter from a text as the plug-in shows it, e.g. '12.0 dB'.")
        .def(
            "text", [](const PythonEffect& self, const std::string& name) { return self.displayText(parameterIndex(name)); },
            py::arg("name"))
        .def(
            "__getitem__", [](const PythonEffect& self, const std::string& name) { return self.value(parameterIndex(name)); })
        .def("__setitem__",
             [](PythonEffect& self, const std::string& name, const py::object& value) {
                 // The name is looked up first, so an unknown one is reported whatever the value
                 // is. It raises ValueError, not KeyError, since parameterIndex throws
                 // std::invalid_argument.
                 const int index = parameterIndex(name);
                 self.setValue(index, rawValue(index, value));
             })
        .def("reset", &PythonEffect::reset, "Clears the state as switching the plug-in off and on does.")
        .def("__repr__",
             [](const PythonEffect& self) {
                 // Gives text in the form of the constructor's call, such as Effect(44100,
                 // drive=0.25, ...). As shortest keeps each float exact, evaluating it yields the
                 // same raw values; the program name is not part of it.
                 std::string text = "Effect(" + shortest(self.sampleRate());
                 for (int i = 0; i < kNumParameters; ++i)
                     text += std::string(", ") + kKeywordNames[i] + "=" + shortest(self.value(i));
                 return text + ")";
             })
        .def("process", &process, py::arg("audio"), py::arg("block_size") = 512, py::arg("changes") = py::none(),
             "process(audio, block_size=512, changes=None) -> float32 array (2, frames). audio: (2, frames), or "
             "(frames,) or (1, frames) for mono; float32 or float64. changes: (frame, name, raw value) tuples, "
             "each applied from its frame on. Continues the state of earlier calls.");
    // Makes each parameter an attribute as well, so effect.drive = 0.5 goes through the same
    // checks as effect["drive"] = 0.5. The lambdas must capture i by value, because they are
    // called long after the loop has ended.
    for (int i = 0; i < kNumParameters; ++i)
        effect.def_property(
            kKeywordNames[i], [i](const PythonEffect& self) { return self.value(i); },
            [i](PythonEffect& self, const py::object& value) { self.setValue(i, rawValue(i, value)); });

    module.def("render_file", &renderFile, py::arg("input"), py::arg("output"), py::kw_only(),
               py::arg("block_size") = 512, py::arg("preset") = py::none(),
               "render_file(input, output, *, block_size=512, preset=None, **settings) -> summary line: one file "
               "as morvanta-render renders it; the output appears only whole.");
    module.attr("MAX_BLOCK_SIZE") = PythonEffect::kMaxBlockSize;
    module.attr("__version__") = MORVANTA_VERSION;
}
