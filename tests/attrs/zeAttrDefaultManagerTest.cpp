/*
 * Checks how the two default managers hand out attribute defaults and how long those objects stay
 * valid. A request names a class and a unit, and the generic manager answers repeated requests
 * with the same shared object. The visual context manager does likewise, but also sizes its
 * defaults from the surface of the context it was given, and resizes them in place when that
 * context changes. Class registration has to run before either manager is asked for anything.
 */
#include <zesg/platform/attrs/libZEAttrs.h>
#include <zesg/platform/attrs/zeClearAttr.h>
#include <zesg/platform/attrs/zeEnableAttr.h>
#include <zesg/platform/attrs/zeGenericAttrDefaultManager.h>
#include <zesg/platform/attrs/zeProjectionMatrixAttr.h>
#include <zesg/platform/attrs/zeTextureStateAttr.h>
#include <zesg/platform/attrs/zeViewportAttr.h>
#include <zesg/platform/attrs/zeVisualContextAttrDefaultManager.h>
#include <zesg/platform/gfx/zeGenericCapabilityManager.h>
#include <zesg/platform/gfx/zeImage.h>
#include <zesg/platform/gfx/zeRecordingVisualContext.h>

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Attrs;

namespace {

TEST(zeAttrDefaultManagerTest, OneSharedDefaultPerClassAndUnit)
{
    libZEAttrs_arkRegister();
    zeSmartPointer<zeGenericAttrDefaultManager> defaults = zeGenericAttrDefaultManager::_instantiateRef();
    Core::zeMetaObject* textureState = zeTextureStateAttr::getClassMetaSafe();
    zeAttr* unit0 = defaults->getDefaultAttr(textureState, 0);
    zeAttr* unit2 = defaults->getDefaultAttr(textureState, 2);
    ASSERT_NE(unit0, nullptr);
    ASSERT_NE(unit2, nullptr);
    EXPECT_NE(unit0, unit2);
    EXPECT_EQ(defaults->getDefaultAttr(textureState, 0), unit0);
    EXPECT_EQ(defaults->getDefaultAttr(textureState, 2), unit2);
    // The default carries the unit it was requested for, so state applied from it lands on unit 2
    // and not on unit 0.
    EXPECT_EQ(unit2->getUnit(), 2);
    EXPECT_TRUE(unit2->isOfExactType(textureState));
    EXPECT_FALSE(static_cast<zeEnableAttr*>(unit0)->isEnabled());
    EXPECT_NE(defaults->getDefaultAttr(zeViewportAttr::getClassMetaSafe(), 0), unit0);

    // The unit count stacks are built from: the default asked with a capability manager.
    zeSmartPointer<Gfx::zeGenericCapabilityManager> generic = Gfx::zeGenericCapabilityManager::_instantiateRef();
    EXPECT_EQ(unit0->getUnitCount(generic), 4);

    // Requests that have no default return null: the base shared by on/off states, a class that is
    // an image, a null class, and units outside the range. 0x10000 is 65536, one more than 16 bits
    // can hold.
    EXPECT_EQ(defaults->getDefaultAttr(zeEnableAttr::getClassMetaSafe(), 0), nullptr);
    EXPECT_EQ(defaults->getDefaultAttr(Gfx::zeImage::getClassMetaSafe(), 0), nullptr);
    EXPECT_EQ(defaults->getDefaultAttr(nullptr, 0), nullptr);
    EXPECT_EQ(defaults->getDefaultAttr(textureState, -1), nullptr);
    EXPECT_EQ(defaults->getDefaultAttr(textureState, 0x10000), nullptr);

    // Releasing does not disable the manager, since the next request yields a default again. The
    // raw pointers taken above hold no reference, so they are not used past this point.
    defaults->releaseDefaults();
    EXPECT_NE(defaults->getDefaultAttr(textureState, 2), nullptr);
}

TEST(zeAttrDefaultManagerTest, VisualContextDefaultsFollowTheSurface)
{
    libZEAttrs_arkRegister();
    zeSmartPointer<Gfx::zeRecordingVisualContext> small = Gfx::zeRecordingVisualContext::_instantiateRef();
    small->setSize(320, 240);
    zeSmartPointer<Gfx::zeRecordingVisualContext> wide = Gfx::zeRecordingVisualContext::_instantiateRef();
    wide->setSize(1920, 1080);
    zeSmartPointer<zeVisualContextAttrDefaultManager> defaults = zeVisualContextAttrDefaultManager::_instantiateRef();
    defaults->setVisualContext(small);

    auto* viewport = static_cast<zeViewportAttr*>(defaults->getDefaultAttr(zeViewportAttr::getClassMetaSafe(), 0));
    auto* clear = static_cast<zeClearAttr*>(defaults->getDefaultAttr(zeClearAttr::getClassMetaSafe(), 0));
    auto* projection =
        static_cast<zeProjectionMatrixAttr*>(defaults->getDefaultAttr(zeProjectionMatrixAttr::getClassMetaSafe(), 0));
    ASSERT_NE(viewport, nullptr);
    EXPECT_EQ(viewport->getWidth(), 320);
    EXPECT_EQ(viewport->getHeight(), 240);
    EXPECT_EQ(clear->_width, 320);
    EXPECT_EQ(projection->getMatrix(), Math::zeMatrix44f::kIdentity);

    // The pointers fetched for the small surface are read again without a new request, which
    // proves that the manager updates its existing objects.
    defaults->setVisualContext(wide);
    EXPECT_EQ(viewport->getWidth(), 1920);
    EXPECT_EQ(clear->_height, 1080);
    EXPECT_EQ(defaults->getDefaultAttr(zeViewportAttr::getClassMetaSafe(), 0), viewport);

    // A projection that follows the surface takes its aspect ratio.
    projection->fitToSurface(90, 1, 10);
    projection->setVisualContext(wide);
    // A 90 degree field of view gives 1 / tan(45°) = 1 for the vertical scale. The horizontal
    // scale is that divided by the aspect ratio, 1080 / 1920 = 0.5625.
    EXPECT_NEAR(projection->getMatrix().m[5], 1.0f, 1e-5f);
    EXPECT_NEAR(projection->getMatrix().m[0], 1080.0f / 1920.0f, 1e-5f);
}

} // namespace
