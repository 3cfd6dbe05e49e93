// Splitting large attributes, outline and crease edges, and tangent frames.

#include <zesg/sg/tools/zeVertexArrayHelper.h>

#include "tests/sg/tools/zeToolsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using Math::zeVec3f;
using Qel::Test::trianglePositions;
using Qel::Test::zeTriangle;

namespace zeVertexArrayHelperSplitTest {

/// A non-indexed attribute of `type` over `vertices` distinct positions (strips: one strip).
zeSmartPointer<Attrs::zeGeometryAttr> large(Gfx::ZE_GFX_DRAW type, std::int32_t vertices)
{
    zeSmartPointer<Attrs::zeGeometryAttr> attribute = Attrs::zeGeometryAttr::_instantiateRef();
    attribute->configureVertexArray(Gfx::zeVertexFormat::kPositions, vertices, 0);
    // The z is the vertex number, so no two vertices coincide, and a triangle's z values tell
    // which vertices it came from. A float holds these numbers exactly up to 2^24, far above the
    // 300,000 used here.
    for (std::int32_t v = 0; v < vertices; ++v)
        attribute->setPosition(v, zeVec3f(static_cast<float>(v % 2), static_cast<float>(v % 3), static_cast<float>(v)));
    // Zero stands for types without a fixed number of vertices per primitive, here strips. They
    // get one primitive, whose length has to be set separately below.
    const std::int32_t per = Attrs::zePrimitiveAttr::getVerticesPerPrimitive(type);
    // The division rounds down: 65,534 vertices make 21,844 triangles and leave two vertices that
    // no triangle uses.
    attribute->configurePrimitives(type, per > 0 ? static_cast<std::uint32_t>(vertices / per) : 1u, 0);
    if (per == 0)
        attribute->setPrimitiveLength(0, static_cast<std::uint32_t>(vertices));
    return attribute;
}

// Takes the list by value and sorts that copy. For attributes from large, z is the vertex number,
// so the three z values order the triangles fully.
std::vector<zeTriangle> sorted(std::vector<zeTriangle> triangles)
{
    std::sort(triangles.begin(), triangles.end(), [](const zeTriangle& a, const zeTriangle& b) {
        return std::tie(a[0].z, a[1].z, a[2].z) < std::tie(b[0].z, b[1].z, b[2].z);
    });
    return triangles;
}

// Gathers the triangles of all attributes into one list, so that a geometry compares equal before
// and after its attributes are cut up.
std::vector<zeTriangle> trianglesOfAll(const zeGeometry* geometry)
{
    std::vector<zeTriangle> all;
    for (std::int32_t i = 0; i < geometry->getGeometryAttrCount(); ++i)
        for (const zeTriangle& t : trianglePositions(Attrs::zeGeometryAttr::dynamicCast(geometry->getGeometryAttr(i))))
            all.push_back(t);
    return sorted(all);
}

TEST(zeVertexArrayHelperSplit, LargeAttributesSplitIntoPiecesOfThisSize)
{
    struct Case
    {
        Gfx::ZE_GFX_DRAW type;
        std::int32_t vertices;
        std::vector<std::int32_t> pieces; // vertices of each piece
    } cases[] = {
        {Gfx::ZE_GFX_DRAW_TRIANGLES, 300000, {60000, 60000, 60000, 60000, 60000}},
        {Gfx::ZE_GFX_DRAW_POINTS, 70000, {35000, 35000}},
        {Gfx::ZE_GFX_DRAW_TRIANGLES, 65534, {65534}},
        // The strip goes on in the second piece from the last two vertices of the first.
        {Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS, 70000, {35000, 35002}},
    };
    zeSmartPointer<zeVertexArrayHelper> helper = zeVertexArrayHelper::_instantiateRef();
    for (const Case& c : cases)
    {
        zeSmartPointer<Attrs::zeGeometryAttr> attribute = large(c.type, c.vertices);
        zeSmartPointer<zeGeometry> geometry = Qel::Test::geometryOf({attribute.get()});
        // Taken first, because split replaces the contents of the geometry it is given.
        const std::vector<zeTriangle> before = trianglesOfAll(geometry);
        ASSERT_TRUE(helper->split(geometry)) << c.vertices;
        std::vector<std::int32_t> pieces;
        for (std::int32_t i = 0; i < geometry->getGeometryAttrCount(); ++i)
        {
            auto* piece = Attrs::zeGeometryAttr::dynamicCast(geometry->getGeometryAttr(i));
            EXPECT_TRUE(piece->isConsistent());
            EXPECT_EQ(piece->getPrimitiveType(), c.type);
            pieces.push_back(piece->getVertexCount());
        }
        // Checks the order of the pieces as well as their sizes; the strip's longer piece has to
        // come second.
        EXPECT_EQ(pieces, c.pieces) << c.vertices;
        EXPECT_EQ(trianglesOfAll(geometry), before) << c.vertices;
    }
}

TEST(zeVertexArrayHelperSplit, IndexedPiecesHold16BitIndicesOfTheirOwnVertices)
{
    // 70,000 triangles over 1000 vertices: the pieces share vertices, each holds those it uses.
    zeSmartPointer<Gfx::zeVertexArray> vertices = Qel::Test::makeVertices(Gfx::zeVertexFormat::kPositions, 1000);
    for (std::int32_t v = 0; v < 1000; ++v)
        vertices->setPosition(v, zeVec3f(static_cast<float>(v), static_cast<float>(v * v % 7), 0));
    std::vector<std::uint32_t> indices;
    // The second corner lies 1 to 70 after the first and the third 500 after it, so the three
    // always differ and no triangle is degenerate. Triangle 1500, for example, gets 500, 502 and
    // 0.
    for (std::uint32_t t = 0; t < 70000; ++t)
        indices.insert(indices.end(), {t % 1000, (t + 1 + t / 1000) % 1000, (t + 500) % 1000});
    // The attribute is a temporary that ends with this statement; from then on only the reference
    // held by the geometry keeps it alive.
    zeSmartPointer<zeGeometry> geometry = Qel::Test::geometryOf({Qel::Test::makeIndexed(vertices, indices).get()});
    const std::vector<zeTriangle> before = trianglesOfAll(geometry);
    zeSmartPointer<zeVertexArrayHelper> helper = zeVertexArrayHelper::_instantiateRef();
    ASSERT_TRUE(helper->split(geometry));
    // The number of indices forces the split, not the 1000 vertices: 210,000 indices are more than
    // three pieces of 65,534 can hold, so four are needed.
    ASSERT_EQ(geometry->getGeometryAttrCount(), 4);
    for (std::int32_t i = 0; i < geometry->getGeometryAttrCount(); ++i)
    {
        auto* piece = Attrs::zeGeometryAttr::dynamicCast(geometry->getGeometryAttr(i));
        EXPECT_TRUE(piece->isConsistent());
        EXPECT_EQ(piece->getIndexArray()->getWidth(), Gfx::ZE_GFX_INDEX_16);
        EXPECT_LE(piece->getIndexArray()->getIndexCount(), 65534);
    }
    EXPECT_EQ(trianglesOfAll(geometry), before);
}

// At 0 degrees the quad is flat and both normals point to +z; at 90 degrees the second normal
// points to +y. The second triangle runs the shared edge as 1-0, against the 0-1 of the first, so
// both face the same side.
zeSmartPointer<Attrs::zeGeometryAttr> quadFoldedBy(float degrees)
{
    // Two triangles sharing the edge 0-1 along x; the second turns about it.
    const float a = degrees * 3.14159265f / 180.0f;
    zeSmartPointer<Gfx::zeVertexArray> vertices = Qel::Test::makeVertices(Gfx::zeVertexFormat::kPositions, 4);
    vertices->setPosition(0, {0, 0, 0});
    vertices->setPosition(1, {1, 0, 0});
    vertices->setPosition(2, {0.5f, 1, 0});
    vertices->setPosition(3, {0.5f, -std::cos(a), std::sin(a)});
    return Qel::Test::makeIndexed(vertices, {0, 1, 2, 1, 0, 3});
}

TEST(zeVertexArrayHelperSplit, EdgesAreTheBoundaryAndTheCreases)
{
    zeSmartPointer<zeVertexArrayHelper> helper = zeVertexArrayHelper::_instantiateRef();
    // Counts vertices, two for each line. A null result means that no edge was found and counts as
    // 0.
    const auto lines = [&](const Attrs::zeGeometryAttr* a, float angle) {
        zeSmartPointer<Attrs::zeGeometryAttr> edges = helper->extractEdges(a, 0.0f, angle);
        return edges != nullptr ? edges->getVertexCount() : 0;
    };
    // A closed cube of shared corners has no boundary.
    zeSmartPointer<Gfx::zeVertexArray> corners = Qel::Test::makeVertices(Gfx::zeVertexFormat::kPositions, 8);
    // The bits of v are the coordinates, so corner 6 (binary 110) is (0,1,1).
    for (std::int32_t v = 0; v < 8; ++v)
        corners->setPosition(v, zeVec3f(static_cast<float>(v & 1), static_cast<float>(v >> 1 & 1), static_cast<float>(v >> 2)));
    zeSmartPointer<Attrs::zeGeometryAttr> cube = Qel::Test::makeIndexed(
        corners, {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4, 2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5});
    // A negative angle turns the crease search off and leaves only boundary edges. A closed cube
    // has none, and the result is then null, not an empty attribute.
    EXPECT_EQ(helper->extractEdges(cube, 0, -1), nullptr);
    // The diagonals that cut the faces into triangles are shared edges too, but lie between
    // triangles at 0 degrees, below the limit of 30, and are left out.
    EXPECT_EQ(lines(cube, 30), 24 * 2); // its 12 edges, each once per face
    // Flat, the quad shows its 4 outer edges, 8 vertices. Folded by 90 degrees, the shared edge is
    // added once for each of its two triangles, which makes 6 lines and 12 vertices. With creases
    // off it is 8 again.
    EXPECT_EQ(lines(quadFoldedBy(0), 10), 8);
    EXPECT_EQ(lines(quadFoldedBy(90), 10), 12);
    EXPECT_EQ(lines(quadFoldedBy(90), -1), 8);

    // One triangle, not indexed (welded on the way), with normals: its three edges, offset.
    zeSmartPointer<Attrs::zeGeometryAttr> box = Qel::Test::makeIndexedBox();
    // With the count cut to 1 only the first triangle is left, so none of its edges has a
    // neighbour and all three are boundary.
    box->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, 1, 0);
    ASSERT_TRUE(helper->deindex(box.get()));
    zeSmartPointer<Attrs::zeGeometryAttr> edges = helper->extractEdges(box, 0.5f, -1);
    ASSERT_NE(edges, nullptr);
    EXPECT_EQ(edges->getPrimitiveType(), Gfx::ZE_GFX_DRAW_LINES);
    EXPECT_EQ(edges->getPrimitiveCount(), 3u);
    EXPECT_EQ(edges->getVertexArray()->getColor(0), 0xFF000000u);
    EXPECT_FLOAT_EQ(edges->getVertexArray()->getPosition(0).x, 1.0f); // +x face moved out by 0.5
    // The welding was done on other data: the attribute passed in still has no indices.
    EXPECT_EQ(box->getIndexArray(), nullptr);
}

