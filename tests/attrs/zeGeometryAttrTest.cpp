/*
 * Checks geometry attributes: how many elements their primitives take, whether these fit the
 * arrays, and what bounds and transforms do with the vertices. Consistency is tested both in
 * memory and after a round trip through a file. Reading repairs the arrays first and then judges
 * the primitives against what is left, dropping them with a warning if they do not fit. The
 * streamed variant and the patches follow the same rule with their own counts.
 */
#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/attrs/zeGeometryAttr2.h>
#include <zesg/platform/attrs/zePatchAttr.h>
#include <zesg/platform/core/zeTDataList.h>
#include "tests/gfx/zeGfxTestSupport.h"
#include "tests/support/zeWarningCollector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace Qel;
using namespace Qel::Attrs;
using Gfx::zeVertexFormat;
using Math::zeVec3f;

namespace {

// A strip of `count` vertices at (i, i², 0), 16-bit indices 0..count-1 reversed.
zeSmartPointer<zeGeometryAttr> makeIndexedGeometry(std::int32_t count)
{
    zeSmartPointer<zeGeometryAttr> geometry = zeGeometryAttr::_instantiateRef();
    EXPECT_TRUE(geometry->configureVertexArray(zeVertexFormat::kPositions | zeVertexFormat::kNormals, count, 0));
    EXPECT_TRUE(geometry->configureIndexArray(count, 0, Gfx::ZE_GFX_INDEX_16));
    for (std::int32_t i = 0; i < count; ++i)
    {
        const auto f = static_cast<float>(i);
        geometry->setPosition(i, {f, f * f, 0});
        geometry->setNormal(i, {0, 0, 1});
        // Reversed indices differ from the vertex numbers, so code that confuses an index position
        // with a vertex is caught. For 6 vertices they run 5, 4, 3, 2, 1, 0.
        geometry->getIndexArray()->setIndex(i, static_cast<std::uint32_t>(count - 1 - i));
    }
    EXPECT_TRUE(geometry->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS, 1, 0));
    geometry->setPrimitiveLength(0, static_cast<std::uint32_t>(count));
    return geometry;
}

TEST(zeGeometryAttrTest, PrimitivesCountTheElementsTheyTake)
{
    zeSmartPointer<zeGeometryAttr> geometry = zeGeometryAttr::_instantiateRef();
    struct Case
    {
        Gfx::ZE_GFX_DRAW type;
        std::uint32_t count;
        std::uint64_t elements;
    };
    // Lists take a fixed number of elements per primitive: 5 points take 5, 5 lines take 10 and 5
    // triangles take 15.
    const Case lists[] = {
        {Gfx::ZE_GFX_DRAW_POINTS, 5, 5}, {Gfx::ZE_GFX_DRAW_LINES, 5, 10}, {Gfx::ZE_GFX_DRAW_TRIANGLES, 5, 15}};
    for (const Case& c : lists)
    {
        ASSERT_TRUE(geometry->configurePrimitives(c.type, c.count, 0));
        EXPECT_EQ(geometry->getElementCount(), c.elements);
    }
    for (Gfx::ZE_GFX_DRAW type :
         {Gfx::ZE_GFX_DRAW_LINE_STRIPS, Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS, Gfx::ZE_GFX_DRAW_TRIANGLE_FANS})
    {
        // Strips and fans have a length each, and configuring makes room for these, so it comes
        // before setting them. Lengths 4 and 3 add up to 7 elements; the first index, 1, does not
        // change that sum.
        ASSERT_TRUE(geometry->configurePrimitives(type, 2, 1));
        ASSERT_EQ(geometry->getPrimitiveLengths()->getCount(), 2);
        geometry->setPrimitiveLength(0, 4);
        geometry->setPrimitiveLength(1, 3);
        EXPECT_EQ(geometry->getElementCount(), 7u);
        EXPECT_EQ(geometry->getFirstIndex(), 1u);
    }
    // A refused type leaves the earlier setup in place, so the type is still the fan from the last
    // loop pass. There are also still two lengths, which is why position 2 cannot be set and
    // position 5 reads as 0.
    EXPECT_FALSE(geometry->configurePrimitives(static_cast<Gfx::ZE_GFX_DRAW>(6), 1, 0));
    EXPECT_EQ(geometry->getPrimitiveType(), Gfx::ZE_GFX_DRAW_TRIANGLE_FANS);
    EXPECT_EQ(geometry->getPrimitiveLength(5), 0u);
    EXPECT_FALSE(geometry->setPrimitiveLength(2, 1));
}

