// The VST3 binary interface as the plug-in and our own test host use it: the
// types, result codes and constants, the structs, and the interfaces with
// their IIDs beside them. Only what an audio effect with no editor and no
// event buses needs is declared.
//
// An interface is a C++ class with nothing but its pure virtual methods, in
// the order of its function table: no destructor, no overload, no data (its
// IID as a static member, and the interface it extends, add nothing). The
// compiler then lays out what the binary interface is, one pointer to a
// table of functions, and a class that derives from several interfaces gets
// one such pointer per interface, with the this-adjusting entries g++ makes
// for the second and later ones. (C structs of function pointers would give
// the same bytes, with every table and every cast written out by hand.)
//
// On 32-bit Windows every method is __stdcall, which g++ would otherwise
// make __thiscall; elsewhere the platform's one convention applies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(_WIN32) && defined(__i386__)
// With __stdcall the called method removes its arguments from the stack, so caller and method must
// agree. Each override therefore repeats the macro between its return type and its name.
#define VST3_METHOD __stdcall
#else
#define VST3_METHOD
#endif

namespace morvanta::vst3 {

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;

using tresult = int32;
using TBool = uint8;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using String128 = TChar[128];
using TUID = char[16];
using FIDString = const char8*; // in createInstance, a pointer to the 16 bytes of a TUID
using TSize = int64;
using TSamples = int64;
using ParamID = uint32;
using ParamValue = double;
using SampleRate = double;
using Sample32 = float;
using Sample64 = double;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using UnitID = int32;
using SpeakerArrangement = uint64;

// Result codes: COM's values on Windows, small integers elsewhere. Compare
// them for equality only.
#if defined(_WIN32)
inline constexpr tresult kNoInterface = static_cast<tresult>(0x80004002u);
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultFalse = 1;
// Written as an unsigned literal and cast, because the value does not fit a positive int32. The
// result is negative, as are the other failure codes of this branch.
inline constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057u);
inline constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001u);
inline constexpr tresult kInternalError = static_cast<tresult>(0x80004005u);
inline constexpr tresult kNotInitialized = static_cast<tresult>(0x8000FFFFu);
inline constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000Eu);
#else
// The one negative code of this branch. A test for result < 0 would miss kInvalidArgument and the
// codes after it, although it would catch them on Windows.
inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kInternalError = 4;
inline constexpr tresult kNotInitialized = 5;
inline constexpr tresult kOutOfMemory = 6;
#endif
// Success is 0 and kResultFalse is 1, so a result used directly as a condition reads the wrong way
// round. Compare with kResultOk or this name instead.
inline constexpr tresult kResultTrue = kResultOk;

// The version of the interfaces declared here, as a class description gives it.
inline constexpr char kSdkVersion[] = "VST 3.7.14";

// ---- Class and interface IDs

// A class or interface ID in memory. It is written as four 32-bit words;
// Windows stores the first word and the two halves of the second least
// significant byte first (COM's layout), every other platform each word
// most significant byte first. The last two words are the same everywhere.
struct Uid {
    // Plain char, as in TUID, so an ID can be copied or compared byte for byte between the two
    // types.
    char bytes[16];

    // For the words 0x22888DDB and 0x156E45AE, Windows stores DB 8D 88 22 and 6E 15 AE 45, while
    // other platforms store 22 88 8D DB and 15 6E 45 AE. Being constexpr, it lets every IID below
    // be a compile-time constant.
    static constexpr Uid fromWords(uint32 w1, uint32 w2, uint32 w3, uint32 w4)
    {
        Uid uid{};
        const auto put = [&uid](int at, uint32 word, int count, bool leastFirst) {
            for (int i = 0; i < count; ++i) {
                // For four bytes the shifts run 0, 8, 16, 24 with the least significant byte
                // first, and 24, 16, 8, 0 otherwise. The cast to uint8 then drops the higher bits.
                const int shift = leastFirst ? 8 * i : 8 * (count - 1 - i);
                uid.bytes[at + i] = static_cast<char>(static_cast<uint8>(word >> shift));
            }
        };
#if defined(_WIN32)
        constexpr bool com = true;
#else
        constexpr bool com = false;
#endif
        put(0, w1, 4, com);
        // The second word goes in as two 16-bit halves because COM swaps the bytes within each
        // half, not across the word. With the most significant byte first, the two halves come out
        // just as the whole word would.
        put(4, w2 >> 16, 2, com);
        put(6, w2 & 0xFFFFu, 2, com);
        put(8, w3, 4, false);
        put(12, w4, 4, false);
        return uid;
    }

