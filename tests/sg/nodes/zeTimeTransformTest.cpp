/*
 * Checks how a time transform maps times, which class creating the abstract one yields, and how
 * the object survives saving and reading. It then checks the free function getCycleTime. Values go
 * in through the setters, while the reading tests cast to zeTimeTransform1_5 to prove which class
 * the reader made. Most tests build their own objects and can run in any order, but the calls to
 * getCycleTime share a cache and depend on their sequence.
 */
#include <zesg/sg/nodes/zeTimeTransform.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeZEBReader.h>
#include <zesg/platform/core/zeZEBWriter.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeCycleTime.h>
#include <zesg/sg/nodes/zeTimeTransform1_5.h>
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;

namespace zeTimeTransformTest {

/// Written in place of zeTimeTransform (a name of the same length) to make a file of older data.
class zeTestTimeXform : public zeGroup
{
    ZE_OBJECT(zeTestTimeXform, zeGroup)

public:
// Both fields are doubles and the bias counts seconds, unlike the current class, whose bias is a
// whole number of nanoseconds.
#define zeTestTimeXform_FIELDS(FIELD)                                                                   \
    FIELD(double, scale, .def(1.0))                                                                     \
    FIELD(double, bias)
    ZE_FIELDS(zeTestTimeXform)
};
ZE_DEFINE_OBJECT(zeTestTimeXform)
ZE_DEFINE_FIELDS(zeTestTimeXform)

constexpr std::int64_t kSecond = 1'000'000'000;

zeSmartPointer<zeTimeTransform> makeTimeTransform(float scale, std::int64_t bias)
{
    zeSmartPointer<zeTimeTransform> timeTransform = zeTimeTransform::_instantiateRef();
    timeTransform->setScale(scale);
    timeTransform->setBias(bias);
    return timeTransform;
}

TEST(zeTimeTransform, CreatingTheAbstractClassMakesTheCurrentOne)
{
    zeSmartPointer<zeTimeTransform> timeTransform = zeTimeTransform::_instantiateRef();
    ASSERT_NE(timeTransform.get(), nullptr);
    EXPECT_TRUE(timeTransform->isOfExactType(zeTimeTransform1_5::getClassMeta()));
    EXPECT_TRUE(zeTimeTransform::getClassMeta()->isAbstract());
    EXPECT_EQ(timeTransform->getScale(), 1.0f);
    EXPECT_EQ(timeTransform->getBias(), 0);
    // 5 s holds 19,073 whole steps, so the result is 4,999,872,512 and the last 127,488 ns are
    // dropped even at scale 1.
    EXPECT_EQ(timeTransform->getTransformedTime(5 * kSecond), 5 * kSecond - 5 * kSecond % 262'144)
        << "the identity keeps whole steps only";
}

// Scaling works on whole steps of 2^18 ns: 1 s holds 3,814 of them. The step count is 32 bits
// wide, so it wraps at 2^50 ns.
TEST(zeTimeTransform, TimesAreScaledInStepsOf2To18Nanoseconds)
{
    // The first row gives 3,814 * 2 = 7,628 steps, or 1,999,634,432 ns. The bias is added after
    // the scaling and is not rounded to a step, hence the 7 in the second row. The row just below
    // 2^50 has 2^32 - 1 steps, a count that a float would round up to 2^32.
    const struct
    {
        float scale;
        std::int64_t bias;
        std::int64_t time;
        std::int64_t transformed;
    } cases[] = {
        {2.0f, 0, kSecond, 1'999'634'432},
        {2.0f, 7, kSecond, 1'999'634'439},
        {0.5f, 0, kSecond, 1907LL * 262'144},
        {1.0f, 0, 262'143, 0},
        {1.0f, 0, (1LL << 50) - 1, (1LL << 50) - 262'144},
        {1.0f, 0, 1LL << 50, 0},
        {-1.0f, 0, kSecond, -3814LL * 262'144},
    };
    for (const auto& c : cases)
        EXPECT_EQ(makeTimeTransform(c.scale, c.bias)->getTransformedTime(c.time), c.transformed)
            << "scale " << c.scale << ", bias " << c.bias << ", time " << c.time;
}

TEST(zeTimeTransform, OlderDataIsReadWithItsScaleAndItsBiasInSeconds)
{
    zeSmartPointer<zeTestTimeXform> old = zeTestTimeXform::_instantiateRef();
    old->_scale = 2.0;
    old->_bias = 1.5;
    zeSmartPointer<Core::zeObject> read = saveAsAndRead(old, "zeTimeTransform");
    auto* current = zeTimeTransform1_5::dynamicCast(read.get());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->getScale(), 2.0f);
    EXPECT_EQ(current->getBias(), 1'500'000'000);
}

TEST(zeTimeTransform, ReadBackKeepsTheCurrentFields)
{
    // A bias wrongly taken for seconds would come back as -9'000'000'000.
    zeSmartPointer<zeTimeTransform> timeTransform = makeTimeTransform(0.25f, -9);
    zeSmartPointer<Core::zeObject> object = saveAndRead(timeTransform);
    const auto* read = zeTimeTransform1_5::dynamicCast(object.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getScale(), 0.25f);
    EXPECT_EQ(read->getBias(), -9) << "not converted: the stored class is the current one";
}

// One test, in this order: the cache starts as (0, 0); a zero period never divides.
TEST(zeCycleTime, CountsWholePeriodsAndKeepsTheRemainder)
{
    unsigned long long remainder = 99; // the declared type, which std::uint64_t need not be
    EXPECT_EQ(getCycleTime(0, 0, &remainder), 0u);
    EXPECT_EQ(remainder, 0u);
    EXPECT_EQ(getCycleTime(10, 3, &remainder), 3u);
    EXPECT_EQ(remainder, 1u);
    // Spoiling the remainder shows that a repeated query writes it again and does not only return
    // the count.
    remainder = 99;
    EXPECT_EQ(getCycleTime(10, 3, &remainder), 3u);
    EXPECT_EQ(remainder, 1u);
    EXPECT_EQ(getCycleTime((5ULL << 32) + 7, 1, &remainder), 7u) << "the low 32 bits of the count";
    // The count is 2^40 / 2^8 = 2^32, whose low 32 bits are 0, while the remainder of 5 is kept.
    EXPECT_EQ(getCycleTime((1ULL << 40) + 5, 1ULL << 8, &remainder), 0u);
    EXPECT_EQ(remainder, 5u);
    EXPECT_EQ(getCycleTime(7, 0, &remainder), 0u) << "no division by a zero period";
    EXPECT_EQ(remainder, 0u);
}

} // namespace zeTimeTransformTest
