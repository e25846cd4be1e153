// What one effect sees of its host: the answers of a VST 2.4 host to every
// request it may make through the host callback, for an offline render.
//
// Each effect has its own EffectHost, found from the callback through the
// record's user field, which the interface leaves to the host. While the
// entry point runs the record is not known yet; a Creation in scope on the
// same thread stands for it then.
#pragma once

#include "Transport.h"

#include "host/AEffect.h"

#include <cstdint>

class EffectHost {
public:
    explicit EffectHost(const Transport& transport);
    EffectHost(const EffectHost&) = delete;
    EffectHost& operator=(const EffectHost&) = delete;

    // The callback to hand to an entry point.
    static VstIntPtr VSTCALLBACK callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                          void* ptr, float opt);

    // Makes this the host of requests made on this thread while it lives
    // and the record names no host yet: those the entry point makes.
    class Creation {
    public:
        explicit Creation(EffectHost& host);
        ~Creation();
        Creation(const Creation&) = delete;
        Creation& operator=(const Creation&) = delete;

    private:
        EffectHost* previous;
    };

    // Ties the record to this host.
    void attach(AEffect* effect);

    void setStream(double sampleRate, int blockSize);
    // The block about to be processed starts at this many frames into the
    // render.
    void setPosition(std::int64_t position);

    // Answers one request.
    VstIntPtr answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

private:
    Transport transport;
    double rate = 0.0;
    int block = 0;
    VstTimeInfo time{};
};