    // The defaulted comparison goes through the array element by element. It needs C++20.
    bool operator==(const Uid&) const = default;
};

// Whether the 16 bytes at id are uid. id may be null (then false).
inline bool sameUid(const char* id, const Uid& uid) { return id && std::memcmp(id, uid.bytes, 16) == 0; }

// ---- Constants

inline constexpr int32 kManyInstances = 0x7FFFFFFF;

// PFactoryInfo flags
inline constexpr int32 kFactoryNoFlags = 0;
inline constexpr int32 kFactoryUnicode = 16;

// Media types, bus directions, bus types, bus flags
inline constexpr MediaType kAudio = 0;
inline constexpr MediaType kEvent = 1;
inline constexpr BusDirection kInput = 0;
inline constexpr BusDirection kOutput = 1;
inline constexpr BusType kMain = 0;
inline constexpr BusType kAux = 1;
inline constexpr uint32 kDefaultActive = 1;

// Speaker arrangements
inline constexpr SpeakerArrangement kSpeakerL = 1;
inline constexpr SpeakerArrangement kSpeakerR = 2;
// Each speaker is one bit, so stereo is 1 | 2 = 3, and the number of set bits is the number of
// channels.
inline constexpr SpeakerArrangement kStereo = kSpeakerL | kSpeakerR;
// A bit of its own, 0x80000, and not the left speaker's: kMono and kSpeakerL both describe one
// channel but compare unequal. The shift is done in the 64-bit type, as speaker bits may lie above
// bit 31.
inline constexpr SpeakerArrangement kMono = SpeakerArrangement{1} << 19;
inline constexpr SpeakerArrangement kEmpty = 0;

// I/O modes, process modes, symbolic sample sizes
inline constexpr IoMode kSimple = 0;
inline constexpr IoMode kAdvanced = 1;
inline constexpr IoMode kOfflineProcessing = 2;
inline constexpr int32 kRealtime = 0;
inline constexpr int32 kPrefetch = 1;
inline constexpr int32 kOffline = 2;
inline constexpr int32 kSample32 = 0;
// Decides which member of the union in AudioBusBuffers is valid for a processing call.
inline constexpr int32 kSample64 = 1;

// ParameterInfo flags and special IDs
inline constexpr int32 kNoParameterFlags = 0;
inline constexpr int32 kCanAutomate = 1;
inline constexpr int32 kIsReadOnly = 2;
// Bit 16, or 65536. The flags are separate bits, so a parameter that is both the bypass and
// automatable has kIsBypass | kCanAutomate.
inline constexpr int32 kIsBypass = 1 << 16;
inline constexpr UnitID kRootUnitId = 0;

// Tails
inline constexpr uint32 kNoTail = 0;
// The largest uint32, a marker and not a length: adding a sample count to it would wrap round to a
// small number.
inline constexpr uint32 kInfiniteTail = 0xFFFFFFFFu;

// IBStream seek modes
inline constexpr int32 kIBSeekSet = 0;
inline constexpr int32 kIBSeekCur = 1;
inline constexpr int32 kIBSeekEnd = 2;

// ---- Structs (natural alignment gives the interface's layout on every target)

struct PFactoryInfo {
    // Text fields in these structs have a fixed size that includes the terminator, so 64 bytes
    // hold at most 63 characters.
    char8 vendor[64];
    char8 url[256];
    char8 email[128];
    int32 flags;
};

struct PClassInfo {
    TUID cid;
    int32 cardinality;
    char8 category[32];
    char8 name[64];
};

// Repeats the fields of PClassInfo at the same offsets and adds more after them. The shared names
// let one template fill either struct.
struct PClassInfo2 {
    TUID cid;
    int32 cardinality;
    char8 category[32];
    char8 name[64];
    uint32 classFlags;
    char8 subCategories[128];
    char8 vendor[64];
    char8 version[64];
    char8 sdkVersion[64];
};

struct BusInfo {
    MediaType mediaType;
    BusDirection direction;
    int32 channelCount;
    // 128 UTF-16 units, which is 256 bytes, terminator included. A size in bytes passed where a
    // capacity in units is wanted would allow writing twice the field's length.
    String128 name;
    BusType busType;
    uint32 flags;
};

