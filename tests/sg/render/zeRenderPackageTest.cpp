/*
 * Checks that a render package keeps the state in effect when it is built, so that a later draw,
 * made after all attributes have been popped, still sends that state before the geometry.
 */
#include <zesg/sg/render/zeRenderPackage.h>

#include <zesg/platform/attrs/zeMaterialAttr.h>
#include "tests/sg/render/zeSorterTestSupport.h"
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Attrs;
using namespace Qel::Sg;
using namespace Qel::Test;

namespace zeRenderPackageTest {

using zeRenderPackageTest = zeSorterFixture;

TEST_F(zeRenderPackageTest, BuildSnapshotsTheStateThatDrawAppliesBeforeTheGeometry)
{
    zeSmartPointer<zeGeometryAttr> triangles = makeTriangles(2);
    zeSmartPointer<zeGeometryAttr> strip = makeGeometryAttr(Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS, 1, 5);
    zeSmartPointer<zeMaterialAttr> material = zeMaterialAttr::_instantiateRef();
    name(triangles, "triangles");
    name(strip, "strip");
    name(material, "material");
    zeSmartPointer<zeGeometry> geometry = Qel::Test::makeGeometry({triangles, material, strip});

    zeSmartPointer<zeRenderPackage> package = zeRenderPackage::_instantiateRef();
    manager->pushAttr(blendOn);
    manager->pushAttr(texA);
    manager->pushAttr(texB);
    package->build(geometry, manager);
    EXPECT_EQ(package->_sortingCache, texB.get()) << "the texture bound on unit 0";
    manager->popAttr(texB.get());
    manager->popAttr(texA.get());
    manager->popAttr(blendOn.get());

    package->draw(device);
    // texB covers texA on the same stack, so texA is not part of the state. The material belongs
    // to the geometry and keeps its place between the two drawables.
    EXPECT_EQ(recorded(), (Labels{"blendOn", "texB", "triangles", "material", "strip"}));
    // Two triangles give 6 vertices and the strip gives 5.
    EXPECT_EQ(package->getVertexCount(), 11);
    EXPECT_FALSE(package->isCompound());
}

} // namespace zeRenderPackageTest
