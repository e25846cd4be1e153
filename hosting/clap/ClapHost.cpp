/*
 * A host that records what a plug-in asks of it. The callbacks find their object through the host
 * record, which holds this; they only log or count, and start no work in answer.
 */
#include "ClapHost.h"

#include <cstring>

namespace morvanta {

// With Offers::noGetExtension the record's extension pointer itself is null, so such queries
// cannot reach queriedIds.
ClapHost::ClapHost(const char* name, Offers offers, clap::Version version)
    : host{version,        this,    name, "Ebbelund", "", "1.0", offers == Offers::noGetExtension ? nullptr : extension,
           request,        request, request},
      params{rescan, clear, requestFlush}, offers(offers)
{
}

void ClapHost::forget()
{
    rescanFlags.clear();
    queriedIds.clear();
    requestCount = 0;
}

const void* CLAP_CALL ClapHost::extension(const clap::Host* host, const char* id)
{
    ClapHost& self = of(host);
    // Logged before the id is judged, so refused and null ids are recorded too.
    self.queriedIds.push_back(id ? id : "(null)");
    if (!id || std::strcmp(id, clap::kParamsId) != 0)
        return nullptr;
    switch (self.offers) {
    case Offers::params:
        return &self.params;
    case Offers::paramsWithoutRescan:
        return &self.emptyParams;
    default:
        return nullptr;
    }
}

void CLAP_CALL ClapHost::request(const clap::Host* host) { ++of(host).requestCount; }

void CLAP_CALL ClapHost::rescan(const clap::Host* host, std::uint32_t flags) { of(host).rescanFlags.push_back(flags); }

// Shares requestCount with request and requestFlush; rescan keeps its flags apart.
void CLAP_CALL ClapHost::clear(const clap::Host* host, std::uint32_t, std::uint32_t) { ++of(host).requestCount; }

void CLAP_CALL ClapHost::requestFlush(const clap::Host* host) { ++of(host).requestCount; }

} // namespace morvanta
