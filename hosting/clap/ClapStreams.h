// The byte streams a host hands to a plug-in's state save and load, moving
// at most a given number of bytes a call, as hosts may, and failing where
// asked to.
#pragma once

#include "clap/ClapAbi.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace morvanta {

inline constexpr std::size_t kAnyAmount = std::numeric_limits<std::size_t>::max();

// Collects what the plug-in writes.
class ByteSink {
public:
    // perCall: the most one write takes; failAfter: once that many bytes
    // are in, every write answers -1.
    explicit ByteSink(std::size_t perCall = kAnyAmount, std::size_t failAfter = kAnyAmount);
    ByteSink(const ByteSink&) = delete;
    ByteSink& operator=(const ByteSink&) = delete;

    const clap::OutputStream* stream() const { return &record; }
    const std::vector<std::uint8_t>& bytes() const { return written; }
    int calls() const { return count; }

private:
    static std::int64_t CLAP_CALL write(const clap::OutputStream* stream, const void* buffer, std::uint64_t size);

    clap::OutputStream record;
    std::size_t perCall;
    std::size_t failAfter;
    std::vector<std::uint8_t> written;
    int count = 0;
};

// Hands the plug-in bytes.
class ByteSource {
public:
    // perCall: the most one read gives; failAt: once that many bytes are
    // read, or when a read would reach past them, every read answers -1
    // (also where the end would answer 0).
    explicit ByteSource(std::vector<std::uint8_t> bytes, std::size_t perCall = kAnyAmount,
                        std::size_t failAt = kAnyAmount);
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    const clap::InputStream* stream() const { return &record; }
    std::size_t position() const { return at; }

private:
    static std::int64_t CLAP_CALL read(const clap::InputStream* stream, void* buffer, std::uint64_t size);

    clap::InputStream record;
    std::vector<std::uint8_t> data;
    std::size_t perCall;
    std::size_t failAt;
    std::size_t at = 0;
};

} // namespace morvanta
