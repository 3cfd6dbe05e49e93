/*
 * Checks that a data pump evaluates its pump interface at a given time and writes the output into
 * a field of a target object, which it finds by name through reflection. Small test classes supply
 * a ramp as the source, a source without output and a target with fields of several types. A pump
 * has to be configured with source, target and field name before an update succeeds. The later
 * tests drive several pumps through the manager and send a pump and its target through a file
 * together.
 */
#include <zesg/platform/utils/zeDataPump.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeZEBReader.h>
#include <zesg/platform/core/zeZEBWriter.h>
#include <zesg/platform/utils/zeDataPumpManager.h>
#include <zesg/platform/utils/zeFloatObject.h>

#include <gtest/gtest.h>

#include <vector>

namespace Qel::Utils {

// Outputs rate × the time in seconds.
class zeTestRampPump : public zeDataPumpInterface
{
    ZE_OBJECT(zeTestRampPump, zeDataPumpInterface)

public:
    // Time is in nanoseconds, so 1e-9 turns it into seconds: at the default rate of 2, a time of
    // 1500000000 gives 3.
    void update(std::int64_t time) override { _value = _rate * static_cast<float>(time) * 1e-9f; }

// The rate is a field like the value, so it is written to files with the pump; the round-trip test
// depends on that.
#define zeTestRampPump_FIELDS(FIELD)                                                                    \
    FIELD(float, value)                                                                                 \
    FIELD(float, rate, .def(2.0f))
    ZE_FIELDS(zeTestRampPump)
};
ZE_DEFINE_OBJECT(zeTestRampPump)
ZE_DEFINE_FIELDS(zeTestRampPump)

// A pump that names no output.
class zeTestSilentPump : public zeDataPumpInterface
{
    ZE_OBJECT(zeTestSilentPump, zeDataPumpInterface)

public:
    void update(std::int64_t) override {}
};
ZE_DEFINE_OBJECT(zeTestSilentPump)

// The object whose fields are driven; counts the changes of _alpha made through reflection.
class zeTestFade : public Core::zeObject
{
    ZE_OBJECT(zeTestFade, Core::zeObject)

public:
    // Registered on the alpha field alone, and that field belongs to zeTestFade, which is what
    // makes the downcast of the owner valid.
    static void countChange(Core::zeObject* owner, const Core::zeMetaField*)
    {
        ++static_cast<zeTestFade*>(owner)->changes;
    }
    // A plain member outside the field list, so reflection does not see it.
    int changes = 0;

// Only alpha matches the ramp's float output. The integer, the float array and the string are
// there to be refused as destinations.
#define zeTestFade_FIELDS(FIELD)                                                                        \
    FIELD(float, alpha, .def(1.0f).onChange(countChange))                                               \
    FIELD(std::int32_t, passes)                                                                         \
    FIELD(float[2], pair)                                                                               \
    FIELD(Core::zeStringRef, label)
    ZE_FIELDS(zeTestFade)
};
ZE_DEFINE_OBJECT(zeTestFade)
ZE_DEFINE_FIELDS(zeTestFade)

namespace {

constexpr std::int64_t kSecond = 1000000000;

TEST(zeDataPump, DrivesAFloatFieldThroughReflection)
{
    zeSmartPointer<zeTestRampPump> ramp = zeTestRampPump::_instantiateRef();
    zeSmartPointer<zeTestFade> fade = zeTestFade::_instantiateRef();
    zeSmartPointer<zeDataPump> pump = zeDataPump::_instantiateRef();
    EXPECT_FALSE(pump->update(0)) << "not configured";
    ASSERT_TRUE(pump->configure(ramp, fade, "_alpha"));
    EXPECT_STREQ(pump->getDestination(), "_alpha");

    // 1.5 seconds at rate 2 gives 3.
    EXPECT_TRUE(pump->update(3 * kSecond / 2));
    EXPECT_FLOAT_EQ(fade->_alpha, 3.0f);
    // A count of exactly 1 also shows that configure itself did not write to the field.
    EXPECT_EQ(fade->changes, 1) << "the field's change callback runs";
    pump->update(kSecond / 4);
    EXPECT_FLOAT_EQ(fade->_alpha, 0.5f);

    // The value objects' field is driven the same way.
    zeSmartPointer<zeFloatObject> value = zeFloatObject::_instantiateRef();
    // Configuring again replaces the target, so one pump drives one field at a time.
    ASSERT_TRUE(pump->configure(ramp, value, "_value"));
    pump->update(kSecond);
    EXPECT_FLOAT_EQ(value->getValue(), 2.0f);
    EXPECT_FLOAT_EQ(fade->_alpha, 0.5f) << "the former target is left alone";
}

TEST(zeDataPump, DrivesOnlyFieldsOfTheOutputType)
{
    zeSmartPointer<zeTestRampPump> ramp = zeTestRampPump::_instantiateRef();
    zeSmartPointer<zeTestFade> fade = zeTestFade::_instantiateRef();
    zeSmartPointer<zeDataPump> pump = zeDataPump::_instantiateRef();
    // An integer, an array of floats, a string, a name that does not exist and a null name: a
    // float array does not count as a float.
    for (const char* field : {"_passes", "_pair", "_label", "_missing", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(pump->configure(ramp, fade, field)) << (field != nullptr ? field : "null");
    zeSmartPointer<zeTestSilentPump> silent = zeTestSilentPump::_instantiateRef();
    EXPECT_FALSE(pump->configure(silent, fade, "_alpha")) << "an interface without output";
    EXPECT_FALSE(pump->configure(nullptr, fade, "_alpha"));
    EXPECT_FALSE(pump->configure(ramp, nullptr, "_alpha"));
    // None of the eight refused calls above may leave a source behind, not even those whose source
    // was valid.
    EXPECT_EQ(pump->getPump(), nullptr) << "a refused configuration stores nothing";

    // A pump whose destination is changed to a field of another type stops instead of writing.
    ASSERT_TRUE(pump->configure(ramp, fade, "_alpha"));
    // Setting the field directly goes around the check in configure, so update has to compare the
    // types again before it writes. Otherwise float bits could land in the integer.
    pump->_destination = Core::zeStringRef("_passes");
    EXPECT_FALSE(pump->update(kSecond));
    EXPECT_EQ(fade->_passes, 0);
}

TEST(zeDataPump, TheManagerUpdatesEveryPumpWithOneTime)
{
    zeSmartPointer<zeTestRampPump> slow = zeTestRampPump::_instantiateRef();
    zeSmartPointer<zeTestRampPump> fast = zeTestRampPump::_instantiateRef();
    fast->_rate = 10;
    zeSmartPointer<zeTestFade> first = zeTestFade::_instantiateRef();
    zeSmartPointer<zeTestFade> second = zeTestFade::_instantiateRef();
    zeSmartPointer<zeDataPumpInfo> pumps = zeDataPumpInfo::_instantiateRef();
    // Each pump's local pointer ends with its turn of the loop, so from then on the list has to
    // keep the pump alive for the manager.
    for (auto [ramp, target] : {std::pair{slow.get(), first.get()}, std::pair{fast.get(), second.get()}})
    {
        zeSmartPointer<zeDataPump> pump = zeDataPump::_instantiateRef();
        ASSERT_TRUE(pump->configure(ramp, target, "_alpha"));
        pumps->append(pump);
    }
    // A null entry is accepted and counted, which makes the count below 3, and the manager's
    // update has to step over it.
    pumps->append(nullptr);

    zeSmartPointer<zeDataPumpManager> manager = zeDataPumpManager::_instantiateRef();
    EXPECT_FALSE(manager->append(nullptr));
    ASSERT_TRUE(manager->append(pumps));
    ASSERT_EQ(manager->getPumps()->getCount(), 3);
    // Half a second gives 2 * 0.5 = 1 for the slow ramp and 10 * 0.5 = 5 for the fast one.
    manager->update(kSecond / 2);
    EXPECT_FLOAT_EQ(first->_alpha, 1.0f);
    EXPECT_FLOAT_EQ(second->_alpha, 5.0f);
}

TEST(zeDataPump, APumpReadFromAFileDrivesTheObjectsReadWithIt)
{
    zeSmartPointer<zeTestRampPump> ramp = zeTestRampPump::_instantiateRef();
    ramp->_rate = 4;
    zeSmartPointer<zeTestFade> fade = zeTestFade::_instantiateRef();
    zeSmartPointer<zeDataPumpInfo> pumps = zeDataPumpInfo::_instantiateRef();
    zeSmartPointer<zeDataPump> pump = zeDataPump::_instantiateRef();
    ASSERT_TRUE(pump->configure(ramp, fade, "_alpha"));
    // Updating before writing puts 4 into alpha, a value other than the default of 1, so the check
    // after reading shows that the stored value came back.
    pump->update(kSecond);
    pumps->append(pump);

    Core::zeZEBContents written;
    // The pumps are written ahead of the object they target, so the reference from pump to target
    // has to survive whatever the order of entries.
    written.entries.push_back({Core::zeStringRef("pumps"), pumps.get()});
    written.entries.push_back({Core::zeStringRef("fade"), fade.get()});
    std::vector<std::uint8_t> bytes;
    Core::zeZEBWriter().writeToMemory(written, bytes);
    Core::zeZEBContents read;
    ASSERT_EQ(Core::zeZEBReader().readFromMemory(bytes.data(), bytes.size(), "pumps.zeb", read), kSuccess);
    ASSERT_EQ(read.entries.size(), 2u);
    auto* readPumps = zeDataPumpInfo::dynamicCast(read.entries[0].object.get());
    auto* readFade = zeTestFade::dynamicCast(read.entries[1].object.get());
    ASSERT_NE(readPumps, nullptr);
    ASSERT_NE(readFade, nullptr);
    ASSERT_EQ(readPumps->getCount(), 1);
    // Compares identity: the target must be the very object read as the second entry, not another
    // copy of it.
    EXPECT_EQ(readPumps->get(0)->getTarget(), readFade);
    EXPECT_FLOAT_EQ(readFade->_alpha, 4.0f);

    // The expected 2 is 4 * 0.5. A lost rate would fall back to the default 2 and give 1.
    EXPECT_TRUE(readPumps->get(0)->update(kSecond / 2));
    EXPECT_FLOAT_EQ(readFade->_alpha, 2.0f);
    EXPECT_FLOAT_EQ(fade->_alpha, 4.0f) << "the original is not driven by the copy read";
}

} // namespace
} // namespace Qel::Utils
