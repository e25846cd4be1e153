// What one effect sees of its host: the answers of a VST 2.4 host to every
// request it may make through the host callback, for an offline render.
// Each effect has its own EffectHost, which the callback finds through the
// record (vst2::Host).
#pragma once

#include "vst2/Host.h"
#include "vst2/Transport.h"

#include <cstdint>

namespace morvanta {

class EffectHost : public vst2::Host {
public:
    explicit EffectHost(const vst2::Transport& transport);

    void setStream(double sampleRate, int blockSize);
    // The block about to be processed starts at this many frames into the
    // render.
    void setPosition(std::int64_t position);

    VstIntPtr answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

private:
    vst2::Transport transport;
    double rate = 0.0;
    int block = 0;
    VstTimeInfo time{};
};

} // namespace morvanta
