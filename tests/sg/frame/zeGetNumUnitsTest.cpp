#include <zesg/sg/frame/zeGetNumUnits.h>

#include <zesg/platform/attrs/zeLightAttr.h>
#include <zesg/platform/attrs/zeLightStateAttr.h>
#include <zesg/platform/attrs/zeMaterialAttr.h>
#include <zesg/platform/core/ArkCore.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeRegistry.h>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Qel;

namespace zeGetNumUnitsTest {

// The count is read once per process: each case runs in a child process of its own.
int unitsWith(const char* settings, const Core::zeMetaObject* (*type)())
{
    if (settings != nullptr)
        Core::ArkCore::get()->getRegistry()->loadFromText(settings, "test settings");
    std::int32_t first = Sg::zeGetNumUnits(type());
    Core::ArkCore::get()->getRegistry()->loadFromText("[SceneGraph]\nmaxLightStateCount = 3\n", "later settings");
    return Sg::zeGetNumUnits(type()) == first ? first : -2;
}

const Core::zeMetaObject* lightState()
{
    return Attrs::zeLightStateAttr::getClassMetaSafe();
}

TEST(zeGetNumUnits, LightStatesUseTheRegistryReadOnce)
{
    // A fresh process, not a fork: other tests of the program may have read the count already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(unitsWith(nullptr, lightState) == 256 ? 0 : 1), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(std::exit(unitsWith("[SceneGraph]\nmaxLightStateCount = 12\ndisableBumpDotProduct = true\n", lightState) == 12 &&
                                  Sg::zeIsBumpDotProductDisabled()
                              ? 0
                              : 1),
                ::testing::ExitedWithCode(0), "");
}

TEST(zeGetNumUnits, OtherTypes)
{
    EXPECT_EQ(Sg::zeGetNumUnits(Attrs::zeLightAttr::getClassMetaSafe()), 1);
    EXPECT_EQ(Sg::zeGetNumUnits(Attrs::zeMaterialAttr::getClassMetaSafe()), 0);
    EXPECT_EQ(Sg::zeGetNumUnits(nullptr), 0);
}

} // namespace zeGetNumUnitsTest
