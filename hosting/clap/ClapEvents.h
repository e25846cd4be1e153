// Event lists as a host hands them to a plug-in: an input list of events in
// the order they were added (any event type, any space), and an output list
// that keeps or refuses what the plug-in pushes.
#pragma once

#include "clap/ClapAbi.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace morvanta {

// A parameter value event, addressed to every note, port, channel and key
// unless told otherwise.
inline clap::EventParamValue parameterEvent(std::uint32_t time, std::uint32_t id, double value,
                                            void* cookie = nullptr)
{
    clap::EventParamValue event{};
    event.header = {sizeof(clap::EventParamValue), time, clap::kCoreEventSpace, clap::kEventParamValue, 0};
    event.param_id = id;
    event.cookie = cookie;
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    return event;
}

class InputEventList {
public:
    InputEventList();
    InputEventList(const InputEventList& other);
    InputEventList& operator=(const InputEventList&) = delete;

    // Copies the event, whose header gives its size.
    void add(const clap::EventHeader& event);
    template <typename Event>
    void add(const Event& event)
    {
        add(event.header);
    }
    void clear() { offsets.clear(), bytes.clear(); }
    std::uint32_t size() const { return static_cast<std::uint32_t>(offsets.size()); }

    const clap::InputEvents* list() const { return &record; }

private:
    static std::uint32_t CLAP_CALL sizeOf(const clap::InputEvents* list);
    static const clap::EventHeader* CLAP_CALL get(const clap::InputEvents* list, std::uint32_t index);

    clap::InputEvents record;
    std::vector<std::size_t> offsets;
    // Kept in 8-byte units, so every event is aligned for its doubles.
    std::vector<std::uint64_t> bytes;
};

class OutputEventList {
public:
    explicit OutputEventList(bool accepts = true);
    OutputEventList(const OutputEventList&) = delete;
    OutputEventList& operator=(const OutputEventList&) = delete;

    const clap::OutputEvents* list() const { return &record; }
    int pushed() const { return count; }

private:
    static bool CLAP_CALL push(const clap::OutputEvents* list, const clap::EventHeader* event);

    clap::OutputEvents record;
    bool accepts;
    int count = 0;
};

} // namespace morvanta
