// The VST3 bench: the VST3 module and the VST 2.x library of the same build,
// driven through their entry points as hosts drive them, on the same stereo
// material in 512-frame blocks, taking turns in one process. Rows: the
// direct and the oversampled path with no parameter points, and with a point
// of one parameter every 16 and every 64 frames (for VST 2.x the block split
// at the points, setParameter between the pieces, which is what the VST3
// points mean). Each figure is the best of several runs, in nanoseconds per
// stereo frame; the ratios are VST3 over VST 2.x and points over none.
//
//     morvanta-vst3-bench PLUGIN.so BUNDLE.vst3 [--quick]
#include "DynamicLibrary.h"
#include "ParameterChanges.h"
#include "ProcessCall.h"
#include "Vst3Instance.h"
#include "Vst3Module.h"
#include "host/AEffect.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kBlock = 512;
constexpr float kRate = 48000.0f;
constexpr int kDriveParameter = 0;
constexpr int kOversampleParameter = 5;

VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

struct Material {
    std::vector<float> left, right;
    explicit Material(int frames) : left(static_cast<std::size_t>(frames)), right(static_cast<std::size_t>(frames))
    {
        std::mt19937 random(5);
        std::uniform_real_distribution<float> value(-0.8f, 0.8f);
        for (int i = 0; i < frames; ++i) {
            left[static_cast<std::size_t>(i)] = value(random);
            right[static_cast<std::size_t>(i)] = 0.5f * value(random);
        }
    }
    int frames() const { return static_cast<int>(left.size()); }
};

// The value of the point at frame f: a slow sweep of Drive.
double pointValue(long frame) { return 0.3 + 0.4 * static_cast<double>(frame % 48000) / 48000.0; }

class Vst2Effect {
public:
    explicit Vst2Effect(const DynamicLibrary& library)
    {
        auto entry = reinterpret_cast<AEffect*(VSTCALLBACK*)(audioMasterCallback)>(library.symbol("VSTPluginMain"));
        effect = entry ? entry(hostCallback) : nullptr;
        if (!effect)
            return;
        dispatch(effOpen);
        dispatch(effSetSampleRate, 0, 0, kRate);
        dispatch(effSetBlockSize, 0, kBlock);
        dispatch(effMainsChanged, 0, 1);
    }
    ~Vst2Effect()
    {
        if (!effect)
            return;
        dispatch(effMainsChanged, 0, 0);
        dispatch(effClose);
    }
    bool ok() const { return effect != nullptr; }
    void setParameter(int index, float value) { effect->setParameter(effect, index, value); }

    // One block; with a point every `every` frames (0: none), pieces between.
    void block(const float* l, const float* r, float* ol, float* orr, long at, int every)
    {
        if (every == 0) {
            run(l, r, ol, orr, kBlock);
            return;
        }
        for (int start = 0; start < kBlock; start += every) {
            setParameter(kDriveParameter, static_cast<float>(pointValue(at + start)));
            run(l + start, r + start, ol + start, orr + start, std::min(every, kBlock - start));
        }
    }

private:
    void run(const float* l, const float* r, float* ol, float* orr, int n)
    {
        float* in[2] = {const_cast<float*>(l), const_cast<float*>(r)};
        float* out[2] = {ol, orr};
        effect->processReplacing(effect, in, out, n);
    }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, nullptr, opt);
    }
    AEffect* effect = nullptr;
};

