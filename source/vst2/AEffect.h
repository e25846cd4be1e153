// The binary interface of a VST 2.x effect as hosts see it: the AEffect
// record, the function types it carries, the dispatcher and host-callback
// opcodes, flags, the pin-properties record and the host's time record.
#pragma once

#include <cstddef>
#include <cstdint>

namespace morvanta {

using VstInt32 = std::int32_t;
using VstIntPtr = std::intptr_t;

#if defined(_WIN32) && !defined(_WIN64)
// 32-bit x86 has several calling conventions that differ in who clears the stack, so the host and
// the effect must agree on one. 64-bit Windows ignores __cdecl, and elsewhere the platform's
// default applies, so the macro is empty.
#define VSTCALLBACK __cdecl
#else
#define VSTCALLBACK
#endif

// Declared ahead because the function types below take an AEffect pointer and the record in turn
// holds pointers of those types.
struct AEffect;

using audioMasterCallback = VstIntPtr(VSTCALLBACK*)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                    VstIntPtr value, void* ptr, float opt);
using AEffectDispatcherProc = VstIntPtr(VSTCALLBACK*)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                      VstIntPtr value, void* ptr, float opt);
using AEffectProcessProc = void(VSTCALLBACK*)(AEffect* effect, float** inputs, float** outputs,
                                              VstInt32 sampleFrames);
using AEffectProcessDoubleProc = void(VSTCALLBACK*)(AEffect* effect, double** inputs, double** outputs,
                                                    VstInt32 sampleFrames);
using AEffectSetParameterProc = void(VSTCALLBACK*)(AEffect* effect, VstInt32 index, float parameter);
using AEffectGetParameterProc = float(VSTCALLBACK*)(AEffect* effect, VstInt32 index);

// Puts the first character in the top byte of the value, whatever the machine's byte order: 'V',
// 's', 't', 'P' gives 0x56737450.
constexpr VstInt32 fourCharCode(char a, char b, char c, char d)
{
    // Each character passes through unsigned char first, or a negative char such as 0xE9 would
    // widen to 0xFFFFFFE9 and overwrite the bytes above it. Shifting as unsigned keeps the top
    // byte from overflowing a signed integer.
    return static_cast<VstInt32>((static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(d)));
}

constexpr VstInt32 kEffectMagic = fourCharCode('V', 's', 't', 'P');

// Host and effect are built separately and share only this memory layout, so the order and width
// of the fields are fixed. Pointers and VstIntPtr fields grow with the target, which gives two
// layouts; the assertions at the end of the header pin both. No virtual function or base class may
// be added, as either could move the fields.
struct AEffect {
    // Four bytes; on 64-bit targets four more of padding follow, so that the dispatcher pointer
    // lands at 8.
    VstInt32 magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags;
    VstIntPtr resvd1;
    VstIntPtr resvd2;
    VstInt32 initialDelay;
    VstInt32 realQualities;
    VstInt32 offQualities;
    float ioRatio;
    // The effect's own pointer: AudioEffect stores its address here, and its entry functions cast
    // it back to find the object a call is for.
    void* object;
    void* user;
    VstInt32 uniqueID;
    VstInt32 version;
    AEffectProcessProc processReplacing;
    // AudioEffect's constructor sets no function here, so the pointer stays null unless a derived
    // class fills it in.
    AEffectProcessDoubleProc processDoubleReplacing;
    char future[56];
};

// Single bits that are combined in AEffect::flags; AudioEffect::setFlag sets or clears them
// without touching the others.
enum VstAEffectFlags : VstInt32 {
    effFlagsHasEditor = 1,
    effFlagsCanMono = 8,
    effFlagsCanReplacing = 16,
    effFlagsProgramChunks = 32,
    effFlagsIsSynth = 256,
    effFlagsNoSoundInStop = 512,
    effFlagsCanDoubleReplacing = 4096,
};

