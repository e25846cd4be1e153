/*
 * Answers the later opcodes through virtual functions and passes the rest to
 * AudioEffect::dispatcher. Requests that fill a buffer are answered 1 only when the host passed
 * one and the virtual call reported success.
 */
#include "AudioEffectX.h"

namespace morvanta {

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    char* const text = static_cast<char*>(ptr);
    auto* const pin = static_cast<VstPinProperties*>(ptr);
    switch (opcode) {
    case effGetProgramNameIndexed:
        // The category travels in value and the program's number in index.
        return text && getProgramNameIndexed(static_cast<VstInt32>(value), index, text) ? 1 : 0;
    case effGetNumProgramCategories:
        return getNumProgramCategories();
    case effGetInputProperties:
        return pin && getInputProperties(index, pin) ? 1 : 0;
    case effGetOutputProperties:
        return pin && getOutputProperties(index, pin) ? 1 : 0;
    case effGetPlugCategory:
        return getPlugCategory();
    // Does the work of effSetBlockSize and effSetSampleRate in one call, the block size first.
    case effSetBlockSizeAndSampleRate:
        setBlockSize(static_cast<VstInt32>(value));
        setSampleRate(opt);
        return 1;
    case effGetEffectName:
        return text && getEffectName(text) ? 1 : 0;
    case effGetVendorString:
        return text && getVendorString(text) ? 1 : 0;
    case effGetProductString:
        return text && getProductString(text) ? 1 : 0;
    case effGetVendorVersion:
        return getVendorVersion();
    case effCanDo: {
        // Stands in for a null pointer, so that canDo can read its text up to a terminator.
        char empty[1] = {0};
        return canDo(text ? text : empty);
    }
    case effGetTailSize:
        return getGetTailSize();
    case effGetVstVersion:
        return getVstVersion();
    case effSetTotalSampleToProcess:
        return value;
    default:
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

} // namespace morvanta
