/*
 * Checks the packing of float vectors and quaternions into 16-bit codes that share one base and
 * one range per list. Most tests build a list, compress it into codes, base and range, decode
 * those into a plain array and compare each component with its source. The tolerance comes from
 * the base and range that the compressor returned, so compression has to run before the bound can
 * be computed. The last test covers input that is refused, where the outputs have to stay as they
 * were, and the empty list, which is accepted.
 */
#include <zesg/platform/utils/zeCompression.h>

#include <zesg/platform/core/zeMetaObject.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Qel::Utils {
namespace {

using Math::zeQuaternionf;
using Math::zeVec3f;
using namespace zeCompression;

// The promised bound: half a code step, plus the rounding of the decoded value to float.
float bound(float base, float range)
{
    // The decoded values lie between base and base + range, so the larger end gives the worst
    // float rounding. For 1e6 to 1e6 + 0.125 the half step is about 9.5e-7 but the rounding term
    // is about 0.24, so the second term decides there.
    const float magnitude = std::max(std::fabs(base), std::fabs(base + range));
    // One code step is range / 65535, and half of it is range / 131070.
    return range / 131070.0f + 2 * magnitude * std::numeric_limits<float>::epsilon();
}

// An empty vector gives an empty list, not a null one; the refusal test relies on that difference.
zeSmartPointer<Math::zeVec3fList> listOf(const std::vector<zeVec3f>& vectors)
{
    zeSmartPointer<Math::zeVec3fList> list = Math::zeVec3fList::_instantiateRef();
    for (const zeVec3f& v : vectors)
        list->append(v);
    return list;
}

TEST(zeCompression, Vec3fRoundTripsWithinTheBound)
{
    struct Case
    {
        const char* what;
        std::vector<zeVec3f> values;
    };
    std::vector<zeVec3f> spread;
    // The axes cover different intervals (x within 25 of zero, y from -13 to -7, z from 0 to about
    // 39.6), yet all are coded against the same base and range.
    for (int i = 0; i < 200; ++i)
        spread.push_back({std::sin(0.37f * i) * 25, std::cos(1.3f * i) * 3 - 10, 0.001f * i * i});
    const std::vector<Case> cases = {
        {"a spread of keys", spread},
        {"one constant component", {{1, 5, -2}, {3, 5, 0}, {-4, 5, 9}}},
        {"all components equal", {{2.5f, 2.5f, 2.5f}, {2.5f, 2.5f, 2.5f}}},
        {"a single zero", {{0, 0, 0}}},
        {"large magnitudes", {{-1e38f, 1e38f, 0}, {3e37f, -2e37f, 1}}},
        {"tiny range far from zero", {{1e6f, 1e6f + 0.0625f, 1e6f + 0.125f}}},
        {"tiny values", {{1e-30f, -3e-30f, 2e-31f}}},
    };
    for (const Case& c : cases)
    {
        zeSmartPointer<Math::zeVec3fList> values = listOf(c.values);
        zeSmartPointer<Core::zeUnsignedShortList> codes = Core::zeUnsignedShortList::_instantiateRef();
        // Neither start value fits a compressed list, since a range is not negative, so a call
        // that left them alone would show up.
        float base = -1, range = -1;
        ASSERT_TRUE(zeCompressVec3fList(values, codes, base, range)) << c.what;
        ASSERT_EQ(codes->getCount(), 3 * values->getCount()) << c.what;
        std::vector<zeVec3f> decoded(c.values.size());
        zeUncompressVec3fArray(codes->getArray(), values->getCount(), base, range, decoded.data());
        const float tolerance = bound(base, range);
        for (std::size_t i = 0; i < c.values.size(); ++i)
            for (int axis = 0; axis < 3; ++axis)
                ASSERT_LE(std::fabs(decoded[i][axis] - c.values[i][axis]), tolerance)
                    << c.what << ", vector " << i << ", axis " << axis;
        // The codes have to use the full 16 bits: the smallest component maps to 0 and the largest
        // to 65535. With a range of 0 there is nothing to spread, and all codes are 0.
        const auto [low, high] = std::minmax_element(codes->getArray(), codes->getArray() + codes->getCount());
        EXPECT_EQ(*low, 0) << c.what << ": the smallest component is the base";
        EXPECT_EQ(*high, range > 0 ? 65535 : 0) << c.what;
    }
}

TEST(zeCompression, AConstantListDecodesExactly)
{
    zeSmartPointer<Math::zeVec3fList> values = listOf({{0.1f, 0.1f, 0.1f}, {0.1f, 0.1f, 0.1f}});
    zeSmartPointer<Core::zeUnsignedShortList> codes = Core::zeUnsignedShortList::_instantiateRef();
    float base, range;
    ASSERT_TRUE(zeCompressVec3fList(values, codes, base, range));
    // With a range of 0 each code decodes to the base itself, so the comparison below can ask for
    // equality instead of a tolerance.
    EXPECT_EQ(range, 0.0f);
    zeVec3f decoded[2];
    zeUncompressVec3fArray(codes->getArray(), 2, base, range, decoded);
    EXPECT_EQ(decoded[1], zeVec3f(0.1f, 0.1f, 0.1f));
}

TEST(zeCompression, QuaternionKeysRoundTrip)
{
    zeSmartPointer<Math::zeQuaternionfList> keys = Math::zeQuaternionfList::_instantiateRef();
    for (int i = 0; i < 50; ++i)
    {
        zeQuaternionf q(std::sin(0.2f * i), std::cos(0.7f * i), 0.3f, 1);
        q.normalize();
        keys->append(q);
    }
    zeSmartPointer<Core::zeUnsignedShortList> codes = Core::zeUnsignedShortList::_instantiateRef();
    float base, range;
    ASSERT_TRUE(zeCompressVec4fList(keys, codes, base, range));
    // 50 keys of four components each.
    ASSERT_EQ(codes->getCount(), 200);
    std::vector<zeQuaternionf> decoded(50);
    zeUncompressVec4fArray(codes->getArray(), 50, base, range, decoded.data());
    const float tolerance = bound(base, range);
    // Unit components lie in -1 to 1, so the range is at most 2: half a step is 2 / 131070, about
    // 1.53e-5, and rounding adds about 2.4e-7.
    EXPECT_LE(tolerance, 2e-5f) << "16-bit precision for unit quaternions";
    for (int i = 0; i < 50; ++i)
    {
        const zeQuaternionf& a = keys->get(i);
        const zeQuaternionf& b = decoded[i];
        // Components are compared with their signs. A decoder returning the negated quaternion
        // would fail here, although it stands for the same rotation.
        EXPECT_LE(std::max({std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z), std::fabs(a.w - b.w)}),
                  tolerance)
            << "key " << i;
    }
}

