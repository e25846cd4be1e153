// What --list prints: the plug-in's identity and a table of its parameters
// with index, name, label, raw value and display text.
#pragma once

#include <ostream>
#include <string>

class EffectInstance;

void printListing(const EffectInstance& effect, const std::string& path, std::ostream& out);