TEST(zeGeometryAttrTest, ConsistencyChecksEveryVertexThePrimitivesName)
{
    struct Case
    {
        const char* what;
        std::function<void(zeGeometryAttr&)> change;
        // The expected answer in memory; it also decides whether the primitives survive the file.
        bool consistent;
        // Set where an index value itself is bad. Such an index array is dropped on reading, while
        // primitives that merely ask for too much leave it alone.
        bool dropsIndices = false;
        // A type outside the enumeration is refused by the file layer before any class sees it.
        bool storable = true;
    };
    const Case cases[] = {
        {"as built", [](zeGeometryAttr&) {}, true},
        {"an index past the vertices", [](zeGeometryAttr& g) { g.getIndexArray()->setIndex(2, 6); }, false, true},
        {"an unused index past the vertices",
         [](zeGeometryAttr& g) {
             // The strip is shortened to 5, so position 5 is never drawn. Its value 9 still makes
             // the geometry inconsistent, because the whole index array is checked and not just
             // the part in use.
             g.getIndexArray()->setIndex(5, 9);
             g.setPrimitiveLength(0, 5);
         },
         false, true},
        {"a strip longer than the indices", [](zeGeometryAttr& g) { g.setPrimitiveLength(0, 7); }, false},
        {"a first index past the end",
         [](zeGeometryAttr& g) { g.configurePrimitives(Gfx::ZE_GFX_DRAW_POINTS, 1, 6); }, false},
        {"more strips than lengths", [](zeGeometryAttr& g) { g._primitiveCount = 2; }, false},
        {"an unknown type", [](zeGeometryAttr& g) { g._primitiveType = static_cast<Gfx::ZE_GFX_DRAW>(9); }, false, false, false},
        {"no primitives",
         [](zeGeometryAttr& g) {
             // With no primitives there is nothing to draw, so even an unknown type counts as
             // consistent. The file layer refuses that type all the same.
             g._primitiveCount = 0;
             g._primitiveType = static_cast<Gfx::ZE_GFX_DRAW>(9);
         },
         true, false, false},
        {"vertices without indices", [](zeGeometryAttr& g) { g.setIndexArray(nullptr); }, true},
        {"too few vertices without indices",
         [](zeGeometryAttr& g) {
             g.setIndexArray(nullptr);
             // Without indices the elements are the vertices themselves: 3 triangles need 9, and
             // only 6 exist.
             g.configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, 3, 0);
         },
         false},
    };
    for (const Case& c : cases)
    {
        // Each case changes a fresh geometry, so no change carries over into the next one.
        zeSmartPointer<zeGeometryAttr> geometry = makeIndexedGeometry(6);
        c.change(*geometry);
        EXPECT_EQ(geometry->isConsistent(), c.consistent) << c.what;

        // Read from a file, inconsistent geometry draws nothing.
        Qel::Test::zeWarningCollector warnings;
        if (!c.storable)
        {
            // An empty result is how the writer reports that it refused the object.
            EXPECT_TRUE(Qel::Test::writeSceneFile(geometry.get()).empty()) << c.what;
            continue;
        }
        zeSmartPointer<zeGeometryAttr> read = Qel::Test::roundTrip(geometry.get());
        ASSERT_TRUE(read) << c.what;
        EXPECT_TRUE(read->isConsistent()) << c.what;
        EXPECT_EQ(read->getPrimitiveCount(), c.consistent ? geometry->getPrimitiveCount() : 0u) << c.what;
        EXPECT_EQ(read->getIndexArray() != nullptr, geometry->getIndexArray() != nullptr && !c.dropsIndices) << c.what;
        // Inconsistent geometry gives exactly one warning, however much was dropped, and
        // consistent geometry gives none.
        EXPECT_EQ(warnings.warnings.size(), c.consistent ? 0u : 1u) << c.what;
    }
}

