// Morph targets, the CPU morph instance, the device-side instance and their drawing.

#include <zesg/sg/deform/zeMorphInstance.h>

#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/attrs/zeMorphedGeometryAttr.h>
#include <zesg/platform/gfx/zeRecordingVisualContext.h>
#include <zesg/sg/deform/zeMorphBase.h>
#include <zesg/sg/deform/zeMorphInstance2.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>
#include <zesg/sg/traversal/zeCommonTraversalDeformHandlers.h>
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;
using Math::zeVec3f;

namespace zeMorphInstanceTest {

template <class T>
zeSmartPointer<T> make()
{
    return T::_instantiateRef();
}

// The values go in as given, unsorted and without a sentinel, so whatever order a test finds later
// was made by zeMorphBase and not by this helper.
zeSmartPointer<Core::zeIntList> indexList(std::vector<std::int32_t> values)
{
    zeSmartPointer<Core::zeIntList> list = make<Core::zeIntList>();
    for (std::int32_t v : values)
        list->append(v);
    return list;
}

zeSmartPointer<Math::zeVec3fList> vectorList(std::vector<zeVec3f> values)
{
    zeSmartPointer<Math::zeVec3fList> list = make<Math::zeVec3fList>();
    for (const zeVec3f& v : values)
        list->append(v);
    return list;
}

// The tolerance of 1e-6 allows for rounding in the weighted sums and the normalization; exact
// equality would tie the tests to the order of the float operations.
void expectNear(const zeVec3f& actual, const zeVec3f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6f);
    EXPECT_NEAR(actual.y, expected.y, 1e-6f);
    EXPECT_NEAR(actual.z, expected.z, 1e-6f);
}

/*
   Four vertices at (v, 0, 0) with normal +z, two triangles (0 1 2) (0 2 3).
   target 0 moves vertices 2 and 0 (given in that order): d(2) = (0, 1, 0), d(0) = (0, 2, 0)
   target 1 moves vertices 0 and 3:                       d(0) = (0, 0, 4), d(3) = (1, 0, 0)
   Vertex 1 belongs to no target. Target 1 also tilts the normal of vertex 0 by (1, 0, 0).
*/
zeSmartPointer<zeMorphBase> makeBase()
{
    zeSmartPointer<zeMorphBase> base = make<zeMorphBase>();
    zeSmartPointer<Gfx::zeVertexArray> vertices = make<Gfx::zeVertexArray>();
    // The array carries normals as well as positions because target 1 morphs a normal; the 4 is
    // the vertex count that makeBase's targets must stay within.
    vertices->configure(Gfx::zeVertexFormat(Gfx::zeVertexFormat::kPositions | Gfx::zeVertexFormat::kNormals), 4, 0);
    for (std::int32_t v = 0; v < 4; ++v)
    {
        vertices->setPosition(v, {static_cast<float>(v), 0, 0});
        vertices->setNormal(v, {0, 0, 1});
    }
    zeSmartPointer<Gfx::zeIndexArray> indices = make<Gfx::zeIndexArray>();
    indices->configure(6, 0, Gfx::ZE_GFX_INDEX_16);
    const std::uint32_t corners[] = {0, 1, 2, 0, 2, 3};
    for (std::int32_t i = 0; i < 6; ++i)
        indices->setIndex(i, corners[i]);
    base->setVertexArray(vertices);
    base->setIndexArray(indices);
    base->configurePrimitive(Gfx::ZE_GFX_DRAW_TRIANGLES, 2, 0);
    // The number of targets is set before the lists, since the setters below address targets 0 and
    // 1 by index.
    base->setMaxCoefficients(2);
    // Target 0 gets its indices before its displacements and target 1 the other way round, so both
    // orders of arrival are exercised. The pair can only be sorted once both lists are there, and
    // the indices of target 0 are deliberately out of order.
    base->setPositionIndexArray(0, indexList({2, 0}));
    base->setPositionDisplacementVec(0, vectorList({{0, 1, 0}, {0, 2, 0}}));
    base->setPositionDisplacementVec(1, vectorList({{0, 0, 4}, {1, 0, 0}}));
    base->setPositionIndexArray(1, indexList({0, 3}));
    // Normals have their own index list, independent of the positions: target 1 moves vertices 0
    // and 3 but tilts only the normal of vertex 0.
    base->setNormalIndexArray(1, indexList({0}));
    base->setNormalDisplacementVec(1, vectorList({{1, 0, 0}}));
    return base;
}

