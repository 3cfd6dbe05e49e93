/*
 * Exercises geometry nodes together with the geometry set that holds their attributes and their
 * render list. Most tests build a node with makeGeometry, change flags or attributes on the node,
 * and read the effect back from the set, the vertex arrays or a recording context. Two conditions
 * run through the tests: blend weights exclude a geometry from render lists and from being
 * transformed, and attributes that are not geometry are passed over. A render list is created on a
 * context, found again through the handle in the set, and dropped by deleteRenderList or reset,
 * which treat that handle differently.
 */
#include <zesg/sg/nodes/zeGeometry.h>

#include <zesg/platform/attrs/zeColorAttr.h>
#include <zesg/platform/attrs/zeMorphedGeometryAttr.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/gfx/zeRecordingVisualContext.h>
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;
using Attrs::zeGeometrySetAttr;

namespace zeGeometryTest {

// Supplies an attribute without vertices. The tests mix it in to show that transforms and usage
// flags pass over it, and that the triangle count adds 1 for it.
zeSmartPointer<Attrs::zeAttr> makeColor()
{
    return zeSmartPointer<Attrs::zeColorAttr>(Attrs::zeColorAttr::_instantiateRef());
}

TEST(zeGeometry, NewGeometryIsTriggeredAndCarriesAGeometrySet)
{
    zeSmartPointer<zeGeometry> geometry = zeGeometry::_instantiateRef();
    zeSmartPointer<zeAttrSet> set = zeAttrSet::_instantiateRef();
    EXPECT_TRUE(geometry->getTriggerState());
    EXPECT_FALSE(set->getTriggerState()) << "the changed default is the geometry's own";
    // The geometry registers its own field named _trigger, separate from the one in zeAttrSet.
    // That lets its default be true while a plain attribute set keeps false; looking the name up
    // on the geometry's class must find the geometry's field.
    ASSERT_NE(zeGeometry::k_trigger, nullptr);
    EXPECT_NE(static_cast<Core::zeMetaField*>(zeGeometry::k_trigger), zeAttrSet::k_trigger);
    EXPECT_EQ(zeGeometry::k_trigger, zeGeometry::getClassMeta()->getMetaField("_trigger"));

    ASSERT_NE(geometry->getGeoSet(), nullptr);
    EXPECT_EQ(zeGeometry::getClassMeta()->getMetaField("_geoSet"), zeGeometry::k_geoSet);
    // The geometry set is left out of files, so what it holds has to be rebuilt after reading; the
    // last test of this group relies on that.
    EXPECT_FALSE(zeGeometry::k_geoSet->isPersistent());
    // A handle of -1 means that no render list exists. Valid handles start at 0.
    EXPECT_EQ(geometry->getRenderListHandle(), -1);
    EXPECT_EQ(geometry->getRenderList(), nullptr);
    EXPECT_TRUE(geometry->isChildrenOrdered());
    EXPECT_EQ(geometry->getGeometryAttrs(), geometry->getAttrs());
}

TEST(zeGeometry, RenderListModeFollowsFlagsUnlessSkinned)
{
    constexpr std::int32_t kBoth = zeNode::USE_RENDER_LIST | zeNode::USE_RENDER_LIST_DELETE_ORIGINAL;
    struct Case
    {
        const char* what;
        zeSmartPointer<Attrs::zeAttr> attribute;
        std::int32_t flags;
        std::int32_t mode;
    };
    // A morphed attribute derives from zeGeometryAttr2 but is not exactly one: its blend weights
    // do not make it skinned.
    zeSmartPointer<Attrs::zeMorphedGeometryAttr> morphed = Attrs::zeMorphedGeometryAttr::_instantiateRef();
    // The vertex array is configured first because the blend weight stream is then added to that
    // array.
    morphed->configureVertexArray(3, 0);
    morphed->getVertexArray()->createVertexData(Gfx::ZE_GFX_COMPONENT_BLEND_WEIGHT, 0);
    // The delete-original flag decides the mode even without the plain flag: alone or combined it
    // gives kDrawRenderListOnly, while USE_RENDER_LIST alone gives kDrawRenderList. Blend weights
    // override both flags and force kDrawAttributes, whether they come from an interleaved
    // attribute or from a stream, but not when they sit in a morphed attribute.
    const Case cases[] = {
        {"no flags", makeTriangles(1), 0, zeGeometrySetAttr::kDrawAttributes},
        {"render list", makeTriangles(1), zeNode::USE_RENDER_LIST, zeGeometrySetAttr::kDrawRenderList},
        {"delete original", makeTriangles(1), zeNode::USE_RENDER_LIST_DELETE_ORIGINAL,
         zeGeometrySetAttr::kDrawRenderListOnly},
        {"both", makeTriangles(1), kBoth, zeGeometrySetAttr::kDrawRenderListOnly},
        {"blend weights", makeGeometryAttr(Gfx::ZE_GFX_DRAW_TRIANGLES, 1, 3, 2), kBoth,
         zeGeometrySetAttr::kDrawAttributes},
        {"weight stream", makeStreamTriangle(true), kBoth, zeGeometrySetAttr::kDrawAttributes},
        {"stream without weights", makeStreamTriangle(false), kBoth, zeGeometrySetAttr::kDrawRenderListOnly},
        {"morphed weights", morphed, zeNode::USE_RENDER_LIST, zeGeometrySetAttr::kDrawRenderList},
    };
    for (const Case& c : cases)
    {
        // The color goes in first, so the weights are found only if the search looks past the
        // first attribute.
        zeSmartPointer<zeGeometry> geometry = makeGeometry({makeColor(), c.attribute});
        geometry->setFlags(c.flags);
        EXPECT_EQ(geometry->getGeoSet()->getRenderListMode(), c.mode) << c.what;
    }

    // Flags are now switched one at a time on the same node, and the mode must follow each change:
    // clearing the delete flag falls back from kDrawRenderListOnly to kDrawRenderList, and
    // clearing the other one ends at kDrawAttributes.
    zeSmartPointer<zeGeometry> geometry = makeGeometry({makeTriangles(1)});
    geometry->setFlags(kBoth, true);
    geometry->setFlags(zeNode::USE_RENDER_LIST_DELETE_ORIGINAL, false);
    EXPECT_EQ(geometry->getGeoSet()->getRenderListMode(), zeGeometrySetAttr::kDrawRenderList);
    geometry->setFlags(zeNode::USE_RENDER_LIST, false);
    EXPECT_EQ(geometry->getGeoSet()->getRenderListMode(), zeGeometrySetAttr::kDrawAttributes);
}

TEST(zeGeometry, TriangleCountsByPrimitiveType)
{
    struct Case
    {
        const char* what;
        std::vector<zeSmartPointer<Attrs::zeAttr>> attributes;
        std::uint32_t triangles;
    };
    // Two strips over 10 vertices draw 6 triangles.
    const auto strips = [] { return makeGeometryAttr(Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS, 2, 10); };
    // Lines and fans add nothing to the triangle count, although a fan does draw triangles.
    const auto lines = makeGeometryAttr(Gfx::ZE_GFX_DRAW_LINES, 4, 8);
    const auto fan = makeGeometryAttr(Gfx::ZE_GFX_DRAW_TRIANGLE_FANS, 1, 5);
    // A strip draws two triangles fewer than it has vertices, so two strips over 10 vertices give
    // 10 - 2 * 2 = 6, and with the list 12 + 6 = 18. An attribute that is not a zeGeometryAttr
    // counts as 1, which turns 18 into 19 for the color and gives 1 for the stream triangle.
    const Case cases[] = {
        {"nothing", {}, 0},
        {"list and strips", {makeTriangles(12), strips()}, 18},
        {"and a state", {makeTriangles(12), strips(), makeColor()}, 19},
        {"lines and fans", {lines, fan}, 0},
        {"stream geometry is no zeGeometryAttr", {makeStreamTriangle(false)}, 1},
    };
    for (const Case& c : cases)
    {
        // A new node per case keeps the counts from adding up across cases.
        zeSmartPointer<zeGeometry> geometry = zeGeometry::_instantiateRef();
        for (const zeSmartPointer<Attrs::zeAttr>& attribute : c.attributes)
            geometry->addGeometryAttr(attribute);
        EXPECT_EQ(geometry->getTotalTriangles(), c.triangles) << c.what;
    }
}

// Gives each test a new recording context and a geometry with a color followed by two triangles.
// Both attributes are kept as members so that a recorded list can be compared with them by pointer
// and in order.
class zeGeometryRenderListTest : public ::testing::Test
{
protected:
    zeSmartPointer<Gfx::zeRecordingVisualContext> context = Gfx::zeRecordingVisualContext::_instantiateRef();
    zeSmartPointer<Attrs::zeAttr> color = makeColor();
    zeSmartPointer<Attrs::zeAttr> triangles = makeTriangles(2);
    zeSmartPointer<zeGeometry> geometry = makeGeometry({color, triangles});
};

TEST_F(zeGeometryRenderListTest, RecordsTheAttributesOnceAndKeepsTheHandle)
{
    ASSERT_TRUE(geometry->createRenderList(context));
    const std::int32_t handle = geometry->getRenderListHandle();
    ASSERT_GE(handle, 0);
    // The set remembers the context it recorded on, which is how reset can later delete the list
    // without being handed one.
    EXPECT_EQ(geometry->getGeoSet()->getVisualContext(), context.get());
    ASSERT_EQ(context->getRenderListSize(handle), 2);
    EXPECT_EQ(context->getRenderListAttribute(handle, 0), color.get());
    EXPECT_EQ(context->getRenderListAttribute(handle, 1), triangles.get());
    EXPECT_EQ(context->getRecordCount(), 0) << "recording draws nothing";

    // A second call succeeds without recording again: the handle stays, and the next handle is
    // unknown to the context, which reports a size of -1 for it.
    EXPECT_TRUE(geometry->createRenderList(context));
    EXPECT_EQ(geometry->getRenderListHandle(), handle);
    EXPECT_EQ(context->getRenderListSize(handle + 1), -1) << "no second list";

    // Deleting removes the list from the context but leaves the handle as it was, so a handle of 0
    // or more does not prove that the list still exists. Only reset, tested below, puts it back to
    // -1.
    geometry->deleteRenderList(context);
    EXPECT_EQ(context->getRenderListSize(handle), -1);
    EXPECT_EQ(geometry->getRenderListHandle(), handle) << "the geometry set keeps the handle";
}

TEST_F(zeGeometryRenderListTest, RefusesSkinnedGeometryAndContextsThatCannotRecord)
{
    zeSmartPointer<zeGeometry> skinned = makeGeometry({makeGeometryAttr(Gfx::ZE_GFX_DRAW_TRIANGLES, 1, 3, 1)});
    EXPECT_FALSE(skinned->createRenderList(context));

    // With a limit of 0 the context cannot create a list, and the failed call must leave the
    // handle at -1.
    context->setRenderListLimit(0);
    EXPECT_FALSE(geometry->createRenderList(context));
    EXPECT_EQ(geometry->getRenderListHandle(), -1);

    // While another list records, beginning fails: nothing is applied and the new list goes.
    context->setRenderListLimit(2);
    // The busy list takes one of the two places and the geometry's attempt takes the other.
    // Creating one more list further down can therefore succeed only if the refused one was given
    // back. The size of 0 shows that no attribute slipped into the busy list.
    const std::int32_t busy = context->createRenderList();
    ASSERT_TRUE(context->beginRenderList(busy));
    EXPECT_FALSE(geometry->createRenderList(context));
    ASSERT_TRUE(context->endRenderList());
    EXPECT_EQ(context->getRenderListSize(busy), 0);
    EXPECT_GE(context->createRenderList(), 0) << "the refused list was deleted";
    EXPECT_EQ(geometry->getRenderListHandle(), -1);

    // The handle is still -1 after the refusals, so this call must leave the busy list alone.
    geometry->deleteRenderList(context);
    EXPECT_EQ(context->getRenderListSize(busy), 0) << "no handle: nothing is deleted";
}

TEST_F(zeGeometryRenderListTest, ResetResetsTheAttributesThenDropsTheRenderList)
{
    std::vector<std::int32_t> log;
    zeSmartPointer<zeTestResetAttr> first = zeTestResetAttr::_instantiateRef();
    zeSmartPointer<zeTestResetAttr> second = zeTestResetAttr::_instantiateRef();
    // Both attributes write their id into the same log, so the log shows the order in which they
    // were reset as well as how often.
    first->log = second->log = &log;
    first->id = 1;
    second->id = 2;
    geometry->addGeometryAttr(first);
    geometry->addGeometryAttr(second);
    // The list has to exist before the reset; otherwise the handle would be -1 already and the
    // checks below would prove nothing.
    ASSERT_TRUE(geometry->createRenderList(context));
    const std::int32_t handle = geometry->getRenderListHandle();

    geometry->reset();
    EXPECT_EQ(log, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(geometry->getRenderListHandle(), -1);
    EXPECT_EQ(context->getRenderListSize(handle), -1);
}

TEST(zeGeometry, TransformMovesUnskinnedGeometryOnly)
{
    zeSmartPointer<Attrs::zeGeometryAttr> rigid = makeTriangles(1);
    zeSmartPointer<Attrs::zeGeometryAttr> skinned = makeGeometryAttr(Gfx::ZE_GFX_DRAW_TRIANGLES, 1, 3, 1);
    rigid->setPosition(0, {1, 2, 3});
    skinned->setPosition(0, {1, 2, 3});
    zeSmartPointer<zeGeometry> geometry = makeGeometry({rigid, makeColor(), skinned});
    // Raises the count from 3 to 4, which adds a slot that no call here fills. The transform has
    // to cope with it.
    geometry->setGeometryAttrCount(4);

    geometry->transform(translation(10, 0, 0));
    // The rigid vertex moves from x = 1 to 1 + 10 = 11, while the vertex of the attribute with
    // blend weights stays where it was.
    EXPECT_EQ(rigid->getVertexArray()->getPosition(0), Math::zeVec3f(11, 2, 3));
    EXPECT_EQ(skinned->getVertexArray()->getPosition(0), Math::zeVec3f(1, 2, 3));
}

TEST(zeGeometry, UsageFlagsReachEveryVertexArray)
{
    zeSmartPointer<Attrs::zeGeometryAttr> interleaved = makeTriangles(1);
    zeSmartPointer<Attrs::zeGeometryAttr2> streams = makeStreamTriangle(false);
    // One array starts with a flag of its own, to show that the update changes just the bits it is
    // given: the dynamic flag survives both setting and clearing the keep-data flag.
    interleaved->getVertexArray()->setUsageFlags(Gfx::ZE_GFX_USAGE_DYNAMIC);
    zeSmartPointer<zeGeometry> geometry = makeGeometry({interleaved, makeColor(), streams});

    geometry->updateUsageFlags(Gfx::ZE_GFX_USAGE_KEEP_DATA, true);
    constexpr std::uint32_t kDynamic = Gfx::ZE_GFX_USAGE_DYNAMIC;
    constexpr std::uint32_t kKeep = Gfx::ZE_GFX_USAGE_KEEP_DATA;
    EXPECT_EQ(interleaved->getVertexArray()->getUsageFlags(), kDynamic | kKeep);
    EXPECT_EQ(streams->getVertexArray()->getUsageFlags(), kKeep);
    geometry->updateUsageFlags(Gfx::ZE_GFX_USAGE_KEEP_DATA, false);
    EXPECT_EQ(interleaved->getVertexArray()->getUsageFlags(), kDynamic);
    EXPECT_EQ(streams->getVertexArray()->getUsageFlags(), 0u);
}

TEST(zeGeometry, ReadBackKeepsTriggerAndAttributesAndRestoresTheMode)
{
    zeSmartPointer<zeGeometry> geometry = makeGeometry({makeColor(), makeTriangles(3)});
    // False is the opposite of the geometry's default, so a trigger state that is not stored would
    // come back as true.
    geometry->setTriggerState(false);
    geometry->setFlags(zeNode::USE_RENDER_LIST, true);
    zeSmartPointer<Gfx::zeRecordingVisualContext> context = Gfx::zeRecordingVisualContext::_instantiateRef();
    // A list is recorded before saving so that the node has a valid handle at that moment; the
    // handle read back must be -1 all the same.
    ASSERT_TRUE(geometry->createRenderList(context));

    zeSmartPointer<Core::zeObject> object = saveAndRead(geometry);
    auto* read = zeGeometry::dynamicCast(object.get());
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(read->getTriggerState());
    EXPECT_EQ(read->getGeometryAttrCount(), 2);
    // Three triangles plus 1 for the color.
    EXPECT_EQ(read->getTotalTriangles(), 4u);
    ASSERT_NE(read->getGeoSet(), nullptr);
    // The set is not stored, so its mode has to be worked out again from the flags that were read.
    EXPECT_EQ(read->getGeoSet()->getRenderListMode(), zeGeometrySetAttr::kDrawRenderList);
    EXPECT_EQ(read->getRenderListHandle(), -1) << "render lists belong to the running process";
}

} // namespace zeGeometryTest