TEST(zeGeometryAttrTest, FileReadChecksTheArraysBeforeThePrimitives)
{
    zeSmartPointer<zeGeometryAttr> geometry = makeIndexedGeometry(6);
    // The stored counts claim more than the stored bytes hold.
    geometry->getIndexArray()->_indexCount = 600;
    // Writing the field directly leaves the stored data at six vertices, which the normal
    // configuration call would have resized.
    geometry->getVertexArray()->_vertexCount = 600;
    geometry->setPrimitiveLength(0, 600);
    Qel::Test::zeWarningCollector warnings;
    zeSmartPointer<zeGeometryAttr> read = Qel::Test::roundTrip(geometry.get());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getVertexCount(), 6);
    EXPECT_EQ(read->getIndexArray()->getIndexCount(), 6);
    // Both counts are first cut back to 6. The strip of 600 is then compared with these and
    // dropped; checked before the cut, it would have seemed to fit.
    EXPECT_EQ(read->getPrimitiveCount(), 0u);
    EXPECT_FALSE(warnings.warnings.empty());
    zeVec3f min, max;
    EXPECT_FALSE(read->getBound(min, max));
}

TEST(zeGeometryAttrTest, BoundCoversTheDrawnVerticesOnly)
{
    zeSmartPointer<zeGeometryAttr> geometry = makeIndexedGeometry(6);
    // Indices 5 4 3 2 1 0; from index position 2, three points: vertices 3, 2, 1.
    ASSERT_TRUE(geometry->configurePrimitives(Gfx::ZE_GFX_DRAW_POINTS, 3, 2));
    zeVec3f min, max;
    ASSERT_TRUE(geometry->getBound(min, max));
    // Vertices 1, 2 and 3 lie at (1, 1), (2, 4) and (3, 9), which gives these corners. Vertex 0 at
    // the origin and vertex 5 at (5, 25) are not drawn and must not widen the box.
    EXPECT_EQ(min, zeVec3f(1, 1, 0));
    EXPECT_EQ(max, zeVec3f(3, 9, 0));
    // With nothing drawn there is no box, and the call reports that by returning false.
    geometry->configurePrimitives(Gfx::ZE_GFX_DRAW_POINTS, 0, 0);
    EXPECT_FALSE(geometry->getBound(min, max));
}

TEST(zeGeometryAttrTest, TransformMovesPositionsAndTurnsNormalsAndTangents)
{
    zeSmartPointer<zeGeometryAttr> geometry = zeGeometryAttr::_instantiateRef();
    const zeVertexFormat frame =
        zeVertexFormat::kPositions | zeVertexFormat::kNormals | zeVertexFormat::kTangents | zeVertexFormat::kBinormals;
    ASSERT_TRUE(geometry->configureVertexArray(frame, 2, 0));
    geometry->setPosition(1, {1, 1, 0});
    geometry->setNormal(1, {1, 1, 0});
    zeSmartPointer<Math::zeVec3fList> tangents = Math::zeVec3fList::_instantiateRef();
    tangents->append({1, 0, 0});
    tangents->append({0, 1, 0});
    // The list has one entry more than there are vertices, and setting it still succeeds.
    tangents->append({0, 0, 1});
    ASSERT_TRUE(geometry->setTangents(tangents));
    ASSERT_TRUE(geometry->setBinormals(tangents));

    // Stretch x by 2, then move by (0, 0, 5).
    Math::zeMatrix44f m;
    m.makeScale({2, 1, 1});
    m.setTranslation({0, 0, 5});
    // Read before the transform, so that the comparison can show that changing vertices raises the
    // revision.
    const std::uint32_t revision = geometry->getVertexArray()->getRevision();
    ASSERT_TRUE(geometry->transform(m));
    EXPECT_GT(geometry->getVertexArray()->getRevision(), revision);
    Gfx::zeVertexArray& vertices = *geometry->getVertexArray();
    EXPECT_EQ(vertices.getPosition(1), zeVec3f(2, 1, 5));
    const zeVec3f normal = vertices.getNormal(1);
    // Normals turn with the inverse transpose, so x is divided by 2 where positions are
    // multiplied. (1, 1, 0) becomes (0.5, 1, 0), which at unit length is (1, 2, 0) / √5.
    EXPECT_NEAR(normal.x, 1 / std::sqrt(5.0f), 1e-6f);
    EXPECT_NEAR(normal.y, 2 / std::sqrt(5.0f), 1e-6f);
    // Tangents follow the surface as directions: (1, 0, 0) stretches to (2, 0, 0), returns to unit
    // length and ignores the translation.
    EXPECT_EQ(vertices.getTangent(0), zeVec3f(1, 0, 0));
    EXPECT_EQ(vertices.getBinormal(1), zeVec3f(0, 1, 0));

    zeSmartPointer<zeGeometryAttr> plain = zeGeometryAttr::_instantiateRef();
    // There are no vertices to change yet, so both calls fail. Tangents fail again below, where
    // the vertex format holds positions only.
    EXPECT_FALSE(plain->transform(m));
    EXPECT_FALSE(plain->setTangents(tangents));
    ASSERT_TRUE(plain->configureVertexArray(zeVertexFormat::kPositions, 1, 0));
    EXPECT_FALSE(plain->setTangents(tangents));
}