void expectFramesFollowU(Attrs::zeGeometryAttr* mesh, float tolerance)
{
    zeSmartPointer<zeVertexArrayHelper> helper = zeVertexArrayHelper::_instantiateRef();
    // A failed ASSERT leaves only this function, and the calling test goes on. ASSERT also
    // requires the function to return void.
    ASSERT_TRUE(helper->generateTangentsAndBinormals(mesh, 0));
    // Fetched after the call, which adds tangents and binormals to the vertex format.
    const Gfx::zeVertexArray* vertices = mesh->getVertexArray();
    // Along each triangle's u, from the positions and texture coordinates of its corners.
    for (std::int32_t i = 0; i + 2 < mesh->getIndexArray()->getIndexCount(); i += 3)
    {
        const auto v = [&](std::int32_t k) { return static_cast<std::int32_t>(mesh->getIndexArray()->getIndex(i + k)); };
        const zeVec3f p0 = vertices->getPosition(v(0));
        const Math::zeVec2f t0 = vertices->getTextureCoord(v(0), 0);
        const zeVec3f d1 = vertices->getPosition(v(1)) - p0, d2 = vertices->getPosition(v(2)) - p0;
        const Math::zeVec2f t1 = vertices->getTextureCoord(v(1), 0) - t0, t2 = vertices->getTextureCoord(v(2), 0) - t0;
        // Solves d1 = T * t1.x + B * t1.y and d2 = T * t2.x + B * t2.y for T, the direction in
        // which u grows. With t1 = (1,0) and t2 = (0,1) the divisor is 1 and T is d1. The triangle
        // needs some texture area, or the divisor is 0.
        zeVec3f alongU = (d1 * t2.y - d2 * t1.y) * (1.0f / (t1.x * t2.y - t1.y * t2.x));
        alongU.normalize();
        for (std::int32_t k = 0; k < 3; ++k)
        {
            const zeVec3f tangent = vertices->getTangent(v(k));
            const zeVec3f normal = vertices->getNormal(v(k));
            EXPECT_NEAR(tangent.length(), 1.0f, 1e-5f);
            EXPECT_NEAR(tangent.dot(normal), 0.0f, 1e-5f);
            EXPECT_NEAR(vertices->getBinormal(v(k)).dot(normal), 0.0f, 1e-5f);
            // The dot product of two unit vectors is the cosine of the angle between them. A
            // tolerance of 0.05 allows about 18 degrees, 1e-5 about a quarter of a degree.
            EXPECT_GT(tangent.dot(alongU), 1.0f - tolerance) << i;
        }
    }
}