// Apart from the first, the values come from position alone, so an entry must stay even if no code
// handles it: removing effGetVu would turn effSetSampleRate from 10 into 9 and shift all that
// follow. The host sends the bare number, so such a shift would route its calls to the wrong
// operation.
enum AEffectOpcodes : VstInt32 {
    effOpen = 0,
    effClose,
    effSetProgram,
    effGetProgram,
    effSetProgramName,
    effGetProgramName,
    effGetParamLabel,
    effGetParamDisplay,
    effGetParamName,
    effGetVu,
    effSetSampleRate,
    effSetBlockSize,
    effMainsChanged,
    effEditGetRect,
    effEditOpen,
    effEditClose,
    effEditDraw,
    effEditMouse,
    effEditKey,
    effEditIdle,
    effEditTop,
    effEditSleep,
    effIdentify,
    effGetChunk,
    effSetChunk,
    effProcessEvents,
    effCanBeAutomated,
    effString2Parameter,
    effGetNumProgramCategories,
    effGetProgramNameIndexed,
    effCopyProgram,
    effConnectInput,
    effConnectOutput,
    effGetInputProperties,
    effGetOutputProperties,
    effGetPlugCategory,
    effGetCurrentPosition,
    effGetDestinationBuffer,
    effOfflineNotify,
    effOfflinePrepare,
    effOfflineRun,
    effProcessVarIo,
    effSetSpeakerArrangement,
    effSetBlockSizeAndSampleRate,
    effSetBypass,
    effGetEffectName,
    effGetErrorText,
    effGetVendorString,
    effGetProductString,
    effGetVendorVersion,
    effVendorSpecific,
    effCanDo,
    effGetTailSize,
    effIdle,
    effGetIcon,
    effSetViewPosition,
    effGetParameterProperties,
    effKeysRequired,
    effGetVstVersion,
    effEditKeyDown,
    effEditKeyUp,
    effSetEditKnob,
    effGetMidiProgramName,
    effGetCurrentMidiProgram,
    effGetMidiProgramCategory,
    effHasMidiProgramsChanged,
    effGetMidiKeyName,
    effBeginSetProgram,
    effEndSetProgram,
    effGetSpeakerArrangement,
    effShellGetNextPlugin,
    effStartProcess,
    effStopProcess,
    effSetTotalSampleToProcess,
    effSetPanLaw,
    effBeginLoadBank,
    effBeginLoadProgram,
    effSetProcessPrecision,
    effGetNumMidiInputChannels,
    effGetNumMidiOutputChannels,
};
// Catches an entry added or dropped above, which moves the last value. Two entries swapped would
// still pass.
static_assert(effGetNumMidiOutputChannels == 79);