TEST(zeGeometryAttrTest, StreamedGeometryIsCheckedAgainstItsStreams)
{
    zeSmartPointer<zeGeometryAttr2> geometry = zeGeometryAttr2::_instantiateRef();
    ASSERT_TRUE(geometry->configureVertexArray(4, 0));
    geometry->getVertexArray()->createVertexData(Gfx::ZE_GFX_COMPONENT_POSITION, 0);
    // Two lines take four elements, exactly the four vertices there are.
    ASSERT_TRUE(geometry->configurePrimitives(Gfx::ZE_GFX_DRAW_LINES, 2, 0));
    EXPECT_TRUE(geometry->isConsistent());
    EXPECT_NE(geometry->findVertexData(Gfx::ZE_GFX_COMPONENT_POSITION, 0), nullptr);

    // A stream that lost a vertex in the file takes the vertex count down with it.
    geometry->findVertexData(Gfx::ZE_GFX_COMPONENT_POSITION, 0)->setVertexCount(3);
    Qel::Test::zeWarningCollector warnings;
    zeSmartPointer<zeGeometryAttr2> read = Qel::Test::roundTrip(geometry.get());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getVertexCount(), 3);
    // The two lines still need four vertices, but only three remain, so they are dropped.
    EXPECT_EQ(read->getPrimitiveCount(), 0u);
}

TEST(zePatchAttrTest, PatchesMustFitTheirControlPoints)
{
    zeSmartPointer<zePatchAttr> patches = zePatchAttr::_instantiateRef();
    zeSmartPointer<Gfx::zeVertexArray> points = Gfx::zeVertexArray::_instantiateRef();
    ASSERT_TRUE(points->configure(zeVertexFormat::kPositions, 20, 0));
    patches->setVertexArray(points);
    // A rectangle of degree 3 has (3 + 1) squared = 16 control points, a triangle 4 * 5 / 2 = 10.
    EXPECT_EQ(zePatchAttr::getControlPointsPerPatch(zePatchAttr::kRectangle, 3), 16);
    EXPECT_EQ(zePatchAttr::getControlPointsPerPatch(zePatchAttr::kTriangle, 3), 10);
    // Two rectangles need 32 points and do not fit into 20, while two triangles use all 20.
    EXPECT_FALSE(patches->configurePatches(zePatchAttr::kRectangle, 3, 2));
    EXPECT_TRUE(patches->configurePatches(zePatchAttr::kTriangle, 3, 2));
    EXPECT_FALSE(patches->configurePatches(zePatchAttr::kTriangle, 16, 1));

    // The fields are set directly because the configuration call refuses patches that do not fit.
    patches->_patchCount = 5;
    patches->_degree = 40;
    patches->_segments = 0;
    Qel::Test::zeWarningCollector warnings;
    zeSmartPointer<zePatchAttr> read = Qel::Test::roundTrip(patches.get());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getDegree(), zePatchAttr::kMaxDegree);
    // The degree is limited first, and the patches are then measured against the points. Even at
    // degree 3, five triangles would need 50 of the 20 points, so none remain.
    EXPECT_EQ(read->getPatchCount(), 0);
    EXPECT_EQ(read->getSegments(), 1);
    // Several values were repaired, yet they share a single warning.
    EXPECT_EQ(warnings.warnings.size(), 1u);
}

} // namespace