TEST(zeVertexArrayHelperSplit, TangentsFollowTheTextureAcrossTheNormals)
{
    // Each face is flat with u running straight along it, so tangent and triangle must agree
    // almost exactly.
    expectFramesFollowU(Qel::Test::makeIndexedBox(), 1e-5f);
    // Around a sphere u runs along the parallels; the triangles' own u leans a little.
    expectFramesFollowU(Qel::Test::makeSphere(16, 24), 0.05f);
}

TEST(zeVertexArrayHelperSplit, TangentsNeedNormalsButTheFormatGainsTheFrameAnyway)
{
    zeSmartPointer<Attrs::zeGeometryAttr> strips = Qel::Test::makeStrips({4});
    zeSmartPointer<zeVertexArrayHelper> helper = zeVertexArrayHelper::_instantiateRef();
    // A false result does not mean an untouched attribute: the strips have no normals, yet they
    // come back with an index array and a wider format. The triangles they draw stay the same two.
    EXPECT_FALSE(helper->generateTangentsAndBinormals(strips, 0));
    EXPECT_NE(strips->getIndexArray(), nullptr);
    EXPECT_TRUE(strips->getVertexFormat().hasTangents());
    EXPECT_TRUE(strips->getVertexFormat().hasBinormals());
    EXPECT_EQ(trianglePositions(strips).size(), 2u);
    // An index past the vertices.
    zeSmartPointer<Attrs::zeGeometryAttr> box = Qel::Test::makeIndexedBox();
    // Only 24 vertices exist, so 99 lies outside. This mesh does have normals, so it is the index
    // that makes the call fail.
    box->getIndexArray()->setIndex(0, 99);
    EXPECT_FALSE(helper->generateTangentsAndBinormals(box, 0));
}

} // namespace zeVertexArrayHelperSplitTest

