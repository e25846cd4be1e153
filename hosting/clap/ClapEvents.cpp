/*
 * Backs CLAP's C event lists with C++ objects: each record carries this as its ctx, which the
 * static callbacks cast back to reach the list.
 */
#include "ClapEvents.h"

namespace morvanta {

InputEventList::InputEventList() : record{this, sizeOf, get} {}

// The record is built anew, as a copied ctx would still point at other.
InputEventList::InputEventList(const InputEventList& other)
    : record{this, sizeOf, get}, offsets(other.offsets), bytes(other.bytes)
{
}

void InputEventList::add(const clap::EventHeader& event)
{
    // A stated size below the header's is raised to it, so a whole header is always stored.
    const std::size_t size = event.size < sizeof event ? sizeof event : event.size;
    offsets.push_back(bytes.size());
    const std::size_t at = bytes.size();
    // Rounds up to 8-byte units: 20 bytes take 3.
    bytes.resize(at + (size + 7) / 8);
    std::memcpy(bytes.data() + at, &event, size);
}

std::uint32_t CLAP_CALL InputEventList::sizeOf(const clap::InputEvents* list)
{
    return static_cast<const InputEventList*>(list->ctx)->size();
}

const clap::EventHeader* CLAP_CALL InputEventList::get(const clap::InputEvents* list, std::uint32_t index)
{
    const auto* self = static_cast<const InputEventList*>(list->ctx);
    if (index >= self->size())
        return nullptr;
    // Valid until the next add, which may reallocate bytes.
    return reinterpret_cast<const clap::EventHeader*>(self->bytes.data() + self->offsets[index]);
}

OutputEventList::OutputEventList(bool accepts) : record{this, push}, accepts(accepts) {}

bool CLAP_CALL OutputEventList::push(const clap::OutputEvents* list, const clap::EventHeader*)
{
    auto* self = static_cast<OutputEventList*>(list->ctx);
    ++self->count;
    return self->accepts;
}

} // namespace morvanta
