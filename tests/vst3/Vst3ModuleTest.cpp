// The module as a host finds it: the entry and exit, the factory and its one
// class, the interfaces the effect answers and refuses, the references it
// takes and gives back, and the calls of Ardour's life cycle and scanner.
#include "Vst3Effect.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

using namespace vst3;

// Copies the 16 raw bytes of an ID into an array, which compares by value and which gtest can
// print on a mismatch. The caller must pass at least 16 readable bytes. The length is fixed
// because IDs may contain zeros, as FUnknown's does, so a string copy would stop early.
std::array<std::uint8_t, 16> bytesOf(const char* id)
{
    std::array<std::uint8_t, 16> result{};
    std::memcpy(result.data(), id, 16);
    return result;
}

TEST(Vst3Module, LoadsFromItsBundleThroughEntryAndFactory)
{
    const Vst3Module& module = builtModule();
    ASSERT_TRUE(module.loaded()) << module.error();
    EXPECT_NE(module.factory2(), nullptr);
    // Where the build put the module for this processor.
    EXPECT_EQ(Vst3Module::binaryPath(MORVANTA_VST3_BUNDLE_PATH), MORVANTA_VST3_MODULE_PATH);
}

// Hosts may load a module more than once in a process; every load enters
// and exits it, and each gets the factory with a reference of its own.
TEST(Vst3Module, LoadedTwiceAtOnce)
{
    const Vst3Module second(MORVANTA_VST3_BUNDLE_PATH);
    ASSERT_TRUE(second.loaded()) << second.error();
    // Pointer equality, not just two working factories: both loads in one process must reach the
    // same factory object.
    EXPECT_EQ(second.factory(), builtModule().factory());
    // Declared after the second module, so it is destroyed first: the object goes while the module
    // it was made from is still there.
    Vst3Effect effect(second);
    EXPECT_TRUE(effect.created());
}

