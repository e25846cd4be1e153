#include "ClassFactory.h"

#include "ObjectBase.h"

#include <cstring>

namespace morvanta::vst3 {
namespace {

template <std::size_t N>
void copyText(char (&field)[N], const char* text)
{
    std::strncpy(field, text, N - 1);
    field[N - 1] = '\0';
}

// The fields every class description has: cleared, then ID, cardinality,
// category and name.
template <typename Info>
void describeClass(const ClassDescription& description, Info* info)
{
    std::memset(info, 0, sizeof *info);
    std::memcpy(info->cid, description.classId.bytes, sizeof info->cid);
    info->cardinality = kManyInstances;
    copyText(info->category, description.category);
    copyText(info->name, description.name);
}

} // namespace

tresult ClassFactory::queryInterface(const TUID iid, void** obj)
{
    return queryObject<IPluginFactory2>(this, iid, obj);
}

tresult ClassFactory::getFactoryInfo(PFactoryInfo* info)
{
    if (!info)
        return kInvalidArgument;
    std::memset(info, 0, sizeof *info);
    copyText(info->vendor, description.vendor);
    info->flags = kFactoryUnicode; // as the SDK's default factory
    return kResultOk;
}

tresult ClassFactory::getClassInfo(int32 index, PClassInfo* info)
{
    if (!info || index != 0)
        return kInvalidArgument;
    describeClass(description, info);
    return kResultOk;
}

tresult ClassFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
    if (!info || index != 0)
        return kInvalidArgument;
    describeClass(description, info);
    info->classFlags = description.classFlags;
    copyText(info->subCategories, description.subCategories);
    copyText(info->vendor, description.vendor);
    copyText(info->version, description.version);
    copyText(info->sdkVersion, kSdkVersion);
    return kResultOk;
}

tresult ClassFactory::createInstance(FIDString cid, FIDString iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    *obj = nullptr;
    if (!sameUid(cid, description.classId))
        return kNoInterface;
    FUnknown* object = description.create();
    if (!object)
        return kOutOfMemory;
    // The query's reference is the caller's; the one the object was made
    // with goes, which frees it when the query failed.
    const tresult result = object->queryInterface(iid, obj);
    object->release();
    return result;
}

} // namespace morvanta::vst3