TEST(zeCompression, RefusesWhatItCannotEncode)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const std::vector<std::vector<zeVec3f>> refused = {
        {{0, NAN, 0}},
        {{kInfinity, 0, 0}},
        {{-3e38f, 3e38f, 0}},  // the range exceeds the float range
    };
    for (const std::vector<zeVec3f>& values : refused)
    {
        zeSmartPointer<Core::zeUnsignedShortList> codes = Core::zeUnsignedShortList::_instantiateRef();
        // The 7 and the start values 1 and 2 are markers: a refused call must leave all three in
        // place, so checks have to come before the first write.
        codes->append(7);
        float base = 1, range = 2;
        EXPECT_FALSE(zeCompressVec3fList(listOf(values), codes, base, range));
        EXPECT_EQ(codes->getCount(), 1) << "nothing changed";
        EXPECT_EQ(base, 1.0f);
        EXPECT_EQ(range, 2.0f);
    }
    zeSmartPointer<Core::zeUnsignedShortList> codes = Core::zeUnsignedShortList::_instantiateRef();
    codes->append(7);
    float base, range;
    EXPECT_FALSE(zeCompressVec3fList(nullptr, codes, base, range));
    EXPECT_FALSE(zeCompressVec3fList(listOf({{1, 2, 3}}), nullptr, base, range));
    // Success on an empty list still writes its outputs: the 7 left from the refused calls is
    // removed, and base and range, unset until now, become 0.
    ASSERT_TRUE(zeCompressVec3fList(listOf({}), codes, base, range)) << "an empty list";
    EXPECT_EQ(codes->getCount(), 0);
    EXPECT_EQ(base, 0.0f);
    EXPECT_EQ(range, 0.0f);
}

} // namespace
} // namespace Qel::Utils
