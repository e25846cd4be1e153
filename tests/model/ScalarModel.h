// A plain, one-sample-at-a-time model of one channel of the effect, written
// apart from the production code. Every rounding point is a store through a
// volatile float, so no compiler transformation can skip one.
#pragma once

struct ModelChannel {
    float phase = 0.0f;
    int countdown = 0;
    float ramp = 0.0f;
    float step = 0.0f;
    float smoother = 0.0f;
    float env[2] = {0.0f, 0.0f};
    float dc[3] = {0.0f, 0.0f, 0.0f};
    // four-times oversampling
    float previous = 0.0f;
    float up[2] = {0.0f, 0.0f};
    float down[3] = {0.0f, 0.0f, 0.0f};
};

// One block as the effect's processor runs it; raw holds the six values.
void modelBlock(ModelChannel& channel, bool replacing, const float* input, float* output, int count,
                const float raw[6], float sampleRate);

// What switching the effect off does to the channel.
void modelReset(ModelChannel& channel);