zeVec3f positionOf(const zeMorphInstance& instance, std::int32_t vertex)
{
    return instance.getMorphedVertexArray()->getPosition(vertex);
}

TEST(zeMorphBase, IndexListsGainTheSentinelAndPairsAreSortedWhicheverComesFirst)
{
    zeSmartPointer<zeMorphBase> base = makeBase();
    for (std::int32_t target : {0, 1})
    {
        const Core::zeIntList* indices = base->getPositionIndexArray(target);
        // Two vertices were given per target, so a count of 3 means that exactly one sentinel was
        // appended. The strict comparison below covers only the two real entries.
        ASSERT_EQ(indices->getCount(), 3);
        EXPECT_EQ(indices->get(2), zeMorphBase::kIndexSentinel);
        EXPECT_LT(indices->get(0), indices->get(1));
    }
    // Target 0 was given vertices (2, 0): its displacements followed the sort.
    EXPECT_EQ(base->getPositionIndexArray(0)->get(0), 0);
    // The input paired vertex 2 with (0, 1, 0) and vertex 0 with (0, 2, 0). After the sort vertex
    // 0 comes first, so (0, 2, 0) must have moved to slot 0 with it.
    expectNear(base->getPositionDisplacementVec(0)->get(0), {0, 2, 0});
    expectNear(base->getPositionDisplacementVec(0)->get(1), {0, 1, 0});
    // Asking for five targets now must not change the count: it stays at the two for which the
    // base was set up.
    base->setMaxCoefficients(5);
    EXPECT_EQ(base->getCoefficientCount(), 2);
}

TEST(zeMorphBase, SortsLongUnsortedTargetsKeepingEachDisplacementWithItsVertex)
{
    zeSmartPointer<zeMorphBase> base = make<zeMorphBase>();
    base->setMaxCoefficients(1);
    std::vector<std::int32_t> order;
    std::vector<zeVec3f> moves;
    for (std::int32_t i = 0; i < 200; ++i)
    {
        // 211 is prime and i stays below it, so the 200 vertices are distinct; the sequence 0, 73,
        // 146, 8, ... is out of order from the fourth entry on. Distinct values are what allow the
        // strict comparison in the loop below.
        const std::int32_t v = (i * 73) % 211;
        order.push_back(v);
        // The displacement's x repeats the vertex number, so a pair can be checked by itself after
        // the sort, without a table of the expected order.
        moves.push_back({static_cast<float>(v), 0, 0});
    }
    // The displacements arrive while there are no indices yet, so the sort has to wait for the
    // second call and then permute a list that was stored earlier.
    base->setPositionDisplacementVec(0, vectorList(moves));
    base->setPositionIndexArray(0, indexList(order));
    const Core::zeIntList* indices = base->getPositionIndexArray(0);
    for (std::int32_t j = 0; j < 200; ++j)
    {
        if (j > 0)
        {
            EXPECT_LT(indices->get(j - 1), indices->get(j));
        }
        EXPECT_EQ(base->getPositionDisplacementVec(0)->get(j).x, static_cast<float>(indices->get(j)));
    }
}