// The IIDs in memory on this platform, from the four words: Linux stores
// each word most significant byte first.
TEST(Vst3Module, InterfaceIdsHaveThePlatformsBytes)
{
    struct Case {
        const char* name;
        const Uid& iid;
        std::array<std::uint8_t, 16> bytes;
    };
    // Read the bytes in groups of four, one group to a word. IPluginBase starts 0x22, 0x88, 0x8D,
    // 0xDB, so its first word is 0x22888DDB with the high byte in front. A platform with another
    // word layout would need another table.
    const Case cases[] = {
        {"FUnknown", kFUnknownIid, {0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46}},
        {"IPluginBase", kIPluginBaseIid,
         {0x22, 0x88, 0x8D, 0xDB, 0x15, 0x6E, 0x45, 0xAE, 0x83, 0x58, 0xB3, 0x48, 0x08, 0x19, 0x06, 0x25}},
        {"IPluginFactory", kIPluginFactoryIid,
         {0x7A, 0x4D, 0x81, 0x1C, 0x52, 0x11, 0x4A, 0x1F, 0xAE, 0xD9, 0xD2, 0xEE, 0x0B, 0x43, 0xBF, 0x9F}},
        {"IPluginFactory2", kIPluginFactory2Iid,
         {0x00, 0x07, 0xB6, 0x50, 0xF2, 0x4B, 0x4C, 0x0B, 0xA4, 0x64, 0xED, 0xB9, 0xF0, 0x0B, 0x2A, 0xBB}},
        {"IComponent", kIComponentIid,
         {0xE8, 0x31, 0xFF, 0x31, 0xF2, 0xD5, 0x43, 0x01, 0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02}},
        {"IAudioProcessor", kIAudioProcessorIid,
         {0x42, 0x04, 0x3F, 0x99, 0xB7, 0xDA, 0x45, 0x3C, 0xA5, 0x69, 0xE7, 0x9D, 0x9A, 0xAE, 0xC3, 0x3D}},
        {"IEditController", kIEditControllerIid,
         {0xDC, 0xD7, 0xBB, 0xE3, 0x77, 0x42, 0x44, 0x8D, 0xA8, 0x74, 0xAA, 0xCC, 0x97, 0x9C, 0x75, 0x9E}},
        {"IProcessContextRequirements", kIProcessContextRequirementsIid,
         {0x2A, 0x65, 0x43, 0x03, 0xEF, 0x76, 0x4E, 0x3D, 0x95, 0xB5, 0xFE, 0x83, 0x73, 0x0E, 0xF6, 0xD0}},
        {"IHostApplication", kIHostApplicationIid,
         {0x58, 0xE5, 0x95, 0xCC, 0xDB, 0x2D, 0x49, 0x69, 0x8B, 0x6A, 0xAF, 0x8C, 0x36, 0xA6, 0x64, 0xE5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bytesOf(c.iid.bytes), c.bytes) << c.name;
}

// Reads the class through both the newer and the older info call, since a host may use either, and
// the two must describe the same class.
TEST(Vst3Factory, DescribesOneEffectOfTheVendor)
{
    IPluginFactory2* factory = builtModule().factory2();
    ASSERT_NE(factory, nullptr);
    PFactoryInfo info{};
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Ebbelund");
    EXPECT_EQ(info.flags, 0x10); // kUnicode, as the SDK's default factory
    // Fatal on failure, because what follows reads index 0 and treats index 1 as the first one
    // past the end.
    ASSERT_EQ(factory->countClasses(), 1);

    PClassInfo2 classInfo{};
    ASSERT_EQ(factory->getClassInfo2(0, &classInfo), kResultOk);
    EXPECT_STREQ(classInfo.category, "Audio Module Class");
    EXPECT_STREQ(classInfo.name, "Morvanta");
    EXPECT_STREQ(classInfo.vendor, "Ebbelund");
    EXPECT_STREQ(classInfo.subCategories, "Fx|Distortion");
    EXPECT_EQ(classInfo.cardinality, 0x7FFFFFFF);
    EXPECT_EQ(classInfo.classFlags, 0u); // one object: not distributable
    EXPECT_STREQ(classInfo.version, "1.0.0");
    // rfind with start position 0 can match only at the beginning, so it returns 0 for a string
    // starting with "VST 3." and npos otherwise. The rest of the version is left open.
    EXPECT_EQ(std::string(classInfo.sdkVersion).rfind("VST 3.", 0), 0u) << classInfo.sdkVersion;

    PClassInfo first{};
    ASSERT_EQ(factory->getClassInfo(0, &first), kResultOk);
    // Class IDs are raw bytes that may hold zeros, so they are compared by memory and not as
    // strings.
    EXPECT_EQ(std::memcmp(first.cid, classInfo.cid, 16), 0);
    EXPECT_STREQ(first.name, "Morvanta");
    // The index is signed, so the range is tried at both ends: 1 is just past the only class and
    // -1 is below the first.
    EXPECT_NE(factory->getClassInfo(1, &first), kResultOk);
    EXPECT_NE(factory->getClassInfo2(-1, &classInfo), kResultOk);
}

// The VST 2.x-to-VST3 rule: "VST", the VST 2.x ID 'MRVN' and the first nine
// bytes of the lower-case name ("morvanta" and a zero), word by word, which
// on Linux is byte by byte.
TEST(Vst3Factory, ClassIdFollowsTheVst2Rule)
{
    std::array<std::uint8_t, 16> expected{};
    const char text[] = "VSTMRVNmorvanta";
    // The text has 3 + 4 + 8 = 15 characters. The sixteenth byte stays the zero that the array was
    // initialised with, which is the ninth byte of the name.
    std::memcpy(expected.data(), text, 15);
    EXPECT_EQ(bytesOf(effectClassId().bytes), expected);
}

// A refused creation has to do two things: return an error and set the caller's pointer to null,
// so that a host that looks only at the pointer does not use a stale one.
TEST(Vst3Factory, CreateInstanceRefusesOtherClassesAndInterfaces)
{
    IPluginFactory* factory = builtModule().factory();
    struct Case {
        const char* name;
        const Uid& cid;
        const Uid& iid;
    };
    // The words spell the effect's own ID, "VSTMRVNmorvanta", but end in the byte 1 where the real
    // one ends in 0. Only a comparison of the full 16 bytes tells the two apart.
    const Uid other = Uid::fromWords(0x5653544D, 0x52564E6D, 0x6F727661, 0x6E746101);
    const Case cases[] = {
        {"another class", other, kIComponentIid},
        {"an interface the effect has not", effectClassId(), kIPluginFactoryIid},
        {"the host's interface", effectClassId(), kIBStreamIid},
    };
    for (const Case& c : cases) {
        // The pointer starts as its own address, so it is certainly not null, and finding null
        // afterwards proves that the factory wrote it.
        void* object = &object;
        EXPECT_EQ(factory->createInstance(c.cid.bytes, c.iid.bytes, &object), kNoInterface) << c.name;
        EXPECT_EQ(object, nullptr) << c.name;
    }
    void* object = &object;
    // A missing class ID is an error too, and the result pointer must still be cleared.
    EXPECT_NE(factory->createInstance(nullptr, kIComponentIid.bytes, &object), kResultOk);
    EXPECT_EQ(object, nullptr);
    // With nowhere to put the object, the call must fail instead of writing through the null
    // pointer.
    EXPECT_NE(factory->createInstance(effectClassId().bytes, kIComponentIid.bytes, nullptr), kResultOk);
}

TEST(Vst3Factory, AnswersItsOwnInterfacesOnly)
{
    IPluginFactory* factory = builtModule().factory();
    for (const Uid* iid : {&kFUnknownIid, &kIPluginFactoryIid, &kIPluginFactory2Iid}) {
        void* found = nullptr;
        ASSERT_EQ(factory->queryInterface(iid->bytes, &found), kResultOk);
        // Compared as plain addresses: the three interfaces form one inheritance chain, so a
        // single pointer serves them all.
        EXPECT_EQ(found, static_cast<void*>(builtModule().factory2()));
        // A successful query adds a reference. Giving it back leaves the count of the factory,
        // which other tests also use, as it was.
        static_cast<FUnknown*>(found)->release();
    }
    for (const Uid* iid : {&kIPluginFactory3Iid, &kIComponentIid}) {
        void* found = &found;
        EXPECT_EQ(factory->queryInterface(iid->bytes, &found), kNoInterface);
        EXPECT_EQ(found, nullptr);
    }
}

// What the object answers, through each of its interfaces; identity (the
// FUnknown pointer) is the same through all of them.
TEST(Vst3Object, QueryInterfaceGivesEachInterfaceAndRefusesTheRest)
{
    Vst3Effect effect;
    ASSERT_TRUE(effect.created());
    // The three pointers may differ in address although they belong to one object, which is why
    // identity is judged below by the FUnknown query and not by comparing these.
    FUnknown* through[] = {effect.component(), effect.processor(), effect.controller()};
    void* identity = nullptr;
    ASSERT_EQ(effect.component()->queryInterface(kFUnknownIid.bytes, &identity), kResultOk);
    // The address is kept only for comparison. The effect holds its own references, so the object
    // stays alive after this release.
    static_cast<FUnknown*>(identity)->release();
    for (FUnknown* object : through) {
        for (const Uid* iid : {&kFUnknownIid, &kIPluginBaseIid, &kIComponentIid, &kIAudioProcessorIid,
                               &kIEditControllerIid, &kIProcessContextRequirementsIid}) {
            void* found = nullptr;
            ASSERT_EQ(object->queryInterface(iid->bytes, &found), kResultOk);
            ASSERT_NE(found, nullptr);
            // Goes back from the interface just found to FUnknown. The route must end at the same
            // address whichever interface it started from, as this is how COM-style hosts tell
            // whether two pointers are one object.
            void* back = nullptr;
            static_cast<FUnknown*>(found)->queryInterface(kFUnknownIid.bytes, &back);
            EXPECT_EQ(back, identity);
            static_cast<FUnknown*>(back)->release();
            static_cast<FUnknown*>(found)->release();
        }
        for (const Uid* iid : {&kIEditController2Iid, &kIConnectionPointIid, &kIUnitInfoIid, &kIPlugViewIid,
                               &kIPluginFactoryIid, &kIBStreamIid}) {
            void* found = &found;
            EXPECT_EQ(object->queryInterface(iid->bytes, &found), kNoInterface);
            EXPECT_EQ(found, nullptr);
        }
    }
    // Crossing from one interface to another must give the pointer adjusted for the target, the
    // same one the effect got for its processor, and not the controller's own address.
    void* processorThroughController = nullptr;
    effect.controller()->queryInterface(kIAudioProcessorIid.bytes, &processorThroughController);
    EXPECT_EQ(processorThroughController, static_cast<void*>(effect.processor()));
    static_cast<FUnknown*>(processorThroughController)->release();
    EXPECT_EQ(effect.component()->queryInterface(kIComponentIid.bytes, nullptr), kInvalidArgument);
}

// Ardour's count: the reference from createInstance and one from each
// query; the last release answers 0.
TEST(Vst3Object, ReferencesCountUpAndDownToTheLastRelease)
{
    // Created by hand and not through a helper, so that the test owns every reference and the
    // counts below are exact.
    void* made = nullptr;
    ASSERT_EQ(builtModule().factory()->createInstance(effectClassId().bytes, kIComponentIid.bytes, &made),
              kResultOk);
    auto* component = static_cast<IComponent*>(made);
    // Creation left the count at 1, so this makes 2 and the release returns to 1. The two queries
    // that follow raise it to 3, and the three releases then answer 2, 1 and 0.
    EXPECT_EQ(component->addRef(), 2u);
    EXPECT_EQ(component->release(), 1u);
    void* controller = nullptr;
    void* processor = nullptr;
    ASSERT_EQ(component->queryInterface(kIEditControllerIid.bytes, &controller), kResultOk);
    ASSERT_EQ(component->queryInterface(kIAudioProcessorIid.bytes, &processor), kResultOk);
    // Released through another interface than the one that created the object: all of them must
    // share one counter, or the numbers would not run on.
    EXPECT_EQ(static_cast<IEditController*>(controller)->release(), 2u);
    EXPECT_EQ(static_cast<IAudioProcessor*>(processor)->release(), 1u);
    // The object is gone after this, so none of the three pointers may be used again.
    EXPECT_EQ(component->release(), 0u);
}

// Ardour initializes and terminates the one object twice, as component and
// as controller; the handler is held with a reference until it is replaced,
// cleared or the object terminated. The host context is not kept.
TEST(Vst3Object, ArdoursLifeCycleOnOneObject)
{
    Vst3Instance instance(builtModule(), effectClassId());
    ASSERT_TRUE(instance.created());
    HostApplication host;
    // These are destroyed before the instance, being declared after it. The effect must therefore
    // have let go of them by the end of the test, which terminate sees to.
    ComponentHandler handler, other;
    EXPECT_EQ(instance.component->initialize(&host), kResultOk);
    instance.controller->initialize(&host);
    EXPECT_EQ(host.references(), 0);
    EXPECT_EQ(instance.controller->setComponentHandler(&handler), kResultOk);
    EXPECT_EQ(handler.references(), 1);
    // Setting the handler already held must leave the count at 1, neither adding a second
    // reference nor losing the only one.
    EXPECT_EQ(instance.controller->setComponentHandler(&handler), kResultOk);
    EXPECT_EQ(handler.references(), 1);
    // Replacing moves the reference: the old handler falls from 1 to 0 and the new one rises from
    // 0 to 1.
    EXPECT_EQ(instance.controller->setComponentHandler(&other), kResultOk);
    EXPECT_EQ(handler.references(), 0);
    EXPECT_EQ(other.references(), 1);
    EXPECT_EQ(instance.controller->setComponentHandler(nullptr), kResultOk);
    EXPECT_EQ(other.references(), 0);
    instance.controller->setComponentHandler(&handler);
    EXPECT_EQ(instance.controller->terminate(), kResultOk);
    EXPECT_EQ(handler.references(), 0);
    // The same object has already been terminated through its controller, and the second call must
    // still succeed.
    EXPECT_EQ(instance.component->terminate(), kResultOk);
    EXPECT_EQ(handler.calls(), 0); // no editor: the effect never calls its host
}

// A handler still held when the last reference goes is given back.
TEST(Vst3Object, LastReleaseGivesBackTheHandler)
{
    // Declared outside the inner block so that it outlives the instance and its count can be read
    // afterwards. No terminate is called by the test in between.
    ComponentHandler handler;
    {
        Vst3Instance instance(builtModule(), effectClassId());
        ASSERT_TRUE(instance.created());
        instance.controller->setComponentHandler(&handler);
        EXPECT_EQ(handler.references(), 1);
    }
    EXPECT_EQ(handler.references(), 0);
}

// Ardour's scanner: no set-up and no activation, yet it switches processing
// and the component off before it terminates.
TEST(Vst3Object, ScannersSequence)
{
    Vst3Instance instance(builtModule(), effectClassId());
    ASSERT_TRUE(instance.created());
    HostApplication host;
    ASSERT_EQ(instance.component->initialize(&host), kResultOk);
    EXPECT_EQ(instance.processor->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(instance.component->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(instance.processor->setProcessing(0), kResultOk);
    EXPECT_EQ(instance.component->setActive(0), kResultOk);
    EXPECT_EQ(instance.component->terminate(), kResultOk);
}

TEST(Vst3Object, CallsBeforeInitializeAreAccepted)
{
    Vst3Instance instance(builtModule(), effectClassId());
    ASSERT_TRUE(instance.created());
    EXPECT_EQ(instance.component->setIoMode(kSimple), kResultOk);
    TUID id{};
    // A failure here is the answer a host expects from a combined object: it then queries the
    // component itself for IEditController.
    EXPECT_NE(instance.component->getControllerClassId(id), kResultOk); // the controller is this object
}

TEST(Vst3Object, OneStereoBusEachWayAndNoEvents)
{
    Vst3Effect effect;
    IComponent* component = effect.component();
    EXPECT_EQ(component->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(component->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(component->getBusCount(kEvent, kInput), 0);
    EXPECT_EQ(component->getBusCount(kEvent, kOutput), 0);
    for (BusDirection direction : {kInput, kOutput}) {
        BusInfo bus{};
        ASSERT_EQ(component->getBusInfo(kAudio, direction, 0, &bus), kResultTrue);
        EXPECT_EQ(bus.mediaType, kAudio);
        EXPECT_EQ(bus.direction, direction);
        EXPECT_EQ(bus.channelCount, 2);
        EXPECT_EQ(bus.busType, kMain);
        EXPECT_EQ(bus.flags, kDefaultActive);
        EXPECT_EQ(ascii(bus.name), direction == kInput ? "Input" : "Output");
        EXPECT_NE(component->getBusInfo(kAudio, direction, 1, &bus), kResultTrue);
        EXPECT_NE(component->getBusInfo(kEvent, direction, 0, &bus), kResultTrue);
        // Starts at 0 so that kStereo can only have come from the call. It has to agree with the
        // channel count of 2 above, as a host may read either.
        SpeakerArrangement arrangement = 0;
        ASSERT_EQ(effect.processor()->getBusArrangement(direction, 0, &arrangement), kResultOk);
        EXPECT_EQ(arrangement, kStereo);
        EXPECT_NE(effect.processor()->getBusArrangement(direction, 1, &arrangement), kResultOk);
    }
    EXPECT_EQ(component->activateBus(kAudio, kInput, 0, 1), kResultOk);
    EXPECT_NE(component->activateBus(kAudio, kInput, 1, 1), kResultOk);
    EXPECT_NE(component->activateBus(kEvent, kInput, 0, 1), kResultOk);
}

// Only stereo in and stereo out; any other request is refused and the
// stereo arrangement kept.
TEST(Vst3Object, OtherBusArrangementsAreRefused)
{
    // One effect serves all cases, so every refusal is also checked against the state the earlier
    // requests left behind.
    Vst3Effect effect;
    struct Case {
        const char* name;
        std::vector<SpeakerArrangement> inputs, outputs;
        tresult expected;
    };
    const SpeakerArrangement surround = 0x3F; // 5.1
    const Case cases[] = {
        {"stereo", {kStereo}, {kStereo}, kResultTrue},
        {"mono in", {kMono}, {kStereo}, kResultFalse},
        {"mono out", {kStereo}, {kMono}, kResultFalse},
        {"mono both", {kMono}, {kMono}, kResultFalse},
        {"left only", {kSpeakerL}, {kSpeakerL}, kResultFalse},
        {"empty", {kEmpty}, {kEmpty}, kResultFalse},
        {"5.1", {surround}, {surround}, kResultFalse},
        {"two buses in", {kStereo, kStereo}, {kStereo}, kResultFalse},
        {"no buses", {}, {}, kResultFalse},
    };
    for (const Case& c : cases) {
        // Copied because the call takes pointers to non-const data, while the table is const.
        std::vector<SpeakerArrangement> in = c.inputs, out = c.outputs;
        // An empty list is passed as a null pointer with count 0, so the effect must check the
        // counts before it reads an arrangement.
        EXPECT_EQ(effect.processor()->setBusArrangements(in.empty() ? nullptr : in.data(), static_cast<int32>(in.size()),
                                                         out.empty() ? nullptr : out.data(),
                                                         static_cast<int32>(out.size())),
                  c.expected)
            << c.name;
        for (BusDirection direction : {kInput, kOutput}) {
            SpeakerArrangement arrangement = 0;
            effect.processor()->getBusArrangement(direction, 0, &arrangement);
            EXPECT_EQ(arrangement, kStereo) << c.name;
        }
    }
}

// The query and the set-up must agree: a size that canProcessSampleSize denies, such as 2, is also
// refused by setupProcessing.
TEST(Vst3Object, ThirtyTwoAndSixtyFourBitSamples)
{
    Vst3Effect effect;
    EXPECT_EQ(effect.processor()->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(effect.processor()->canProcessSampleSize(kSample64), kResultTrue);
    EXPECT_EQ(effect.processor()->canProcessSampleSize(2), kResultFalse);
    EXPECT_EQ(effect.processor()->canProcessSampleSize(-1), kResultFalse);
    ProcessSetup wide{kRealtime, kSample64, 512, 48000.0};
    EXPECT_EQ(effect.processor()->setupProcessing(&wide), kResultOk);
    ProcessSetup unknown{kRealtime, 2, 512, 48000.0};
    EXPECT_EQ(effect.processor()->setupProcessing(&unknown), kResultFalse);
    EXPECT_NE(effect.processor()->setupProcessing(nullptr), kResultOk);
}

TEST(Vst3Object, NoLatencyNoTailNoEditorNoTimeInfo)
{
    Vst3Effect effect;
    EXPECT_EQ(effect.processor()->getLatencySamples(), 0u);
    EXPECT_EQ(effect.processor()->getTailSamples(), kNoTail);
    EXPECT_EQ(effect.controller()->createView("editor"), nullptr);
    EXPECT_EQ(effect.controller()->createView(nullptr), nullptr);
    void* found = nullptr;
    ASSERT_EQ(effect.component()->queryInterface(kIProcessContextRequirementsIid.bytes, &found), kResultOk);
    // Zero means no flag is set, so the effect asks the host for no tempo, position or other
    // context.
    EXPECT_EQ(static_cast<IProcessContextRequirements*>(found)->getProcessContextRequirements(), 0u);
    static_cast<FUnknown*>(found)->release();
}

} // namespace