// What an effect may ask its host; the numbers between are unused.
enum AudioMasterOpcodes : VstInt32 {
    audioMasterAutomate = 0,
    // Can be asked before an effect exists: the entry point sends it with a null effect and takes
    // an answer of 0 as a refusal.
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterWantMidi = 6,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterGetNumAutomatableParameters = 11,
    audioMasterIOChanged = 13,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetInputLatency = 18,
    audioMasterGetOutputLatency = 19,
    audioMasterWillReplaceOrAccumulate = 22,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetAutomationState = 24,
    audioMasterGetOutputSpeakerArrangement = 31,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterVendorSpecific = 35,
    audioMasterCanDo = 37,
    audioMasterGetLanguage = 38,
    audioMasterGetDirectory = 41,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

// audioMasterGetCurrentProcessLevel answers.
enum VstProcessLevels : VstInt32 {
    kVstProcessLevelUnknown = 0,
    kVstProcessLevelUser = 1,
    kVstProcessLevelRealtime = 2,
    kVstProcessLevelPrefetch = 3,
    kVstProcessLevelOffline = 4,
};

// The transport as the host reports it for the block about to be processed
// (audioMasterGetTime); positions in samples or quarter notes.
struct VstTimeInfo {
    // The eight doubles come first and the six 32-bit integers after them, so no padding arises
    // even where doubles are aligned to 4 bytes only.
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo; // beats per minute
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;
    VstInt32 samplesToNextClock;
    // Says which of the fields above the host has filled in: tempo, for one, means something only
    // when kVstTempoValid is set.
    VstInt32 flags; // VstTimeInfoFlags
};

enum VstTimeInfoFlags : VstInt32 {
    kVstTransportChanged = 1,
    kVstTransportPlaying = 2,
    kVstTransportCycleActive = 4,
    kVstTransportRecording = 8,
    kVstAutomationWriting = 64,
    kVstAutomationReading = 128,
    kVstNanosValid = 256,
    kVstPpqPosValid = 512,
    kVstTempoValid = 1024,
    kVstBarsValid = 2048,
    kVstCyclePosValid = 4096,
    kVstTimeSigValid = 8192,
    kVstSmpteValid = 16384,
    kVstClockValid = 32768,
};

// The text opcodes pass a bare pointer with no size, so lengths like these have to be known to
// both sides in advance.
enum VstStringConstants : VstInt32 {
    kVstMaxProgNameLen = 24,
    kVstMaxParamStrLen = 8,
    kVstMaxVendorStrLen = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxEffectNameLen = 32,
};

enum VstPinPropertiesFlags : VstInt32 {
    kVstPinIsActive = 1,
    kVstPinIsStereo = 2,
    kVstPinUseSpeaker = 4,
};

// The host passes a pointer to one of these and the effect fills it in. It holds no pointers, so
// its 64 + 4 + 4 + 8 + 48 = 128 bytes are the same on 32-bit and 64-bit targets.
struct VstPinProperties {
    char label[64];
    VstInt32 flags;
    VstInt32 arrangementType;
    char shortLabel[8];
    char future[48];
};

// The layout hosts rely on, checked on every target.
static_assert(sizeof(VstPinProperties) == 128);
static_assert(offsetof(VstPinProperties, flags) == 64);
static_assert(offsetof(VstPinProperties, arrangementType) == 68);
static_assert(offsetof(VstPinProperties, shortLabel) == 72);

// Eight doubles and six 32-bit integers: 8 * 8 + 6 * 4 = 88.
static_assert(sizeof(VstTimeInfo) == 88);
static_assert(offsetof(VstTimeInfo, tempo) == 32);
static_assert(offsetof(VstTimeInfo, barStartPos) == 40);
static_assert(offsetof(VstTimeInfo, timeSigNumerator) == 64);
static_assert(offsetof(VstTimeInfo, timeSigDenominator) == 68);
static_assert(offsetof(VstTimeInfo, samplesToNextClock) == 80);
static_assert(offsetof(VstTimeInfo, flags) == 84);

// Picks the expected number in the checks below: the first of each pair is for 64-bit pointers,
// the second for 32-bit ones.
constexpr bool kPointers64 = sizeof(void*) == 8;
// Any other pointer width stops the build here instead of being measured against the 32-bit
// numbers.
static_assert(sizeof(void*) == 4 || sizeof(void*) == 8);
static_assert(sizeof(AEffect) == (kPointers64 ? 192 : 144));
static_assert(offsetof(AEffect, dispatcher) == (kPointers64 ? 8 : 4));
static_assert(offsetof(AEffect, process) == (kPointers64 ? 16 : 8));
static_assert(offsetof(AEffect, setParameter) == (kPointers64 ? 24 : 12));
static_assert(offsetof(AEffect, getParameter) == (kPointers64 ? 32 : 16));
// The magic's slot and four pointers come before: 8 + 4 * 8 = 40, or 4 + 4 * 4 = 20.
static_assert(offsetof(AEffect, numPrograms) == (kPointers64 ? 40 : 20));
static_assert(offsetof(AEffect, numParams) == (kPointers64 ? 44 : 24));
static_assert(offsetof(AEffect, numInputs) == (kPointers64 ? 48 : 28));
static_assert(offsetof(AEffect, numOutputs) == (kPointers64 ? 52 : 32));
static_assert(offsetof(AEffect, flags) == (kPointers64 ? 56 : 36));
// flags ends at 60 on 64-bit targets, and four bytes of padding bring this pointer-sized field to
// 64; with 32-bit pointers it follows directly at 40.
static_assert(offsetof(AEffect, resvd1) == (kPointers64 ? 64 : 40));
static_assert(offsetof(AEffect, resvd2) == (kPointers64 ? 72 : 44));
static_assert(offsetof(AEffect, initialDelay) == (kPointers64 ? 80 : 48));
static_assert(offsetof(AEffect, realQualities) == (kPointers64 ? 84 : 52));
static_assert(offsetof(AEffect, offQualities) == (kPointers64 ? 88 : 56));
static_assert(offsetof(AEffect, ioRatio) == (kPointers64 ? 92 : 60));
static_assert(offsetof(AEffect, object) == (kPointers64 ? 96 : 64));
static_assert(offsetof(AEffect, user) == (kPointers64 ? 104 : 68));
static_assert(offsetof(AEffect, uniqueID) == (kPointers64 ? 112 : 72));
static_assert(offsetof(AEffect, version) == (kPointers64 ? 116 : 76));
static_assert(offsetof(AEffect, processReplacing) == (kPointers64 ? 120 : 80));
static_assert(offsetof(AEffect, processDoubleReplacing) == (kPointers64 ? 128 : 84));
// The 56 reserved bytes complete the record: 136 + 56 = 192, or 88 + 56 = 144. A field carved out
// of them must shrink the array by its own size.
static_assert(offsetof(AEffect, future) == (kPointers64 ? 136 : 88));

} // namespace morvanta