TEST(zeMorphInstance, ARebuildAfterSetBaseLeavesTheBaseVertices)
{
    zeSmartPointer<zeMorphBase> base = makeBase();
    zeSmartPointer<zeMorphInstance> instance = make<zeMorphInstance>();
    instance->setBase(base);
    ASSERT_EQ(instance->getCoefficientCount(), 2);
    ASSERT_EQ(instance->getGeometryAttrCount(), 1);
    auto* geometry = Attrs::zeGeometryAttr::dynamicCast(instance->getGeometryAttr(0));
    ASSERT_NE(geometry, nullptr);
    // The drawn geometry uses the instance's own vertex array but shares the base's index array:
    // morphing moves vertices and leaves the triangles as they are. The check that the vertex
    // arrays differ matters because writing morphed positions into the base would change it for
    // its other users.
    EXPECT_EQ(geometry->getVertexArray(), instance->getMorphedVertexArray());
    EXPECT_EQ(geometry->getIndexArray(), base->getIndexArray());
    EXPECT_EQ(geometry->getPrimitiveCount(), 2u);
    EXPECT_NE(instance->getMorphedVertexArray(), base->getVertexArray());
    // The weights are still 0 here, so the rebuild adds nothing and the result must equal the
    // base.
    instance->update();
    for (std::int32_t v = 0; v < 4; ++v)
        expectNear(positionOf(*instance, v), base->getVertexArray()->getPosition(v));
}

TEST(zeMorphInstance, WritesTheWeightedSumIntoTheTouchedVerticesOnly)
{
    zeSmartPointer<zeMorphBase> base = makeBase();
    zeSmartPointer<zeMorphInstance> instance = make<zeMorphInstance>();
    instance->setBase(base);
    // Vertex 1 belongs to no target: a mark left in it shows whether a rebuild rewrote it.
    instance->getMorphedVertexArray()->setPosition(1, {-7, -7, -7});
    instance->setCoefficient(0, 0.5f);
    instance->setCoefficient(1, 0.25f);
    instance->update();
    // Both targets move vertex 0: y = 0.5 × 2 = 1 comes from target 0 and z = 0.25 × 4 = 1 from
    // target 1. Vertices 2 and 3 have one target each, which shows that a weight does not leak
    // into the other target's vertices.
    expectNear(positionOf(*instance, 0), {0, 0.5f * 2, 0.25f * 4});
    expectNear(positionOf(*instance, 1), {-7, -7, -7});
    expectNear(positionOf(*instance, 2), {2, 0.5f * 1, 0});
    expectNear(positionOf(*instance, 3), {3 + 0.25f, 0, 0});
    const zeVec3f normal = instance->getMorphedVertexArray()->getNormal(0);
    EXPECT_NEAR(normal.length(), 1.0f, 1e-6f);
    // The normal is summed first and then normalized: (0, 0, 1) + 0.25 × (1, 0, 0) = (0.25, 0, 1),
    // whose squared length is 0.0625 + 1 = 1.0625.
    expectNear(normal, zeVec3f(0.25f, 0, 1) * (1 / std::sqrt(1.0625f)));
    expectNear(base->getVertexArray()->getPosition(0), {0, 0, 0});

    // Nothing changed: the array is not even locked for writing.
    const std::uint32_t revision = instance->getMorphedVertexArray()->getRevision();
    instance->update();
    EXPECT_EQ(instance->getMorphedVertexArray()->getRevision(), revision);

    // Weight 0 writes the base values back, also where no other target goes (vertex 2).
    instance->setCoefficient(0, 0);
    instance->update();
    // Target 1 still has weight 0.25, so vertex 0 keeps z = 1 while its y falls from 1 back to 0.
    // A rebuild that added to the previous result instead of starting from the base would fail
    // here.
    expectNear(positionOf(*instance, 0), {0, 0, 1});
    expectNear(positionOf(*instance, 2), {2, 0, 0});
    expectNear(positionOf(*instance, 3), {3.25f, 0, 0});
    instance->setCoefficient(1, 0);
    instance->update();
    // Vertex 1 is left out because it still holds the mark (-7, -7, -7), which no rebuild
    // overwrites.
    for (std::int32_t v : {0, 2, 3})
        expectNear(positionOf(*instance, v), base->getVertexArray()->getPosition(v));
    expectNear(instance->getMorphedVertexArray()->getNormal(0), {0, 0, 1});
}

