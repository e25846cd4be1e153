// The host record a plug-in instance is created with: its name and version,
// the extensions it offers, and what the plug-in asked of it.
#pragma once

#include "clap/ClapAbi.h"

#include <cstdint>
#include <string>
#include <vector>

namespace morvanta {

class ClapHost {
public:
    // What get_extension answers.
    enum class Offers {
        params,              // a params table (rescan, clear, request_flush)
        nothing,             // null for every id, as Qtractor's scanner
        paramsWithoutRescan, // a params table whose functions are null
        noGetExtension,      // get_extension itself is null
    };

    explicit ClapHost(const char* name = "morvanta-clap-test", Offers offers = Offers::params,
                      clap::Version version = clap::kVersion);
    ClapHost(const ClapHost&) = delete;
    ClapHost& operator=(const ClapHost&) = delete;

    const clap::Host* record() const { return &host; }

    // What the plug-in did: params rescans with their flags, the extension
    // ids it asked for, request calls.
    const std::vector<std::uint32_t>& rescans() const { return rescanFlags; }
    const std::vector<std::string>& queried() const { return queriedIds; }
    int requests() const { return requestCount; }
    void forget();

private:
    static ClapHost& of(const clap::Host* host) { return *static_cast<ClapHost*>(host->host_data); }
    static const void* CLAP_CALL extension(const clap::Host* host, const char* id);
    static void CLAP_CALL request(const clap::Host* host);
    static void CLAP_CALL rescan(const clap::Host* host, std::uint32_t flags);
    static void CLAP_CALL clear(const clap::Host* host, std::uint32_t id, std::uint32_t flags);
    static void CLAP_CALL requestFlush(const clap::Host* host);

    clap::Host host;
    clap::HostParams params;
    clap::HostParams emptyParams{};
    Offers offers;
    std::vector<std::uint32_t> rescanFlags;
    std::vector<std::string> queriedIds;
    int requestCount = 0;
};

} // namespace morvanta