struct RoutingInfo {
    MediaType mediaType;
    int32 busIndex;
    int32 channel;
};

// The three int32 fields end at byte 12, and the double needs a multiple of 8, so four bytes of
// padding precede sampleRate at 16.
struct ProcessSetup {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 maxSamplesPerBlock;
    SampleRate sampleRate;
};

struct AudioBusBuffers {
    int32 numChannels;
    // One bit per channel, bit 0 for the first; a set bit says that the channel's samples are all
    // zero.
    uint64 silenceFlags;
    // Both members are the same pointer to an array of channel pointers. Nothing in this struct
    // tells which type applies; symbolicSampleSize in ProcessData does.
    union {
        Sample32** channelBuffers32;
        Sample64** channelBuffers64;
    };
};

// Declared ahead because ProcessData holds pointers to them, which need no full definition.
class IParameterChanges;
class IEventList;

struct Chord {
    uint8 keyNote;
    uint8 rootNote;
    int16 chordMask;
};

struct FrameRate {
    uint32 framesPerSecond;
    uint32 flags;
};

struct ProcessContext {
    // A set of bits that tells which of the optional fields below the host has filled in. A field
    // whose bit is clear has no meaning.
    uint32 state;
    double sampleRate;
    TSamples projectTimeSamples;
    int64 systemTime;
    TSamples continousTimeSamples;
    double projectTimeMusic;
    double barPositionMusic;
    double cycleStartMusic;
    double cycleEndMusic;
    double tempo;
    int32 timeSigNumerator;
    int32 timeSigDenominator;
    Chord chord;
    int32 smpteOffsetSubframes;
    FrameRate frameRate;
    int32 samplesToNextClock;
};

// Everything one processing call works on. The buffers and lists belong to the host and are valid
// only during the call, so no pointer from here may be kept.
struct ProcessData {
    int32 processMode;
    int32 symbolicSampleSize;
    // Samples per channel in this call, which may be fewer than the maxSamplesPerBlock announced
    // beforehand. It may be 0 when a host only delivers parameter changes.
    int32 numSamples;
    int32 numInputs;
    int32 numOutputs;
    // An array of numInputs buses, each with its own channel count, so the first index picks a bus
    // and not a channel.
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    // May be null when no parameter changes in this block.
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};

struct ParameterInfo {
    // The ID names the parameter in queues, edits and value calls; the index given to
    // getParameterInfo only serves to list the parameters.
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // 0 for a continuous parameter, otherwise the number of steps between values: 1 is a switch
    // with two states, 3 a list of four.
    int32 stepCount;
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32 flags;
};

// ---- Interfaces, each with its IID