TEST(zeMorphInstance, WeightSettersIgnoreIndicesOutsideTheTargets)
{
    zeSmartPointer<zeMorphInstance> instance = make<zeMorphInstance>();
    EXPECT_EQ(instance->getCoefficient(0), 0);
    EXPECT_EQ(instance->getCoefficientCount(), 0);
    // Without a base there are no targets, so this weight is dropped. It must not come back once a
    // base is set, which the check of weight 0 at the end confirms.
    instance->setCoefficient(0, 1);
    instance->update();
    instance->setBase(makeBase());
    // Index 2 is the first one past the two targets, and 1000 would show up as a longer list if
    // the setter grew it to fit.
    for (std::int32_t index : {-1, 2, 1000})
        instance->setCoefficient(index, 1);
    EXPECT_EQ(instance->getCoeffList()->getCount(), 2);
    EXPECT_EQ(instance->getCoefficient(0), 0);
    EXPECT_EQ(instance->getCoefficient(1), 0);
}

TEST(zeMorphInstance, TransformMovesAPrivateCopyAndLeavesTheSharedBase)
{
    zeSmartPointer<zeMorphBase> shared = makeBase();
    zeSmartPointer<zeMorphInstance> instance = make<zeMorphInstance>();
    instance->setBase(shared);
    instance->setCoefficient(1, 1);
    Math::zeMatrix44f m;
    // acos(0) is a quarter turn in radians. The translation is added after the rotation, so
    // positions turn about the origin first and then move up by 10.
    m.makeRotationRadians(std::acos(0.0f), {0, 0, 1});
    m.postTranslation({0, 0, 10});
    instance->transform(m);

    ASSERT_NE(instance->getBase(), nullptr);
    // The base may be shared by several instances, so transform has to switch this one to a copy
    // of its own; the two checks on `shared` below prove that neither its vertices nor its
    // displacements were touched.
    EXPECT_NE(instance->getBase(), shared.get());
    EXPECT_EQ(instance->getBase(), instance->_privateBase.get());
    expectNear(shared->getVertexArray()->getPosition(3), {3, 0, 0});
    expectNear(shared->getPositionDisplacementVec(1)->get(1), {1, 0, 0});
    // The quarter turn about z takes x to y; the displacement turns but does not move.
    EXPECT_EQ(instance->getCoefficient(1), 0);
    // The transform left the weight at 0, so it is set again before the morphed result can be
    // checked.
    instance->setCoefficient(1, 1);
    instance->update();
    // Vertex 3 goes from (3, 0, 0) to (0, 3, 10) and its displacement from (1, 0, 0) to (0, 1, 0),
    // which gives (0, 4, 10) at weight 1. Had the translation been applied to the displacement
    // too, z would be 20.
    expectNear(positionOf(*instance, 3), {0, 4, 10});
    expectNear(instance->getMorphedVertexArray()->getNormal(2), {0, 0, 1});

    // A second transform goes on from the private copy.
    instance->transform(translation(0, 0, 1));
    instance->setCoefficient(1, 1);
    instance->update();
    // Only z grows, from 10 to 11: the earlier turn and translation are kept, so the second
    // transform did not start over from the shared base.
    expectNear(positionOf(*instance, 3), {0, 4, 11});
}