class Vst3Effect {
public:
    explicit Vst3Effect(const Vst3Module& module) : instance(module, classId(module))
    {
        if (!instance.created())
            return;
        instance.component->initialize(&host);
        instance.controller->initialize(&host);
        instance.controller->setComponentHandler(&handler);
        vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, kBlock, kRate};
        instance.processor->setupProcessing(&setup);
        instance.component->setActive(1);
        instance.processor->setProcessing(1);
    }
    ~Vst3Effect()
    {
        if (!instance.created())
            return;
        instance.processor->setProcessing(0);
        instance.component->setActive(0);
        instance.controller->setComponentHandler(nullptr);
        instance.controller->terminate();
        instance.component->terminate();
    }
    bool ok() const { return instance.created(); }
    void setParameter(int index, double value) { instance.controller->setParamNormalized(static_cast<vst3::ParamID>(index), value); }

    // The queue is filled before the call, as a host fills it.
    void block(const float* l, const float* r, float* ol, float* orr, long at, int every)
    {
        changes.clear();
        for (int start = 0; every > 0 && start < kBlock; start += every)
            changes.add(kDriveParameter, start, pointValue(at + start));
        const float* in[2] = {l, r};
        float* out[2] = {ol, orr};
        instance.processor->process(&call.prepare(in, out, kBlock, every > 0 ? &changes : nullptr));
    }

private:
    static vst3::Uid classId(const Vst3Module& module)
    {
        vst3::Uid uid{};
        vst3::PClassInfo info{};
        if (module.factory() && module.factory()->getClassInfo(0, &info) == vst3::kResultOk)
            std::memcpy(uid.bytes, info.cid, 16);
        return uid;
    }
    HostApplication host;
    ComponentHandler handler;
    ProcessCall call;
    ParameterChanges changes;
    Vst3Instance instance;
};

using Clock = std::chrono::steady_clock;

// Nanoseconds per frame of one pass over the material.
template <typename Effect>
double pass(Effect& effect, const Material& in, std::vector<float>& outL, std::vector<float>& outR, int every)
{
    const auto start = Clock::now();
    for (int at = 0; at + kBlock <= in.frames(); at += kBlock)
        effect.block(in.left.data() + at, in.right.data() + at, outL.data() + at, outR.data() + at, at, every);
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / in.frames();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "--quick") != 0)) {
        std::fprintf(stderr, "usage: %s PLUGIN.so BUNDLE.vst3 [--quick]\n", argv[0]);
        return 2;
    }
    const bool quick = argc == 4;
    const DynamicLibrary library(argv[1]);
    const Vst3Module module(argv[2]);
    if (!library.loaded() || !module.loaded()) {
        std::fprintf(stderr, "cannot load %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    const Material in(quick ? 48000 : 480000);
    std::vector<float> outL(in.left.size()), outR(in.left.size());
    const int runs = quick ? 3 : 15;

    std::printf("%-34s %10s %10s %8s %14s\n", "ns per stereo frame, 512-frame blocks", "VST 2.x", "VST3", "VST3/2",
                "VST3 pts/none");
    for (int oversample = 0; oversample < 2; ++oversample) {
        double vst3None = 0.0;
        for (int every : {0, 64, 16}) {
            Vst2Effect vst2(library);
            Vst3Effect vst3(module);
            if (!vst2.ok() || !vst3.ok()) {
                std::fprintf(stderr, "cannot create the effects\n");
                return 1;
            }
            vst2.setParameter(kOversampleParameter, oversample ? 1.0f : 0.25f);
            vst3.setParameter(kOversampleParameter, oversample ? 1.0 : 0.0);
            double best2 = 1e30, best3 = 1e30;
            pass(vst2, in, outL, outR, every); // warm up
            pass(vst3, in, outL, outR, every);
            for (int run = 0; run < runs; ++run) {
                best2 = std::min(best2, pass(vst2, in, outL, outR, every));
                best3 = std::min(best3, pass(vst3, in, outL, outR, every));
            }
            if (every == 0)
                vst3None = best3;
            const std::string row = std::string(oversample ? "oversampled" : "direct") +
                                    (every ? ", a point every " + std::to_string(every) : ", no points");
            std::printf("%-34s %10.2f %10.2f %8.3f %14.3f\n", row.c_str(), best2, best3, best3 / best2,
                        best3 / vst3None);
        }
    }
    return 0;
}