inline constexpr Uid kFUnknownIid = Uid::fromWords(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
class FUnknown {
public:
    static constexpr const Uid& iid = kFUnknownIid;

    virtual tresult VST3_METHOD queryInterface(const TUID iid, void** obj) = 0;
    virtual uint32 VST3_METHOD addRef() = 0;
    virtual uint32 VST3_METHOD release() = 0;};

inline constexpr Uid kIPluginBaseIid = Uid::fromWords(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
class IPluginBase : public FUnknown {
public:
    static constexpr const Uid& iid = kIPluginBaseIid;
    using Base = FUnknown;

    virtual tresult VST3_METHOD initialize(FUnknown* context) = 0;
    virtual tresult VST3_METHOD terminate() = 0;};

inline constexpr Uid kIPluginFactoryIid = Uid::fromWords(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
class IPluginFactory : public FUnknown {
public:
    static constexpr const Uid& iid = kIPluginFactoryIid;
    using Base = FUnknown;

    virtual tresult VST3_METHOD getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32 VST3_METHOD countClasses() = 0;
    virtual tresult VST3_METHOD getClassInfo(int32 index, PClassInfo* info) = 0;
    virtual tresult VST3_METHOD createInstance(FIDString cid, FIDString iid, void** obj) = 0;};

inline constexpr Uid kIPluginFactory2Iid = Uid::fromWords(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
class IPluginFactory2 : public IPluginFactory {
public:
    static constexpr const Uid& iid = kIPluginFactory2Iid;
    using Base = IPluginFactory;

    virtual tresult VST3_METHOD getClassInfo2(int32 index, PClassInfo2* info) = 0;};

// Not implemented here; its IID is one a host may ask for.
inline constexpr Uid kIPluginFactory3Iid = Uid::fromWords(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);

inline constexpr Uid kIBStreamIid = Uid::fromWords(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
class IBStream : public FUnknown {
public:
    static constexpr const Uid& iid = kIBStreamIid;
    using Base = FUnknown;

    virtual tresult VST3_METHOD read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
    virtual tresult VST3_METHOD write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
    virtual tresult VST3_METHOD seek(int64 pos, int32 mode, int64* result) = 0;
    virtual tresult VST3_METHOD tell(int64* pos) = 0;};

inline constexpr Uid kIComponentIid = Uid::fromWords(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
class IComponent : public IPluginBase {
public:
    static constexpr const Uid& iid = kIComponentIid;
    using Base = IPluginBase;

    virtual tresult VST3_METHOD getControllerClassId(TUID classId) = 0;
    virtual tresult VST3_METHOD setIoMode(IoMode mode) = 0;
    virtual int32 VST3_METHOD getBusCount(MediaType type, BusDirection direction) = 0;
    virtual tresult VST3_METHOD getBusInfo(MediaType type, BusDirection direction, int32 index, BusInfo* bus) = 0;
    virtual tresult VST3_METHOD getRoutingInfo(RoutingInfo* inInfo, RoutingInfo* outInfo) = 0;
    virtual tresult VST3_METHOD activateBus(MediaType type, BusDirection direction, int32 index, TBool state) = 0;
    virtual tresult VST3_METHOD setActive(TBool state) = 0;
    virtual tresult VST3_METHOD setState(IBStream* state) = 0;
    virtual tresult VST3_METHOD getState(IBStream* state) = 0;};

inline constexpr Uid kIAudioProcessorIid = Uid::fromWords(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
class IAudioProcessor : public FUnknown {
public:
    static constexpr const Uid& iid = kIAudioProcessorIid;
    using Base = FUnknown;

    virtual tresult VST3_METHOD setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                   SpeakerArrangement* outputs, int32 numOuts) = 0;
    virtual tresult VST3_METHOD getBusArrangement(BusDirection direction, int32 index, SpeakerArrangement* arr) = 0;
    virtual tresult VST3_METHOD canProcessSampleSize(int32 symbolicSampleSize) = 0;
    virtual uint32 VST3_METHOD getLatencySamples() = 0;
    virtual tresult VST3_METHOD setupProcessing(ProcessSetup* setup) = 0;
    virtual tresult VST3_METHOD setProcessing(TBool state) = 0;
    virtual tresult VST3_METHOD process(ProcessData* data) = 0;
    virtual uint32 VST3_METHOD getTailSamples() = 0;};

inline constexpr Uid kIProcessContextRequirementsIid =
    Uid::fromWords(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);
class IProcessContextRequirements : public FUnknown {
public:
    static constexpr const Uid& iid = kIProcessContextRequirementsIid;
    using Base = FUnknown;

    virtual uint32 VST3_METHOD getProcessContextRequirements() = 0;};

inline constexpr Uid kIComponentHandlerIid = Uid::fromWords(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
class IComponentHandler : public FUnknown {
public:
    static constexpr const Uid& iid = kIComponentHandlerIid;
    using Base = FUnknown;

    virtual tresult VST3_METHOD beginEdit(ParamID id) = 0;
    virtual tresult VST3_METHOD performEdit(ParamID id, ParamValue normalized) = 0;
    virtual tresult VST3_METHOD endEdit(ParamID id) = 0;
    virtual tresult VST3_METHOD restartComponent(int32 flags) = 0;};

class IPlugView; // never made: the effect has no editor

inline constexpr Uid kIEditControllerIid = Uid::fromWords(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
class IEditController : public IPluginBase {
public:
    static constexpr const Uid& iid = kIEditControllerIid;
    using Base = IPluginBase;

    virtual tresult VST3_METHOD setComponentState(IBStream* state) = 0;
    virtual tresult VST3_METHOD setState(IBStream* state) = 0;
    virtual tresult VST3_METHOD getState(IBStream* state) = 0;
    virtual int32 VST3_METHOD getParameterCount() = 0;
    virtual tresult VST3_METHOD getParameterInfo(int32 index, ParameterInfo* info) = 0;
    virtual tresult VST3_METHOD getParamStringByValue(ParamID id, ParamValue normalized, TChar* string) = 0;
    virtual tresult VST3_METHOD getParamValueByString(ParamID id, TChar* string, ParamValue* normalized) = 0;
    virtual ParamValue VST3_METHOD normalizedParamToPlain(ParamID id, ParamValue normalized) = 0;
    virtual ParamValue VST3_METHOD plainParamToNormalized(ParamID id, ParamValue plain) = 0;
    virtual ParamValue VST3_METHOD getParamNormalized(ParamID id) = 0;
    virtual tresult VST3_METHOD setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult VST3_METHOD setComponentHandler(IComponentHandler* handler) = 0;
    virtual IPlugView* VST3_METHOD createView(FIDString name) = 0;};

// Interfaces the effect does not offer; their IIDs are ones hosts ask for.
inline constexpr Uid kIEditController2Iid = Uid::fromWords(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038);
inline constexpr Uid kIConnectionPointIid = Uid::fromWords(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
inline constexpr Uid kIUnitInfoIid = Uid::fromWords(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
inline constexpr Uid kIPlugViewIid = Uid::fromWords(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);

inline constexpr Uid kIParamValueQueueIid = Uid::fromWords(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
class IParamValueQueue : public FUnknown {
public:
    static constexpr const Uid& iid = kIParamValueQueueIid;
    using Base = FUnknown;

    virtual ParamID VST3_METHOD getParameterId() = 0;
    virtual int32 VST3_METHOD getPointCount() = 0;
    virtual tresult VST3_METHOD getPoint(int32 index, int32* sampleOffset, ParamValue* value) = 0;
    virtual tresult VST3_METHOD addPoint(int32 sampleOffset, ParamValue value, int32* index) = 0;};

inline constexpr Uid kIParameterChangesIid = Uid::fromWords(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
class IParameterChanges : public FUnknown {
public:
    static constexpr const Uid& iid = kIParameterChangesIid;
    using Base = FUnknown;

    virtual int32 VST3_METHOD getParameterCount() = 0;
    virtual IParamValueQueue* VST3_METHOD getParameterData(int32 index) = 0;
    virtual IParamValueQueue* VST3_METHOD addParameterData(const ParamID* id, int32* index) = 0;};

struct Event; // never read: the effect has no event buses

inline constexpr Uid kIEventListIid = Uid::fromWords(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);
class IEventList : public FUnknown {
public:
    static constexpr const Uid& iid = kIEventListIid;
    using Base = FUnknown;

    virtual int32 VST3_METHOD getEventCount() = 0;
    virtual tresult VST3_METHOD getEvent(int32 index, Event* e) = 0;
    virtual tresult VST3_METHOD addEvent(Event* e) = 0;};

inline constexpr Uid kIHostApplicationIid = Uid::fromWords(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
class IHostApplication : public FUnknown {
public:
    static constexpr const Uid& iid = kIHostApplicationIid;
    using Base = FUnknown;

    virtual tresult VST3_METHOD getName(TChar* name) = 0;
    virtual tresult VST3_METHOD createInstance(TUID cid, TUID iid, void** obj) = 0;};

// ---- The layout every target must have

namespace layout {
// Only ProcessData below needs this distinction, as it holds several pointers in a row.
inline constexpr bool k32 = sizeof(void*) == 4;

static_assert(sizeof(TChar) == 2 && sizeof(String128) == 256 && sizeof(TUID) == 16 && sizeof(TBool) == 1);
static_assert(sizeof(Uid) == 16);

// The checks from here on stop the build when a compiler or a changed field moves something.
// Without them a host would read and write at other offsets than the plug-in, with no error to
// show it.
static_assert(sizeof(PFactoryInfo) == 452 && alignof(PFactoryInfo) == 4);
static_assert(offsetof(PFactoryInfo, url) == 64 && offsetof(PFactoryInfo, email) == 320 &&
              offsetof(PFactoryInfo, flags) == 448);

static_assert(sizeof(PClassInfo) == 116 && alignof(PClassInfo) == 4);
static_assert(offsetof(PClassInfo, cardinality) == 16 && offsetof(PClassInfo, category) == 20 &&
              offsetof(PClassInfo, name) == 52);

static_assert(sizeof(PClassInfo2) == 440 && alignof(PClassInfo2) == 4);
static_assert(offsetof(PClassInfo2, name) == 52 && offsetof(PClassInfo2, classFlags) == 116 &&
              offsetof(PClassInfo2, subCategories) == 120 && offsetof(PClassInfo2, vendor) == 248 &&
              offsetof(PClassInfo2, version) == 312 && offsetof(PClassInfo2, sdkVersion) == 376);

static_assert(sizeof(BusInfo) == 276 && alignof(BusInfo) == 4);
static_assert(offsetof(BusInfo, channelCount) == 8 && offsetof(BusInfo, name) == 12 &&
              offsetof(BusInfo, busType) == 268 && offsetof(BusInfo, flags) == 272);

static_assert(sizeof(RoutingInfo) == 12 && alignof(RoutingInfo) == 4);

static_assert(sizeof(ProcessSetup) == 24 && alignof(ProcessSetup) == 8);
static_assert(offsetof(ProcessSetup, maxSamplesPerBlock) == 8 && offsetof(ProcessSetup, sampleRate) == 16);

// 24 bytes with either pointer size: a 4-byte pointer at 16 ends at 20, and the 8-byte alignment
// pads the rest.
static_assert(sizeof(AudioBusBuffers) == 24 && alignof(AudioBusBuffers) == 8);
static_assert(offsetof(AudioBusBuffers, silenceFlags) == 8 && offsetof(AudioBusBuffers, channelBuffers32) == 16);

// Five int32 fields take 20 bytes. Seven 4-byte pointers then give 48; with 8-byte pointers,
// padding to 24 comes first and the total is 80.
static_assert(sizeof(ProcessData) == (k32 ? 48 : 80) && alignof(ProcessData) == (k32 ? 4 : 8));
static_assert(offsetof(ProcessData, numOutputs) == 16 && offsetof(ProcessData, inputs) == (k32 ? 20 : 24) &&
              offsetof(ProcessData, outputs) == (k32 ? 24 : 32) &&
              offsetof(ProcessData, inputParameterChanges) == (k32 ? 28 : 40) &&
              offsetof(ProcessData, outputParameterChanges) == (k32 ? 32 : 48) &&
              offsetof(ProcessData, inputEvents) == (k32 ? 36 : 56) &&
              offsetof(ProcessData, outputEvents) == (k32 ? 40 : 64) &&
              offsetof(ProcessData, processContext) == (k32 ? 44 : 72));

// The ID and three texts of 256 bytes end at 772, and stepCount brings that to 776, already a
// multiple of 8, so the double follows without padding.
static_assert(sizeof(ParameterInfo) == 792 && alignof(ParameterInfo) == 8);
static_assert(offsetof(ParameterInfo, title) == 4 && offsetof(ParameterInfo, shortTitle) == 260 &&
              offsetof(ParameterInfo, units) == 516 && offsetof(ParameterInfo, stepCount) == 772 &&
              offsetof(ParameterInfo, defaultNormalizedValue) == 776 && offsetof(ParameterInfo, unitId) == 784 &&
              offsetof(ParameterInfo, flags) == 788);

// The last field ends at 108, and the alignment of the doubles rounds the size up to 112.
static_assert(sizeof(ProcessContext) == 112 && alignof(ProcessContext) == 8);
static_assert(offsetof(ProcessContext, sampleRate) == 8 && offsetof(ProcessContext, projectTimeSamples) == 16 &&
              offsetof(ProcessContext, systemTime) == 24 && offsetof(ProcessContext, continousTimeSamples) == 32 &&
              offsetof(ProcessContext, projectTimeMusic) == 40 && offsetof(ProcessContext, tempo) == 72 &&
              offsetof(ProcessContext, timeSigNumerator) == 80 && offsetof(ProcessContext, chord) == 88 &&
              offsetof(ProcessContext, smpteOffsetSubframes) == 92 && offsetof(ProcessContext, frameRate) == 96 &&
              offsetof(ProcessContext, samplesToNextClock) == 104);

// One table pointer per interface object.
static_assert(sizeof(FUnknown) == sizeof(void*) && sizeof(IComponent) == sizeof(void*) &&
              sizeof(IAudioProcessor) == sizeof(void*) && sizeof(IEditController) == sizeof(void*) &&
              sizeof(IPluginFactory2) == sizeof(void*) && sizeof(IBStream) == sizeof(void*));
} // namespace layout

} // namespace morvanta::vst3

// The short name the test host and tools use.
namespace vst3 = morvanta::vst3;
