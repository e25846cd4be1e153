// The CLAP 1.x interface as this plug-in and our own test host use it: the
// plain C records, their function pointers, the ids, flags and numbers. Only
// what a stereo effect and its hosts touch is declared; every record is laid
// out exactly as the interface defines it, which the assertions at the end
// check for the three targets we build (x86-64 Linux, 32- and 64-bit
// Windows).
#pragma once

#include <cstddef>
#include <cstdint>

// Every function pointer, in both directions, uses the C calling convention;
// 32-bit Windows has several, so it is spelt out there.
#if defined(_WIN32) && !defined(_WIN64)
#define CLAP_CALL __cdecl
#else
#define CLAP_CALL
#endif

namespace clap {

// All bits set, so it can stand for "no id", for example in AudioPortInfo::in_place_pair when a
// port has no partner. A real port or parameter must not use this value.
inline constexpr std::uint32_t kInvalidId = 0xFFFFFFFFu;
// Both sizes are part of the record layout: the text arrays sit inside AudioPortInfo and
// ParamInfo, so changing either number moves the fields after them and trips the assertions below.
// Each size includes the terminating null.
inline constexpr std::size_t kNameSize = 256;
inline constexpr std::size_t kPathSize = 1024;

// Ids of the factory and the extensions.
inline constexpr char kPluginFactoryId[] = "clap.plugin-factory";
// Host and plug-in each hold their own copy of these texts, so ids have to be compared by content,
// as with strcmp, and not by address.
inline constexpr char kAudioPortsId[] = "clap.audio-ports";
inline constexpr char kParamsId[] = "clap.params";
inline constexpr char kStateId[] = "clap.state";
inline constexpr char kLatencyId[] = "clap.latency";
inline constexpr char kTailId[] = "clap.tail";
// Goes into AudioPortInfo::port_type and describes a port of two channels, so channel_count has to
// be 2 beside it.
inline constexpr char kPortStereo[] = "stereo";

extern "C" {

// Twelve bytes with 4-byte alignment. A pointer that follows it therefore starts at 12 in a 32-bit
// build, but at 16 after four bytes of padding in a 64-bit one.
struct Version {
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t revision;
};

// The interface version this plug-in reports. A host takes any version
// whose major is at least 1.
inline constexpr Version kVersion{1, 2, 10};

// Declared ahead because the factory's functions take and return pointers to these two records
// before their definitions appear.
struct Host;
struct Plugin;

// The one exported object, "clap_entry".
struct PluginEntry {
    // The version comes first, so a host can read it and decide whether it understands the rest
    // before it calls a function.
    Version clap_version;
    bool(CLAP_CALL* init)(const char* plugin_path);
    void(CLAP_CALL* deinit)();
    // The result is untyped: the caller casts it to the record that the id stands for, here
    // PluginFactory. Null means there is no such factory.
    const void*(CLAP_CALL* get_factory)(const char* factory_id);
};

// The record holds pointers, not copies of the texts, so the strings and the feature array must
// outlive every use the host makes of them. Static storage meets that.
struct PluginDescriptor {
    Version clap_version;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    const char* const* features; // ends with a null pointer
};

// Valid indices run from 0 to the count minus one. The functions receive the factory record
// itself, though a factory without state can ignore it.
struct PluginFactory {
    std::uint32_t(CLAP_CALL* get_plugin_count)(const PluginFactory* factory);
    const PluginDescriptor*(CLAP_CALL* get_plugin_descriptor)(const PluginFactory* factory, std::uint32_t index);
    // Gives null if the plug-in can't be made. Otherwise the caller owns the instance and gives it
    // up through Plugin::destroy, not with delete.
    const Plugin*(CLAP_CALL* create_plugin)(const PluginFactory* factory, const Host* host, const char* plugin_id);
};

// The host fills this in and the plug-in calls it, passing the same pointer back each time so that
// the host can find its own object through host_data. The plug-in must leave host_data alone.
struct Host {
    Version clap_version;
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    // Looks up a host-side table such as HostParams by id. The result may be null, and the caller
    // casts it to the type that belongs to the id.
    const void*(CLAP_CALL* get_extension)(const Host* host, const char* extension_id);
    // The three requests ask for something to happen later; the host answers in its own time.
    // request_callback, for instance, leads to Plugin::on_main_thread.
    void(CLAP_CALL* request_restart)(const Host* host);
    void(CLAP_CALL* request_process)(const Host* host);
    void(CLAP_CALL* request_callback)(const Host* host);
};

// ---- Events

inline constexpr std::uint16_t kCoreEventSpace = 0;

// Sixteen bits wide to match EventHeader::type. The numbers have these meanings in kCoreEventSpace
// alone, so space_id has to be checked together with the type.
enum EventType : std::uint16_t {
    kEventNoteOn = 0,
    kEventNoteOff = 1,
    kEventNoteChoke = 2,
    kEventNoteEnd = 3,
    kEventNoteExpression = 4,
    kEventParamValue = 5,
    kEventParamMod = 6,
    kEventParamGestureBegin = 7,
    kEventParamGestureEnd = 8,
    kEventTransport = 9,
    kEventMidi = 10,
    kEventMidiSysex = 11,
    kEventMidi2 = 12,
};

// Bits for EventHeader::flags, which may be combined.
inline constexpr std::uint32_t kEventIsLive = 1;
inline constexpr std::uint32_t kEventDontRecord = 2;

// Stands at the start of an event, so a list can hand out header pointers for events of different
// kinds. Before casting to a larger record, check space_id, type and that size covers that record.
struct EventHeader {
    std::uint32_t size; // of the whole event
    std::uint32_t time; // frame offset in the block
    std::uint16_t space_id;
    std::uint16_t type;
    std::uint32_t flags;
};

// The mixed field widths leave gaps. In a 64-bit build param_id ends at 20 and cookie starts at
// 24; key ends at 42 and value starts at 48, giving 56 bytes. With 4-byte pointers cookie needs no
// gap and the total is 48.
struct EventParamValue {
    EventHeader header;
    std::uint32_t param_id;
    // The pointer the plug-in gave in ParamInfo::cookie, meant to save a lookup. This plug-in
    // finds the parameter by param_id and does not read it.
    void* cookie;
    std::int32_t note_id; // -1: any
    std::int16_t port_index;
    std::int16_t channel;
    std::int16_t key;
    // A plain value in the range from min_value to max_value that ParamInfo gives for this
    // parameter.
    double value;
};

// A list the host owns. ctx is the host's own data, which its functions reach through the list
// pointer they are given. Events come sorted by time, and get takes indices below size.
struct InputEvents {
    void* ctx;
    std::uint32_t(CLAP_CALL* size)(const InputEvents* list);
    const EventHeader*(CLAP_CALL* get)(const InputEvents* list, std::uint32_t index);
};

// The plug-in writes its events here in time order. A false result means that the event was not
// taken.
struct OutputEvents {
    void* ctx;
    bool(CLAP_CALL* try_push)(const OutputEvents* list, const EventHeader* event);
};

// ---- Processing

enum ProcessStatus : std::int32_t {
    // The process function returns these as a plain 32-bit integer. After an error the host should
    // discard the output of the block.
    kProcessError = 0,
    kProcessContinue = 1,
    // This and the two values after it let a host stop calling process: once the output is quiet,
    // once the tail has run out, or until new events or input arrive.
    kProcessContinueIfNotQuiet = 2,
    kProcessTail = 3,
    kProcessSleep = 4,
};

// Describes one port. data32 and data64 are arrays of channel pointers, each with channel_count
// entries, and a block uses one of the two sample sizes per port.
struct AudioBuffer {
    float** data32;
    double** data64;
    std::uint32_t channel_count;
    std::uint32_t latency;
    // Bit c set means that channel c holds one value for the whole block. A plug-in writing
    // varying samples must clear the bit, or the host may take the channel for a flat one.
    std::uint64_t constant_mask;
};

struct Process {
    // A running sample counter, or -1 if the host has none.
    std::int64_t steady_time;
    // Holds for every channel of every port, and bounds the time of the events in in_events.
    std::uint32_t frames_count;
    const void* transport; // a transport event, which this effect does not read
    // The inputs are const while the outputs are not, because the plug-in writes fields such as
    // constant_mask there. An input and an output channel may share the same memory.
    const AudioBuffer* audio_inputs;
    AudioBuffer* audio_outputs;
    std::uint32_t audio_inputs_count;
    std::uint32_t audio_outputs_count;
    const InputEvents* in_events;
    const OutputEvents* out_events;
};

// The plug-in fills this in and the host calls it. plugin_data lets the C functions find the
// object behind the record. The order of use is init, activate, start_processing, process, then
// stop_processing, deactivate and destroy.
struct Plugin {
    const PluginDescriptor* desc;
    void* plugin_data;
    bool(CLAP_CALL* init)(const Plugin* plugin);
    void(CLAP_CALL* destroy)(const Plugin* plugin);
    // The sample rate and the limits on frames_count hold until deactivate; a change needs another
    // activate.
    bool(CLAP_CALL* activate)(const Plugin* plugin, double sample_rate, std::uint32_t min_frames,
                              std::uint32_t max_frames);
    void(CLAP_CALL* deactivate)(const Plugin* plugin);
    bool(CLAP_CALL* start_processing)(const Plugin* plugin);
    void(CLAP_CALL* stop_processing)(const Plugin* plugin);
    void(CLAP_CALL* reset)(const Plugin* plugin);
    // Gives a ProcessStatus value, declared as a fixed 32-bit integer so that both sides agree on
    // the width of the result.
    std::int32_t(CLAP_CALL* process)(const Plugin* plugin, const Process* process);
    const void*(CLAP_CALL* get_extension)(const Plugin* plugin, const char* id);
    void(CLAP_CALL* on_main_thread)(const Plugin* plugin);
};

// ---- Extensions

inline constexpr std::uint32_t kAudioPortIsMain = 1;
// The three sample-size flags go together: without the first, a host hands over 32-bit samples.
inline constexpr std::uint32_t kAudioPortSupports64Bits = 2;
inline constexpr std::uint32_t kAudioPortPrefers64Bits = 4;
inline constexpr std::uint32_t kAudioPortRequiresCommonSampleSize = 8;

// The name takes bytes 4 to 260, with flags and channel_count after it up to 268. The pointer then
// starts at 268 in a 32-bit build but at 272 in a 64-bit one.
struct AudioPortInfo {
    std::uint32_t id;
    char name[kNameSize];
    std::uint32_t flags;
    std::uint32_t channel_count;
    const char* port_type;
    // The id of the port in the other direction that may share its buffer with this one, or
    // kInvalidId.
    std::uint32_t in_place_pair;
};

// Inputs and outputs are numbered separately, so index 0 exists in each direction that has a port.
struct PluginAudioPorts {
    std::uint32_t(CLAP_CALL* count)(const Plugin* plugin, bool is_input);
    bool(CLAP_CALL* get)(const Plugin* plugin, std::uint32_t index, bool is_input, AudioPortInfo* info);
};

// The gaps between bits 5 and 10 and between 10 and 15 belong to per-note, per-key, per-channel
// and per-port flags that are not declared here; don't reuse them.
enum ParamFlags : std::uint32_t {
    kParamIsStepped = 1u << 0,
    kParamIsPeriodic = 1u << 1,
    kParamIsHidden = 1u << 2,
    kParamIsReadonly = 1u << 3,
    kParamIsBypass = 1u << 4,
    kParamIsAutomatable = 1u << 5,
    kParamIsModulatable = 1u << 10,
    kParamRequiresProcess = 1u << 15,
    kParamIsEnum = 1u << 16,
};

// id and index are different things: hosts store the id in automation and projects, so it has to
// stay the same, while the index merely walks the list.
struct ParamInfo {
    std::uint32_t id;
    std::uint32_t flags;
    void* cookie;
    char name[kNameSize];
    char module[kPathSize];
    double min_value;
    double max_value;
    double default_value;
};

// get_info takes an index and the other functions take the id. A false result means that the
// output argument is not to be used.
struct PluginParams {
    std::uint32_t(CLAP_CALL* count)(const Plugin* plugin);
    bool(CLAP_CALL* get_info)(const Plugin* plugin, std::uint32_t index, ParamInfo* info);
    bool(CLAP_CALL* get_value)(const Plugin* plugin, std::uint32_t id, double* value);
    // capacity counts the terminating null, so at most capacity - 1 characters of text fit.
    bool(CLAP_CALL* value_to_text)(const Plugin* plugin, std::uint32_t id, double value, char* text,
                                   std::uint32_t capacity);
    bool(CLAP_CALL* text_to_value)(const Plugin* plugin, std::uint32_t id, const char* text, double* value);
    // Passes parameter changes without audio, for times when process is not being called.
    void(CLAP_CALL* flush)(const Plugin* plugin, const InputEvents* in, const OutputEvents* out);
};

// Bits for HostParams::rescan. Values says that just the current values changed, which is less
// work for a host than rereading the infos or the whole list.
inline constexpr std::uint32_t kParamRescanValues = 1;
inline constexpr std::uint32_t kParamRescanText = 2;
inline constexpr std::uint32_t kParamRescanInfo = 4;
inline constexpr std::uint32_t kParamRescanAll = 8;

// Implemented by the host and fetched through Host::get_extension with kParamsId, so these
// functions take the Host where PluginParams takes the Plugin.
struct HostParams {
    void(CLAP_CALL* rescan)(const Host* host, std::uint32_t flags);
    void(CLAP_CALL* clear)(const Host* host, std::uint32_t param_id, std::uint32_t flags);
    void(CLAP_CALL* request_flush)(const Host* host);
};

// read and write give the bytes moved (fewer than asked is fine), 0 at the
// end of an input stream, -1 on an error.
struct InputStream {
    // ctx belongs to the host. The caller has to loop, since one call may move just part of the
    // data.
    void* ctx;
    std::int64_t(CLAP_CALL* read)(const InputStream* stream, void* buffer, std::uint64_t size);
};

struct OutputStream {
    void* ctx;
    std::int64_t(CLAP_CALL* write)(const OutputStream* stream, const void* buffer, std::uint64_t size);
};

// Both give false on failure, including when the stream itself fails partway.
struct PluginState {
    bool(CLAP_CALL* save)(const Plugin* plugin, const OutputStream* stream);
    bool(CLAP_CALL* load)(const Plugin* plugin, const InputStream* stream);
};

// Counted in samples, as is the tail below.
struct PluginLatency {
    std::uint32_t(CLAP_CALL* get)(const Plugin* plugin);
};

struct PluginTail {
    std::uint32_t(CLAP_CALL* get)(const Plugin* plugin);
};

} // extern "C"

// ---- The layout, target by target

static_assert(sizeof(Version) == 12 && alignof(Version) == 4);
// 4 + 4 + 2 + 2 + 4 bytes, with no padding on any target.
static_assert(sizeof(EventHeader) == 16);
static_assert(offsetof(EventHeader, time) == 4 && offsetof(EventHeader, space_id) == 8 &&
              offsetof(EventHeader, type) == 10 && offsetof(EventHeader, flags) == 12);
// These hold for both pointer widths. With 8-byte pointers the fields before min_value add up to 4
// + 4 + 8 + 256 + 1024 = 1296; with 4-byte pointers they reach 1292, and the alignment of double
// fills in the rest.
static_assert(sizeof(ParamInfo) == 1320 && offsetof(ParamInfo, min_value) == 1296 &&
              offsetof(ParamInfo, max_value) == 1304 && offsetof(ParamInfo, default_value) == 1312);

#if defined(__x86_64__) || defined(_M_X64) || defined(__aarch64__)
// 64-bit Linux and Windows lay everything out alike.
static_assert(sizeof(PluginEntry) == 40 && offsetof(PluginEntry, init) == 16 &&
              offsetof(PluginEntry, deinit) == 24 && offsetof(PluginEntry, get_factory) == 32);
static_assert(sizeof(PluginFactory) == 24);
// 12 bytes of version, 4 of padding, then nine pointers: 16 + 9 * 8 = 88.
static_assert(sizeof(PluginDescriptor) == 88 && offsetof(PluginDescriptor, id) == 16 &&
              offsetof(PluginDescriptor, version) == 64 && offsetof(PluginDescriptor, features) == 80);
// Twelve pointers with nothing between them. process is the tenth, at 9 * 8 = 72.
static_assert(sizeof(Plugin) == 96 && offsetof(Plugin, process) == 72 && offsetof(Plugin, on_main_thread) == 88);
static_assert(sizeof(Host) == 88 && offsetof(Host, host_data) == 16 && offsetof(Host, get_extension) == 56 &&
              offsetof(Host, request_callback) == 80);
static_assert(sizeof(Process) == 64 && alignof(Process) == 8 && offsetof(Process, frames_count) == 8 &&
              offsetof(Process, transport) == 16 && offsetof(Process, audio_inputs) == 24 &&
              offsetof(Process, audio_outputs) == 32 && offsetof(Process, audio_inputs_count) == 40 &&
              offsetof(Process, audio_outputs_count) == 44 && offsetof(Process, in_events) == 48 &&
              offsetof(Process, out_events) == 56);
static_assert(sizeof(AudioBuffer) == 32 && offsetof(AudioBuffer, data64) == 8 &&
              offsetof(AudioBuffer, channel_count) == 16 && offsetof(AudioBuffer, latency) == 20 &&
              offsetof(AudioBuffer, constant_mask) == 24);
static_assert(sizeof(EventParamValue) == 56 && offsetof(EventParamValue, param_id) == 16 &&
              offsetof(EventParamValue, cookie) == 24 && offsetof(EventParamValue, note_id) == 32 &&
              offsetof(EventParamValue, port_index) == 36 && offsetof(EventParamValue, channel) == 38 &&
              offsetof(EventParamValue, key) == 40 && offsetof(EventParamValue, value) == 48);
static_assert(sizeof(InputEvents) == 24 && offsetof(InputEvents, get) == 16);
static_assert(sizeof(OutputEvents) == 16 && offsetof(OutputEvents, try_push) == 8);
static_assert(sizeof(AudioPortInfo) == 288 && offsetof(AudioPortInfo, flags) == 260 &&
              offsetof(AudioPortInfo, channel_count) == 264 && offsetof(AudioPortInfo, port_type) == 272 &&
              offsetof(AudioPortInfo, in_place_pair) == 280);
static_assert(sizeof(PluginAudioPorts) == 16 && sizeof(PluginParams) == 48 && sizeof(HostParams) == 24 &&
              sizeof(PluginState) == 16 && sizeof(PluginLatency) == 8 && sizeof(PluginTail) == 8);
static_assert(offsetof(ParamInfo, cookie) == 8 && offsetof(ParamInfo, name) == 16 &&
              offsetof(ParamInfo, module) == 272);
static_assert(sizeof(InputStream) == 16 && offsetof(InputStream, read) == 8 && sizeof(OutputStream) == 16 &&
              offsetof(OutputStream, write) == 8);
#elif defined(_WIN32)
// 32-bit Windows: 8-byte fields are 8-aligned inside records.
static_assert(sizeof(PluginEntry) == 24 && offsetof(PluginEntry, init) == 12 &&
              offsetof(PluginEntry, deinit) == 16 && offsetof(PluginEntry, get_factory) == 20);
static_assert(sizeof(PluginFactory) == 12);
static_assert(sizeof(PluginDescriptor) == 48 && offsetof(PluginDescriptor, id) == 12 &&
              offsetof(PluginDescriptor, version) == 36 && offsetof(PluginDescriptor, features) == 44);
static_assert(sizeof(Plugin) == 48 && offsetof(Plugin, process) == 36 && offsetof(Plugin, on_main_thread) == 44);
static_assert(sizeof(Host) == 48 && offsetof(Host, host_data) == 12 && offsetof(Host, get_extension) == 32 &&
              offsetof(Host, request_callback) == 44);
// transport follows frames_count directly at 12, as a 4-byte pointer needs no gap, while
// steady_time still gives the record 8-byte alignment.
static_assert(sizeof(Process) == 40 && alignof(Process) == 8 && offsetof(Process, frames_count) == 8 &&
              offsetof(Process, transport) == 12 && offsetof(Process, audio_inputs) == 16 &&
              offsetof(Process, audio_outputs) == 20 && offsetof(Process, audio_inputs_count) == 24 &&
              offsetof(Process, audio_outputs_count) == 28 && offsetof(Process, in_events) == 32 &&
              offsetof(Process, out_events) == 36);
static_assert(sizeof(AudioBuffer) == 24 && offsetof(AudioBuffer, data64) == 4 &&
              offsetof(AudioBuffer, channel_count) == 8 && offsetof(AudioBuffer, latency) == 12 &&
              offsetof(AudioBuffer, constant_mask) == 16);
static_assert(sizeof(EventParamValue) == 48 && offsetof(EventParamValue, param_id) == 16 &&
              offsetof(EventParamValue, cookie) == 20 && offsetof(EventParamValue, note_id) == 24 &&
              offsetof(EventParamValue, port_index) == 28 && offsetof(EventParamValue, channel) == 30 &&
              offsetof(EventParamValue, key) == 32 && offsetof(EventParamValue, value) == 40);
static_assert(sizeof(InputEvents) == 12 && offsetof(InputEvents, get) == 8);
static_assert(sizeof(OutputEvents) == 8 && offsetof(OutputEvents, try_push) == 4);
static_assert(sizeof(AudioPortInfo) == 276 && offsetof(AudioPortInfo, flags) == 260 &&
              offsetof(AudioPortInfo, channel_count) == 264 && offsetof(AudioPortInfo, port_type) == 268 &&
              offsetof(AudioPortInfo, in_place_pair) == 272);
static_assert(sizeof(PluginAudioPorts) == 8 && sizeof(PluginParams) == 24 && sizeof(HostParams) == 12 &&
              sizeof(PluginState) == 8 && sizeof(PluginLatency) == 4 && sizeof(PluginTail) == 4);
// cookie is 4 bytes here, so name and module start four bytes earlier than in a 64-bit build, and
// the doubles do not move.
static_assert(offsetof(ParamInfo, cookie) == 8 && offsetof(ParamInfo, name) == 12 &&
              offsetof(ParamInfo, module) == 268);
static_assert(sizeof(InputStream) == 8 && offsetof(InputStream, read) == 4 && sizeof(OutputStream) == 8 &&
              offsetof(OutputStream, write) == 4);
#else
// 32-bit Linux aligns 8-byte fields to 4 and so differs from 32-bit Windows;
// nothing here is built for it.
#error "the CLAP layout is checked for x86-64 and 32-bit Windows only"
#endif

} // namespace clap
