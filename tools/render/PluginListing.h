// What --list prints for each effect of the chain: the plug-in's identity
// and a table of its parameters with index, name, label, raw value and
// display text.
#pragma once

#include <ostream>

namespace morvanta {

class EffectChain;

void printListing(const EffectChain& chain, std::ostream& out);

} // namespace morvanta
