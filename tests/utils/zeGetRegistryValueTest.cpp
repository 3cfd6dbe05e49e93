/*
 * Checks the typed registry lookup, which fills a variable from a key or from a default and
 * returns whether the key was found. The first part uses a registry loaded from text, the last
 * part the registry of the process.
 */
#include <zesg/platform/utils/zeGetRegistryValue.h>

#include <zesg/platform/core/zeMetaObject.h>

#include <gtest/gtest.h>

namespace Qel::Utils {
namespace {

TEST(zeGetRegistryValue, ReadsAGivenRegistryOrTheProcessOne)
{
    zeSmartPointer<Core::zeRegistry> registry = Core::zeRegistry::_instantiateRef();
    ASSERT_EQ(registry->loadFromText("[SceneGraph]\nmaxLightStateCount = 16\n", "test"), kSuccess);
    std::int32_t count = 0;
    EXPECT_TRUE(zeGetRegistryValue(registry, Core::zeRegistry::kSceneGraphSection, "maxLightStateCount", count, 256));
    EXPECT_EQ(count, 16) << "a numbered section is read by its number";
    bool flag = true;
    // The flag starts as true, so the false afterwards must come from the default. The key count
    // stays at 1 because a default is not stored unless asked for.
    EXPECT_FALSE(zeGetRegistryValue(registry, "SceneGraph", "disableBumpDotProduct", flag, false));
    EXPECT_FALSE(flag) << "an absent key gives the default";
    EXPECT_EQ(registry->getKeyCount("SceneGraph"), 1);

    // The last argument asks for the default to be stored. The call still returns false, as the
    // key was absent when it looked; the next call finds true despite its own default of false.
    EXPECT_FALSE(zeGetRegistryValue(registry, "SceneGraph", "cleanCombinerStates", flag, true, true));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(zeGetRegistryValue(registry, "SceneGraph", "cleanCombinerStates", flag, false))
        << "the default was stored";

    Core::zeRegistry* process = Core::ArkCore::get()->getRegistry();
    // The value differs from the default of 1 passed below, so reading 0.25 proves that the key
    // was found.
    ASSERT_TRUE(process->setValue("zeGetRegistryValueTest", "ratio", 0.25f));
    float ratio = 0;
    EXPECT_TRUE(zeGetRegistryValue(nullptr, "zeGetRegistryValueTest", "ratio", ratio, 1.0f));
    EXPECT_EQ(ratio, 0.25f) << "no registry means the process's";
}

} // namespace
} // namespace Qel::Utils
