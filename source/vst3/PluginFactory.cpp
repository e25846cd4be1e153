#include "PluginFactory.h"

#include "ClassId.h"
#include "MorvantaVst3.h"

#include <cstring>

using namespace vst3;

namespace {

constexpr const char* kVendor = kVendorName;
constexpr const char* kName = kProductName;
constexpr char kCategory[] = "Audio Module Class";
constexpr char kSubCategories[] = "Fx|Distortion";
// The version of the interfaces declared in Vst3Abi.h.
constexpr char kSdkVersion[] = "VST 3.7.14";

// strncpy fills the rest of the field with zeros but leaves no terminator when the text is too
// long, so the last byte is set separately. A text of 40 characters in a 32-byte field keeps its
// first 31.
template <std::size_t N>
void copyText(char (&field)[N], const char* text)
{
    std::strncpy(field, text, N - 1);
    field[N - 1] = '\0';
}

} // namespace

PluginFactory* PluginFactory::acquire() noexcept
{
    // Made on the first call, with the count at 0, so the first caller's addRef brings it to 1.
    static PluginFactory factory;
    factory.addRef();
    return &factory;
}

tresult PluginFactory::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    // The three interfaces form one line of inheritance, so a single pointer answers for each of
    // them. A request for kIPluginFactory3Iid ends in kNoInterface.
    if (sameUid(iid, kFUnknownIid) || sameUid(iid, kIPluginFactoryIid) || sameUid(iid, kIPluginFactory2Iid)) {
        *obj = static_cast<IPluginFactory2*>(this);
        addRef();
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 PluginFactory::addRef() { return references.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32 PluginFactory::release() { return references.fetch_sub(1, std::memory_order_relaxed) - 1; }

tresult PluginFactory::getFactoryInfo(PFactoryInfo* info)
{
    if (!info)
        return kInvalidArgument;
    std::memset(info, 0, sizeof *info);
    copyText(info->vendor, kVendor);
    info->flags = kFactoryUnicode; // as the SDK's default factory
    return kResultOk;
}

int32 PluginFactory::countClasses() { return 1; }

namespace {

// The fields every class description has: cleared, then ID, cardinality,
// category and name.
template <typename Info>
void describeClass(Info* info)
{
    std::memset(info, 0, sizeof *info);
    std::memcpy(info->cid, kMorvantaClassId.bytes, sizeof info->cid);
    info->cardinality = kManyInstances;
    copyText(info->category, kCategory);
    copyText(info->name, kName);
}

} // namespace

tresult PluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
    if (!info || index != 0)
        return kInvalidArgument;
    describeClass(info);
    return kResultOk;
}

tresult PluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
    if (!info || index != 0)
        return kInvalidArgument;
    describeClass(info);
    // Not distributable: the processor and the controller are one object.
    info->classFlags = 0;
    copyText(info->subCategories, kSubCategories);
    copyText(info->vendor, kVendor);
    copyText(info->version, MORVANTA_VERSION);
    copyText(info->sdkVersion, kSdkVersion);
    return kResultOk;
}

tresult PluginFactory::createInstance(FIDString cid, FIDString iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    *obj = nullptr;
    if (!sameUid(cid, kMorvantaClassId))
        return kNoInterface;
    MorvantaVst3* effect = MorvantaVst3::create();
    if (!effect)
        return kOutOfMemory;
    // The query's reference is the caller's; the one the object was made
    // with goes, which frees it when the query failed.
    const tresult result = effect->queryInterface(iid, obj);
    effect->release();
    return result;
}