namespace zeVertexArrayHelperSplitTest {

TEST(zeVertexArrayHelperSplit, NaNPositionsAndTrianglesOfNoAreaGiveUnitFramesAndEdges)
{
    // Triangle 0 has a NaN corner, triangle 1 no area (its corners on a line), triangle 2 no
    // texture area.
    zeSmartPointer<Gfx::zeVertexArray> vertices = Qel::Test::makeVertices(Qel::Test::kPositionsNormalsTexture, 9);
    const zeVec3f positions[9] = {{0, 0, 0}, {NAN, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {2, 0, 1},
                                  {0, 0, 2}, {1, 0, 2}, {0, 1, 2}};
    for (std::int32_t v = 0; v < 9; ++v)
    {
        vertices->setPosition(v, positions[v]);
        // Normals are needed for the call to succeed at all; here they leave the odd triangles as
        // the only difficulty.
        vertices->setNormal(v, {0, 0, 1});
        // In triangles 0 and 1 the corners get (0,0), (1,0) and (0,1). From vertex 6 on both
        // conditions fail, so triangle 2 has (0,0) at all its corners.
        vertices->setTextureCoord(v, 0, Math::zeVec2f(static_cast<float>(v % 3 == 1 && v < 6), static_cast<float>(v % 3 == 2 && v < 6)));
    }
    zeSmartPointer<Attrs::zeGeometryAttr> mesh = Qel::Test::makeIndexed(vertices, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    zeSmartPointer<zeVertexArrayHelper> helper = zeVertexArrayHelper::_instantiateRef();
    ASSERT_TRUE(helper->generateTangentsAndBinormals(mesh, 0));
    for (std::int32_t v = 0; v < 9; ++v)
    {
        // A plain normalisation would give NaN or zero-length vectors for such triangles, and
        // neither passes as length 1.
        EXPECT_NEAR(mesh->getVertexArray()->getTangent(v).length(), 1.0f, 1e-5f) << v;
        EXPECT_NEAR(mesh->getVertexArray()->getBinormal(v).length(), 1.0f, 1e-5f) << v;
    }
    zeSmartPointer<Attrs::zeGeometryAttr> edges = helper->extractEdges(mesh, 0, 20);
    ASSERT_NE(edges, nullptr);
    // The three triangles share no corner, so all 3 * 3 edges are boundary, and the crease angle
    // of 20 adds nothing.
    EXPECT_EQ(edges->getPrimitiveCount(), 9u);
    zeSmartPointer<Attrs::zeGeometryAttr> strips;
    ASSERT_TRUE(helper->strip(mesh, strips));
    // Compared by index, since a triangle with a NaN position would not even equal itself. The
    // triangle without area must be kept as well.
    EXPECT_EQ(Qel::Test::sortedTriangleIndices(strips), Qel::Test::sortedTriangleIndices(mesh));
}

} // namespace zeVertexArrayHelperSplitTest
