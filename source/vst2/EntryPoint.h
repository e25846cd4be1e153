// What it takes to export a VST 2.x entry point. Hosts look the function up
// as "VSTPluginMain" and, older ones, as "main"; both names must reach the
// same function. Define the entry function as
//
//     extern "C" VST_EXPORT morvanta::AEffect* VSTCALLBACK
//     VSTPluginMain(morvanta::audioMasterCallback audioMaster) { ... }
//     VST_EXPORT_AS_MAIN(VSTPluginMain)
//
// in one translation unit.
#pragma once

#include "AEffect.h"

#if defined(_WIN32)
// A module-definition file exports both names (main=VSTPluginMain).
#define VST_EXPORT
#define VST_EXPORT_AS_MAIN(function)
#else
#define VST_EXPORT __attribute__((visibility("default")))
// C++ cannot name a function "main" with this signature; bind the symbol.
#define VST_EXPORT_AS_MAIN(function)                                                                       \
    extern "C" VST_EXPORT morvanta::AEffect* vst2LegacyMain(morvanta::audioMasterCallback) __asm__("main") \
        __attribute__((alias(#function)));
#endif
