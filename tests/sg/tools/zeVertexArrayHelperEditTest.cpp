// Degenerate triangles, compacting, normals, formats and editing triangle lists and strips.

#include <zesg/sg/tools/zeVertexArrayHelper.h>

#include "tests/sg/tools/zeToolsTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using Math::zeVec3f;
using Qel::Test::trianglePositions;
using Qel::Test::zeTriangle;

namespace zeVertexArrayHelperEditTest {

/// A non-indexed triangle list of `count` triangles over distinct positions.
zeSmartPointer<Attrs::zeGeometryAttr> triangleList(std::int32_t count, Gfx::zeVertexFormat format = Qel::Test::kPositionsAndTexture)
{
    // A count of 0 gives an attribute with no vertices and no triangles, which the editing test
    // uses as an empty target to copy into.
    zeSmartPointer<Attrs::zeGeometryAttr> list = Attrs::zeGeometryAttr::_instantiateRef();
    list->configureVertexArray(format, 3 * count, 0);
    // Triangle k gets the corners (0,0,k), (1,0,k), (0,1,k), so it faces +z and its z tells which
    // triangle it is. Vertex 4, for instance, has 4 % 3 == 1 and 4 / 3 == 1 and lands on (1,0,1).
    for (std::int32_t v = 0; v < 3 * count; ++v)
        list->setPosition(v, zeVec3f(static_cast<float>(v % 3 == 1), static_cast<float>(v % 3 == 2), static_cast<float>(v / 3)));
    list->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, static_cast<std::uint32_t>(count), 0);
    return list;
}

// The values are triangle numbers for copyTriangles and deleteTriangles, kept in the order given.
zeSmartPointer<Core::zeUnsignedIntList> listOf(std::initializer_list<std::uint32_t> values)
{
    zeSmartPointer<Core::zeUnsignedIntList> list = Core::zeUnsignedIntList::_instantiateRef();
    for (std::uint32_t value : values)
        list->append(value);
    return list;
}

