#include "ProcessStereo.h"

#include "FloatingPointMode.h"

void processStereo(ChannelProcessor& left, ChannelProcessor& right, bool replacing, const float* const inputs[2],
                   float* const outputs[2], int count, const ProgramRecord& record, float sampleRate) noexcept
{
    const ScopedFloatingPointMode mode;
    ChannelProcessor* const processors[2] = {&left, &right};
    for (int channel = 0; channel < 2; ++channel) {
        if (inputs[channel] && outputs[channel])
            processors[channel]->processBlock(replacing, inputs[channel], outputs[channel], count, record,
                                              sampleRate);
    }
}