TEST(zeMorphInstance, HostileTargetsTouchOnlyTheVerticesTheArraysHold)
{
    zeSmartPointer<zeMorphBase> base = makeBase();
    // Raw lists as a file could store them: vertices outside the array, fewer displacements
    // than indices, no sentinel, and a claimed target count far beyond the lists.
    base->_posIndexList->set(0, indexList({-5, 1, 4, 1 << 30, 2}));
    // The lists are written past the setters, so nothing sorts them or adds a sentinel. The three
    // displacements pair with vertices -5, 1 and 4, of which only 1 exists in the array of four;
    // indices 1 << 30 and 2 have no displacement at all.
    base->_posDispList->set(0, vectorList({{1, 1, 1}, {0, 5, 0}, {1, 1, 1}}));
    base->_coefCount = 1 << 30;
    zeSmartPointer<zeMorphInstance> instance = make<zeMorphInstance>();
    instance->setBase(base);
    // The number of weights follows the lists that exist, not the claimed count, which would
    // otherwise ask for a list of 2^30 floats.
    EXPECT_EQ(instance->getCoeffList()->getCount(), 2);
    instance->setCoefficient(0, 1);
    instance->update();
    expectNear(positionOf(*instance, 1), {1, 5, 0});
    // Vertex 2 is a valid vertex, but its index stands in slot 4 and the displacements end at slot
    // 2, so it stays at its base position.
    expectNear(positionOf(*instance, 2), {2, 0, 0});
}

TEST(zeMorphInstance, ReadBackFromAFileItStillMorphs)
{
    zeSmartPointer<zeMorphInstance> instance = make<zeMorphInstance>();
    instance->setBase(makeBase());
    instance->setCoefficient(0, 1);
    instance->update();
    // The temporary returned by saveAndRead lives until the end of this statement, by which time
    // `read` holds its own reference to the object.
    zeSmartPointer<zeMorphInstance> read = zeMorphInstance::dynamicCast(saveAndRead(instance).get());
    ASSERT_NE(read, nullptr);
    // The morphed position is there before any update() on the read instance: 1 × (0, 1, 0) added
    // to (2, 0, 0).
    expectNear(positionOf(*read, 2), {2, 1, 0});
    EXPECT_NE(read->getMorphedVertexArray()->getUsageFlags() & Gfx::ZE_GFX_USAGE_KEEP_DATA, 0u);
    read->setCoefficient(0, 0);
    // Going back to weight 0 needs the base positions and the target lists, so this shows that
    // they were read as well and not only the morphed result.
    read->update();
    expectNear(positionOf(*read, 2), {2, 0, 0});
}

TEST(zeMorphInstance2, HandsOnlyTheWeightsThatCountToEveryMorphData)
{
    zeSmartPointer<zeMorphInstance2> instance = make<zeMorphInstance2>();
    zeSmartPointer<Attrs::zeMorphedGeometryAttr> geometry = make<Attrs::zeMorphedGeometryAttr>();
    for (int i = 0; i < 2; ++i)
        geometry->getMorphList()->append(make<Attrs::zeMorphData>());
    instance->setMorphGeometry(geometry);
    // 1e-7 is too small to count and NaN must be filtered out too, so only the weight in slot 2
    // remains. The weights go straight into the list, so updateCoefficientList has to be called
    // afterwards to pass them on.
    for (float weight : {0.0f, 1e-7f, 0.3f, std::nanf("")})
        instance->getCoefficient()->append(weight);
    instance->updateCoefficientList();
    ASSERT_EQ(instance->getNonNullCoefficientIndex()->getCount(), 1);
    for (std::int32_t m = 0; m < 2; ++m)
    {
        const Attrs::zeMorphData* morph = geometry->getMorphList()->get(m);
        ASSERT_EQ(morph->getActiveWeightCount(), 1);
        EXPECT_FLOAT_EQ(morph->getActiveWeight(0), 0.3f);
        // The active target is the slot in the full weight list, not the position among the active
        // weights, which would be 0.
        EXPECT_EQ(morph->getActiveTarget(0), 2);
    }
    EXPECT_FALSE(instance->isTransformable());
    instance->setMorphGeometry(nullptr);
    // A weight of -1 counts, so the filter goes by magnitude and not by sign: slots 0 and 2 are
    // now active. With the geometry set to null the update must still refresh the index list.
    instance->getCoefficient()->set(0, -1);
    instance->updateCoefficientList();
    EXPECT_EQ(instance->getNonNullCoefficientIndex()->getCount(), 2);
}

class zeMorphFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        traversal->setVisualContext(context);
        // The frame time is taken from the caller instead of a clock, so the weights that the
        // tests expect are exact.
        traversal->setUserTimeState(true);
    }

    /// Draws one frame at `time` and tells whether the context drew `attribute`.
    bool drawsAt(zeNode* root, std::int64_t time, const Core::zeObject* attribute)
    {
        traversal->setTimeAsLong(time);
        traversal->apply(root);
        // The record is cleared before the output is applied, so a hit can only come from this
        // frame. The output is applied before the traversal is reset, and the search can follow
        // the reset because the record belongs to the context.
        context->clearRecord();
        traversal->getOutput()->apply(context);
        traversal->reset();
        for (std::int32_t i = 0; i < context->getRecordCount(); ++i)
            if (context->getRecordedAttribute(i) == attribute)
                return true;
        return false;
    }

    zeSmartPointer<Gfx::zeRecordingVisualContext> context = make<Gfx::zeRecordingVisualContext>();
    zeSmartPointer<zeCommonTraversal> traversal = make<zeCommonTraversal>();
};

TEST_F(zeMorphFrameTest, TheHandlersUpdateTheWeightsAtTheFrameTimeAndDraw)
{
    EXPECT_EQ(traversal->getFunction(zeMorphInstance::getClassMetaSafe()), &zeCommonTraverseMorphInstance);
    EXPECT_EQ(traversal->getFunction(zeMorphInstance2::getClassMetaSafe()), &zeCommonTraverseMorphInstance2);

    zeSmartPointer<zeMorphSequence> sequence = make<zeMorphSequence>();
    sequence->setCoefficientCount(2);
    sequence->setKeyFrameCount(2);
    sequence->setTime(0, std::int64_t{0});
    sequence->setTime(1, std::int64_t{1} << 30);
    // Only key 1 of weight 0 is set, so that weight runs from 0 at time 0 to 1 at 2^30, while
    // weight 1 stays at 0.
    sequence->setKeyCoefficient(0, 1, 1.0f);
    sequence->setPlayMode(zeMorphSequence::CLAMP);

    zeSmartPointer<zeMorphInstance> instance = make<zeMorphInstance>();
    instance->setBase(makeBase());
    instance->setMorphSequence(sequence);
    const Core::zeObject* drawn = instance->getGeometryAttr(0);
    // 2^29 is halfway between the keys, so weight 0 becomes 0.5 and vertex 2 rises by 0.5 × 1.
    EXPECT_TRUE(drawsAt(instance, std::int64_t{1} << 29, drawn));
    expectNear(positionOf(*instance, 2), {2, 0.5f, 0});

    zeSmartPointer<zeMorphInstance2> device = make<zeMorphInstance2>();
    device->getCoefficient()->setCount(2);
    device->setMorphSequence(sequence);
    zeSmartPointer<Attrs::zeGeometryAttr> triangle = makeTriangles(1);
    device->addGeometryAttr(triangle);
    // 2^31 is twice the last key time; CLAMP holds the last value there, so weight 0 is exactly 1
    // and is the only one that counts.
    EXPECT_TRUE(drawsAt(device, std::int64_t{1} << 31, triangle));
    ASSERT_EQ(device->getNonNullCoefficientIndex()->getCount(), 1);
    EXPECT_EQ(device->getCoefficient()->get(0), 1.0f);

    // Invisible instances are neither updated nor drawn.
    instance->setFlags(zeNode::IS_INVISIBLE, true);
    EXPECT_FALSE(drawsAt(instance, std::int64_t{1} << 31, drawn));
    // Had the invisible instance been updated at 2^31, weight 0 would be 1 and vertex 2 would be
    // at y = 1; it keeps the 0.5 from the frame before.
    expectNear(positionOf(*instance, 2), {2, 0.5f, 0});
}

} // namespace zeMorphInstanceTest
