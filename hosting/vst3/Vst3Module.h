// A VST3 module loaded as hosts load one: the binary for this platform found
// in the bundle and loaded (DynamicLibrary, of morvanta-hosting), the
// module's entry called, its factory taken; and at the end the factory
// released, the module's exit called and the binary unloaded.
#pragma once

#include "DynamicLibrary.h"
#include "vst3/Vst3Abi.h"

#include <memory>
#include <string>

namespace morvanta {

class Vst3Module {
public:
    // The bundle's binary for the platform this host runs on:
    // BUNDLE/Contents/x86_64-linux/NAME.so on 64-bit Linux (aarch64-linux
    // on 64-bit ARM), BUNDLE\Contents\x86-win\NAME.vst3 and
    // ...\x86_64-win\NAME.vst3 on Windows, where NAME is the bundle's name
    // without ".vst3".
    static std::string binaryPath(const std::string& bundle);

    // Loads the bundle's binary; loaded() says whether all went well,
    // error() what did not.
    explicit Vst3Module(const std::string& bundle);
    ~Vst3Module();
    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    bool loaded() const { return pluginFactory != nullptr; }
    const std::string& error() const { return failure; }
    const DynamicLibrary& library() const { return *binary; }

    vst3::IPluginFactory* factory() const { return pluginFactory; }
    // The factory's IPluginFactory2, queried once; null if it has none.
    vst3::IPluginFactory2* factory2() const { return pluginFactory2; }

private:
    std::unique_ptr<DynamicLibrary> binary;
    bool entered = false;
    void* entryHandle = nullptr; // Linux: the handle ModuleEntry was given
    vst3::IPluginFactory* pluginFactory = nullptr;
    vst3::IPluginFactory2* pluginFactory2 = nullptr;
    std::string failure;
};

} // namespace morvanta