TEST(zeVertexArrayHelperEdit, RemoveDegenerateDropsTrianglesAndTheVerticesOnlyTheyUsed)
{
    zeSmartPointer<Gfx::zeVertexArray> vertices = Qel::Test::makeVertices(Gfx::zeVertexFormat::kPositions, 6);
    // The points lie on a parabola, so no three of them are in line and no two coincide. A
    // triangle can then be degenerate only by repeating an index.
    for (std::int32_t v = 0; v < 6; ++v)
        vertices->setPosition(v, zeVec3f(static_cast<float>(v), static_cast<float>(v * v), 0));
    // Vertex 1 is used only by the degenerate triangle, vertex 5 by none.
    zeSmartPointer<Attrs::zeGeometryAttr> mesh = Qel::Test::makeIndexed(vertices, {0, 2, 3, 1, 1, 4, 3, 2, 4});
    // trianglePositions already leaves out the triangle 1, 1, 4, so this list taken before the
    // call is exactly what must remain after it.
    const std::vector<zeTriangle> kept = trianglePositions(mesh);
    zeSmartPointer<zeVertexArrayHelper> helper = zeVertexArrayHelper::_instantiateRef();
    ASSERT_TRUE(helper->removeDegenerate(mesh.get()));
    EXPECT_EQ(mesh->getPrimitiveCount(), 2u);
    EXPECT_EQ(mesh->getVertexCount(), 4);
    // Source vertices 0, 2, 3, 4 survive in their old order and become 0, 1, 2, 3. The last
    // triangle 3, 2, 4 therefore reads 2, 1, 3.
    EXPECT_EQ(Qel::Test::indicesOf(mesh->getIndexArray()), (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(trianglePositions(mesh), kept);

    // With a first index other than 0 nothing changes.
    zeSmartPointer<Attrs::zeGeometryAttr> offset = Qel::Test::makeIndexed(vertices, {0, 0, 1, 0, 1, 2});
    // One triangle starting at index 3 draws 0, 1, 2 and skips the degenerate 0, 0, 1 in front of
    // it. The index count of 6 below shows that the skipped indices stay too.
    offset->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, 1, 3);
    EXPECT_FALSE(helper->removeDegenerate(offset.get()));
    EXPECT_EQ(offset->getIndexArray()->getIndexCount(), 6);
}

TEST(zeVertexArrayHelperEdit, CompactMergesTriangleListsOfOneFormatAndKeepsTheRest)
{
    zeSmartPointer<Attrs::zeGeometryAttr> a = triangleList(1);
    zeSmartPointer<Attrs::zeGeometryAttr> indexed = Qel::Test::makeIndexedBox();
    zeSmartPointer<Attrs::zeGeometryAttr> b = triangleList(2);
    zeSmartPointer<Attrs::zeGeometryAttr> other = triangleList(1, Gfx::zeVertexFormat::kPositions);
    // The expected list is taken before the call, because a itself grows to hold the merged
    // triangles. Triangle 0 of b has the same positions as the one of a, so the list has a
    // duplicate that merging must not drop.
    std::vector<zeTriangle> merged = trianglePositions(a);
    for (const zeTriangle& t : trianglePositions(b))
        merged.push_back(t);
    zeSmartPointer<zeGeometry> geometry = Qel::Test::geometryOf({a.get(), indexed.get(), b.get(), other.get()});
    zeSmartPointer<zeVertexArrayHelper> helper = zeVertexArrayHelper::_instantiateRef();
    ASSERT_TRUE(helper->compactGeometryAttr(geometry));
    ASSERT_EQ(geometry->getGeometryAttrCount(), 3);
    // The comparison is by object: a survives with the merged contents but now stands behind the
    // indexed box, and b is gone. The box stays apart because it has indices, other because it has
    // no texture set.
    EXPECT_EQ(geometry->getGeometryAttr(0), indexed.get());
    EXPECT_EQ(geometry->getGeometryAttr(1), a.get());
    EXPECT_EQ(geometry->getGeometryAttr(2), other.get());
    EXPECT_EQ(trianglePositions(a), merged);
}

TEST(zeVertexArrayHelperEdit, NormalsAndFormats)
{
    zeSmartPointer<zeVertexArrayHelper> helper = zeVertexArrayHelper::_instantiateRef();
    // Flat normals of a list without them, and only de-indexing for one with them.
    zeSmartPointer<Attrs::zeGeometryAttr> list = triangleList(1);
    ASSERT_TRUE(helper->createNormals(list.get()));
    // The corners are (0,0,0), (1,0,0), (0,1,0); the cross product of the two edges from the first
    // corner points along +z.
    EXPECT_EQ(list->getVertexArray()->getNormal(2), zeVec3f(0, 0, 1));
    EXPECT_EQ(list->getVertexArray()->getTextureCoord(0, 0), Math::zeVec2f(0, 0));
    zeSmartPointer<Attrs::zeGeometryAttr> box = Qel::Test::makeIndexedBox();
    ASSERT_TRUE(helper->createNormals(box.get()));
    // The box has normals already, so the call still returns true, and the lost index array is the
    // visible change.
    EXPECT_EQ(box->getIndexArray(), nullptr);
    EXPECT_EQ(box->getVertexFormat(), Gfx::zeVertexFormat(Qel::Test::kPositionsNormalsTexture));

    // Colours and a second texture set in, normals masked out; positions and set 0 stay.
    const std::vector<zeTriangle> before = trianglePositions(box);
    // The box has one texture set and this asks for two. The result must have 2 sets, the larger
    // count, not the sum or a bitwise mix of 1 and 2, which would both be 3.
    const Gfx::zeVertexFormat include = Gfx::zeVertexFormat(Gfx::zeVertexFormat::kColors).withTextureCoordSetCount(2);
    const Gfx::zeVertexFormat mask = Gfx::zeVertexFormat(~Gfx::zeVertexFormat::kNormals);
    // Read before forceFormat rewrites the vertices. The box is de-indexed by now, so vertex 5 is
    // the last corner of its second triangle.
    const Math::zeVec2f uv = box->getVertexArray()->getTextureCoord(5, 0);
    ASSERT_TRUE(helper->forceFormat(box.get(), include, mask));
    const Gfx::zeVertexFormat format = box->getVertexFormat();
    EXPECT_FALSE(format.hasNormals());
    EXPECT_TRUE(format.hasColors());
    EXPECT_EQ(format.getTextureCoordSetCount(), 2);
    EXPECT_EQ(trianglePositions(box), before);
    EXPECT_EQ(box->getVertexArray()->getTextureCoord(5, 0), uv);
}

TEST(zeVertexArrayHelperEdit, EditingTriangleLists)
{
    zeSmartPointer<zeVertexArrayHelper> helper = zeVertexArrayHelper::_instantiateRef();
    zeSmartPointer<Attrs::zeGeometryAttr> source = triangleList(4);
    const std::vector<zeTriangle> all = trianglePositions(source);
    zeSmartPointer<Attrs::zeGeometryAttr> target = triangleList(0);
    // Triangles 1 and 3 are picked by number and land in the target in that order. The source must
    // come out unchanged, since the deletion below still counts on its four triangles.
    ASSERT_TRUE(helper->copyTriangles(source, target, listOf({1, 3})));
    EXPECT_EQ(trianglePositions(target), (std::vector<zeTriangle>{all[1], all[3]}));
    // Both numbers refer to the list as it was before the call. If triangle 0 went first and 2
    // were then counted anew, the original triangle 3 would go instead of 2.
    ASSERT_TRUE(helper->deleteTriangles(source, listOf({0, 2})));
    EXPECT_EQ(trianglePositions(source), (std::vector<zeTriangle>{all[1], all[3]}));
    // Two triangles were left, and two more make 4 with 3 * 4 = 12 vertices. The new corners'
    // positions are not checked.
    ASSERT_TRUE(helper->appendTriangle(source, 2));
    EXPECT_EQ(source->getPrimitiveCount(), 4u);
    EXPECT_EQ(source->getVertexCount(), 12);
    // The source has triangles 0 to 3, so 7 is out of range and the call fails. On the next line a
    // list with an index array is refused.
    EXPECT_FALSE(helper->copyTriangles(source, target, listOf({7})));
    EXPECT_FALSE(helper->splitTriangle(Qel::Test::makeIndexedBox(), 0, 0.5f, 0.5f, 0.5f));
}

TEST(zeVertexArrayHelperEdit, SplittingATriangleGivesFourInOrder)
{
    zeSmartPointer<Attrs::zeGeometryAttr> one = triangleList(1);
    zeSmartPointer<zeVertexArrayHelper> helper = zeVertexArrayHelper::_instantiateRef();
    // The three fractions place a point on the edges pq, qr and rp, each measured from the edge's
    // first corner. The last one shows the direction: 0.25 of the way from r (0,1,0) to p (0,0,0)
    // is (0,0.75,0).
    ASSERT_TRUE(helper->splitTriangle(one, 0, 0.5f, 0.5f, 0.25f));
    ASSERT_EQ(one->getPrimitiveCount(), 4u);
    const zeVec3f p(0, 0, 0), q(1, 0, 0), r(0, 1, 0);
    const zeVec3f pq(0.5f, 0, 0), qr(0.5f, 0.5f, 0), rp(0, 0.75f, 0);
    // The middle triangle comes first, in place of the original, then the corner triangles at q, r
    // and p. Each runs the same way round as p, q, r, so all four keep the facing.
    const std::vector<zeVec3f> expected = {pq, qr, rp, pq, q, qr, qr, r, rp, rp, p, pq};
    for (std::int32_t v = 0; v < 12; ++v)
        EXPECT_EQ(one->getVertexArray()->getPosition(v), expected[static_cast<std::size_t>(v)]) << v;
}

TEST(zeVertexArrayHelperEdit, StitchedStripsKeepEveryTriangleWithItsFacing)
{
    // Even, odd, odd: 4 forwards, 3 forwards, 5 backwards; two bridging vertices between each.
    zeSmartPointer<Attrs::zeGeometryAttr> strips = Qel::Test::makeStrips({4, 3, 5});
    zeSmartPointer<zeVertexArrayHelper> helper = zeVertexArrayHelper::_instantiateRef();
    zeSmartPointer<Attrs::zeGeometryAttr> stitched;
    ASSERT_TRUE(helper->stitchStrips(strips, stitched));
    ASSERT_EQ(stitched->getPrimitiveCount(), 1u);
    // 4 + 3 + 5 source vertices and two bridges of 2 vertices make 16.
    EXPECT_EQ(stitched->getPrimitiveLength(0), 16u);
    EXPECT_EQ(stitched->getVertexCount(), 16);
    std::vector<zeTriangle> expected = trianglePositions(strips);
    std::vector<zeTriangle> actual = trianglePositions(stitched);
    // The backwards strip yields its triangles in reverse, so both lists are put in one order
    // first. Corner order within a triangle is left alone, so a flipped facing would still show.
    // Bridging triangles repeat a position and never get into the lists.
    std::sort(expected.begin(), expected.end(), [](const zeTriangle& x, const zeTriangle& y) { return x[0].z + x[1].z < y[0].z + y[1].z; });
    std::sort(actual.begin(), actual.end(), [](const zeTriangle& x, const zeTriangle& y) { return x[0].z + x[1].z < y[0].z + y[1].z; });
    EXPECT_EQ(actual, expected);
    // The 5-strip runs backwards, from source vertex 11: the bridge before it repeats the
    // 3-strip's last vertex (source 6) and vertex 11.
    const auto at = [](const Attrs::zeGeometryAttr* a, std::int32_t v) { return a->getVertexArray()->getPosition(v); };
    EXPECT_EQ(at(stitched, 9), at(strips, 6));
    EXPECT_EQ(at(stitched, 10), at(strips, 11));
    // The 5-strip starts at the odd position 11, which flips its facing; running an odd number of
    // vertices backwards flips it again, so the triangles face as before. It ends at position 15
    // with source vertex 7.
    EXPECT_EQ(at(stitched, 11), at(strips, 11));
    EXPECT_EQ(at(stitched, 15), at(strips, 7));

    // A single strip is its own result.
    zeSmartPointer<Attrs::zeGeometryAttr> single = Qel::Test::makeStrips({5});
    // The output pointer still holds the earlier result and is replaced by the input object
    // itself, not by a copy. A caller who edits the result then edits the source.
    ASSERT_TRUE(helper->stitchStrips(single, stitched));
    EXPECT_EQ(stitched, single);
}

} // namespace zeVertexArrayHelperEditTest
