// Boxes of single geometry attributes.

#include <zesg/sg/compile/zeBoundingBoxesMaker.h>

#include <zesg/platform/gfx/zeIndexArray.h>
#include <zesg/platform/gfx/zeVertexArray.h>
#include <zesg/platform/gfx/zeVertexArray2.h>
#include <zesg/platform/gfx/zeVertexData.h>
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using Math::zeVec3f;

namespace zeBoundingBoxesMakerTest {

// The extremes are spread over the points: the second gives the largest x and y, the third the
// smallest y and largest z. The box is (0, -3, 0) to (2, 1, 5), which is no single pair of points.
const std::vector<zeVec3f> kCorners = {{0, 0, 0}, {2, 1, 0}, {1, -3, 5}};

// Makes one point per position in a single vertex array. An empty list is allowed and gives a
// geometry with no vertices.
zeSmartPointer<Attrs::zeGeometryAttr> makeInterleaved(const std::vector<zeVec3f>& positions)
{
    zeSmartPointer<Attrs::zeGeometryAttr> geometry =
        Test::makeGeometryAttr(Gfx::ZE_GFX_DRAW_POINTS, static_cast<std::uint32_t>(positions.size()),
                               static_cast<std::int32_t>(positions.size()));
    for (std::size_t i = 0; i < positions.size(); ++i)
        geometry->setPosition(static_cast<std::int32_t>(i), positions[i]);
    return geometry;
}

// Puts the same positions into a separate position stream. The vertex count has to be configured
// before the stream is created and filled.
zeSmartPointer<Attrs::zeGeometryAttr2> makeStreams(const std::vector<zeVec3f>& positions)
{
    zeSmartPointer<Attrs::zeGeometryAttr2> geometry = Attrs::zeGeometryAttr2::_instantiateRef();
    geometry->configureVertexArray(static_cast<std::int32_t>(positions.size()), 0);
    Gfx::zeVertexData* stream = geometry->getVertexArray()->createVertexData(Gfx::ZE_GFX_COMPONENT_POSITION, 0);
    // The cast holds only because the stream was created for the position component, whose data is
    // a list of three-component vectors.
    auto* list = static_cast<Math::zeVec3fList*>(stream->getData());
    for (std::size_t i = 0; i < positions.size(); ++i)
        list->get(static_cast<std::int32_t>(i)) = positions[i];
    geometry->configurePrimitives(Gfx::ZE_GFX_DRAW_POINTS, static_cast<std::uint32_t>(positions.size()), 0);
    return geometry;
}

// Replaces the index array and sets where drawing starts in it. The primitive count stays 1
// however many entries follow, so the tests also show that the count does not limit the box.
void index(Attrs::zePrimitiveAttr* geometry, const std::vector<std::uint32_t>& indices, std::uint32_t first)
{
    geometry->configureIndexArray(static_cast<std::int32_t>(indices.size()), 0, Gfx::ZE_GFX_INDEX_16);
    for (std::size_t i = 0; i < indices.size(); ++i)
        geometry->getIndexArray()->setIndex(static_cast<std::int32_t>(i), indices[i]);
    geometry->configurePrimitives(Gfx::ZE_GFX_DRAW_POINTS, 1, first);
}

// A template keeps the static type of the geometry, which picks the matching computeBound
// overload; the result is returned as a pair so that one comparison covers both corners.
template <class Geometry>
std::pair<zeVec3f, zeVec3f> boundOf(Geometry* geometry)
{
    zeVec3f min;
    zeVec3f max;
    zeBoundingBoxesMaker::computeBound(geometry, &min, &max);
    return {min, max};
}

class zeBoundingBoxesMakerTest : public ::testing::Test
{
protected:
    // The scale is static and shared by every computation in the process. Resetting it here, also
    // after a failed check, keeps one test's scale out of the next.
    void TearDown() override { zeBoundingBoxesMaker::_scale = zeVec3f(1, 1, 1); }
};

TEST_F(zeBoundingBoxesMakerTest, BothVertexLayoutsBoundTheirPositionsScaledAboutTheCentre)
{
    const std::pair<zeVec3f, zeVec3f> box{{0, -3, 0}, {2, 1, 5}};
    EXPECT_EQ(boundOf(makeInterleaved(kCorners).get()), box);
    EXPECT_EQ(boundOf(makeStreams(kCorners).get()), box);

    zeBoundingBoxesMaker::_scale = zeVec3f(2, 1, 1);
    // Only x is scaled. Its range 0 to 2 has centre 1 and half width 1; doubled, the half width
    // gives -1 to 3, whereas scaling about the origin would give 0 to 4.
    const std::pair<zeVec3f, zeVec3f> scaled{{-1, -3, 0}, {3, 1, 5}};
    EXPECT_EQ(boundOf(makeInterleaved(kCorners).get()), scaled);
    EXPECT_EQ(boundOf(makeStreams(kCorners).get()), scaled);
}

// With a first index, the index entries from it on name the positions; without one, every
// vertex counts. Entries past the vertices are skipped.
TEST_F(zeBoundingBoxesMakerTest, AFirstIndexSelectsTheIndexEntriesFromItOn)
{
    std::vector<zeVec3f> positions;
    // Position i has x equal to i, so the ends of a box directly name the lowest and highest
    // vertex that was counted.
    for (int i = 0; i < 9; ++i)
        positions.emplace_back(static_cast<float>(i), 0, 0);
    for (const bool streams : {false, true})
    {
        zeSmartPointer<Attrs::zePrimitiveAttr> geometry;
        if (streams)
            geometry = makeStreams(positions).get();
        else
            geometry = makeInterleaved(positions).get();
        // The shared pointer has only the base type, so the lambda casts back to the type chosen
        // by streams before computeBound is selected.
        const auto bound = [&] {
            return streams ? boundOf(static_cast<Attrs::zeGeometryAttr2*>(geometry.get()))
                           : boundOf(static_cast<Attrs::zeGeometryAttr*>(geometry.get()));
        };
        // Starting at entry 3 leaves the indices 7 and 8. Including the first three entries would
        // pull the minimum down to 0.
        index(geometry, {0, 1, 2, 7, 8}, 3);
        EXPECT_EQ(bound(), std::make_pair(zeVec3f(7, 0, 0), zeVec3f(8, 0, 0))) << streams;
        // Index 300 fits in 16 bits but lies beyond the nine vertices; it must neither be read nor
        // change the box.
        index(geometry, {0, 1, 2, 7, 8, 300}, 3);
        EXPECT_EQ(bound(), std::make_pair(zeVec3f(7, 0, 0), zeVec3f(8, 0, 0))) << streams;
        // A first index of 0 counts as none, so the entries 4 and 5 are ignored and the box spans
        // all vertices from 0 to 8.
        index(geometry, {4, 5}, 0);
        EXPECT_EQ(bound(), std::make_pair(zeVec3f(0, 0, 0), zeVec3f(8, 0, 0))) << streams;
    }
}

TEST_F(zeBoundingBoxesMakerTest, NoPositionsLeaveTheInvertedStartBox)
{
    // The box starts with its minimum above its maximum, so the first real position would replace
    // both. Without positions it stays that way, and callers can recognise it by min being greater
    // than max.
    const std::pair<zeVec3f, zeVec3f> inverted{{1e20f, 1e20f, 1e20f}, {-1e20f, -1e20f, -1e20f}};
    zeSmartPointer<Attrs::zeGeometryAttr2> noStream = Attrs::zeGeometryAttr2::_instantiateRef();
    // This one has three vertices but no position stream, unlike the cases below, which have no
    // vertex array set up or no vertices in it.
    noStream->configureVertexArray(3, 0);
    EXPECT_EQ(boundOf(noStream.get()), inverted);
    EXPECT_EQ(boundOf(zeSmartPointer<Attrs::zeGeometryAttr>(Attrs::zeGeometryAttr::_instantiateRef()).get()), inverted);
    EXPECT_EQ(boundOf(makeInterleaved({}).get()), inverted);
    EXPECT_EQ(boundOf(zeSmartPointer<Attrs::zePatchAttr>(Attrs::zePatchAttr::_instantiateRef()).get()), inverted);
}

TEST_F(zeBoundingBoxesMakerTest, PatchesBoundEveryControlPoint)
{
    zeSmartPointer<Attrs::zePatchAttr> patch = Attrs::zePatchAttr::_instantiateRef();
    zeSmartPointer<Gfx::zeVertexArray> points = Gfx::zeVertexArray::_instantiateRef();
    points->configure(Gfx::zeVertexFormat(Gfx::zeVertexFormat::kPositions), 3, 0);
    for (std::int32_t i = 0; i < 3; ++i)
        points->setPosition(i, kCorners[static_cast<std::size_t>(i)]);
    // A patch gets its control points as a ready vertex array and has no index or primitive setup
    // here, so all three points count.
    patch->setVertexArray(points);
    EXPECT_EQ(boundOf(patch.get()), std::make_pair(zeVec3f(0, -3, 0), zeVec3f(2, 1, 5)));
}

} // namespace zeBoundingBoxesMakerTest
