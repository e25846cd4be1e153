/*
 * Turns a bundle path into the path of its binary, loads that and runs the module's start-up
 * sequence. A step that fails records its reason and returns before pluginFactory is set, which is
 * what loaded() tests. The destructor undoes just the steps that were reached, going by entered
 * and the pointers.
 */
#include "Vst3Module.h"

#if !defined(_WIN32)
#include <dlfcn.h>
#endif

namespace morvanta {

namespace {

#if defined(_WIN32)
constexpr char kSeparator = '\\';
#if defined(__x86_64__)
constexpr char kArchitecture[] = "x86_64-win";
#else
constexpr char kArchitecture[] = "x86-win";
#endif
constexpr char kBinarySuffix[] = ".vst3";
using EntryFunction = bool (*)();
constexpr char kEntry[] = "InitDll";
constexpr char kExit[] = "ExitDll";
#else
constexpr char kSeparator = '/';
#if defined(__x86_64__)
constexpr char kArchitecture[] = "x86_64-linux";
#elif defined(__aarch64__)
constexpr char kArchitecture[] = "aarch64-linux";
#else
constexpr char kArchitecture[] = "i386-linux";
#endif
constexpr char kBinarySuffix[] = ".so";
using EntryFunction = bool (*)(void*);
constexpr char kEntry[] = "ModuleEntry";
constexpr char kExit[] = "ModuleExit";
#endif
using ExitFunction = bool (*)();
using FactoryFunction = vst3::IPluginFactory* (*)();

// A missing symbol comes back as a null function pointer, which the caller has to test before
// calling.
template <typename Function>
Function function(const DynamicLibrary& library, const char* name)
{
    return reinterpret_cast<Function>(library.symbol(name));
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

} // namespace

// On 64-bit Linux "/p/Gain.vst3/" loses its last slash, NAME becomes "Gain", and the result is
// "/p/Gain.vst3/Contents/x86_64-linux/Gain.so".
std::string Vst3Module::binaryPath(const std::string& bundle)
{
    std::string folder = bundle;
    // Stops at one character, so that "/" does not become an empty path.
    while (folder.size() > 1 && isSeparator(folder.back()))
        folder.pop_back();
    std::size_t start = folder.size();
    while (start > 0 && !isSeparator(folder[start - 1]))
        --start;
    std::string name = folder.substr(start);
    const std::string extension = ".vst3";
    // The name must be longer than the extension, so a bundle called just ".vst3" keeps its name
    // rather than ending up with none.
    if (name.size() > extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
        name.resize(name.size() - extension.size());
    return folder + kSeparator + "Contents" + kSeparator + kArchitecture + kSeparator + name + kBinarySuffix;
}

Vst3Module::Vst3Module(const std::string& bundle) : binary(std::make_unique<DynamicLibrary>(binaryPath(bundle)))
{
    if (!binary->loaded()) {
        failure = binaryPath(bundle) + ": " + binary->error();
        return;
    }
    const auto entry = function<EntryFunction>(*binary, kEntry);
    const auto exit = function<ExitFunction>(*binary, kExit);
    // Looked up before the entry is called, so a module without a factory is given up with nothing
    // to undo but the load.
    const auto getFactory = function<FactoryFunction>(*binary, "GetPluginFactory");
    if (!getFactory) {
        failure = "the module exports no GetPluginFactory";
        return;
    }
#if defined(_WIN32)
    // InitDll and ExitDll are optional on Windows.
    if (entry && !entry()) {
        failure = std::string(kEntry) + " answered false";
        return;
    }
    // Without an ExitDll this stays false, which keeps the destructor from calling a null pointer.
    entered = exit != nullptr;
#else
    // ModuleEntry and ModuleExit are required on Linux.
    if (!entry || !exit) {
        failure = "the module lacks ModuleEntry or ModuleExit";
        return;
    }
    // What Ardour hands ModuleEntry: the handle dlopen gave for the module,
    // here one more reference to the library already loaded.
    entryHandle = dlopen(binaryPath(bundle).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    // After a refusal entered stays false, so ModuleExit is not called, but entryHandle is still
    // closed.
    if (!entry(entryHandle)) {
        failure = std::string(kEntry) + " answered false";
        return;
    }
    // Set before the factory is asked for, so the exit is called even if that returns null.
    entered = true;
#endif
    pluginFactory = getFactory();
    if (!pluginFactory) {
        failure = "GetPluginFactory returned null";
        return;
    }
    void* second = nullptr;
    if (pluginFactory->queryInterface(vst3::kIPluginFactory2Iid.bytes, &second) == vst3::kResultOk)
        pluginFactory2 = static_cast<vst3::IPluginFactory2*>(second);
}

Vst3Module::~Vst3Module()
{
    // The releases run code inside the module, so they come before its exit. The binary itself is
    // unloaded after this body, when the member is destroyed.
    if (pluginFactory2)
        pluginFactory2->release();
    if (pluginFactory)
        pluginFactory->release();
    if (entered)
        function<ExitFunction>(*binary, kExit)();
#if !defined(_WIN32)
    // Gives back only the extra reference; the one held by binary keeps the library loaded until
    // then.
    if (entryHandle)
        dlclose(entryHandle);
#endif
}

} // namespace morvanta
