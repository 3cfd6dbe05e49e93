// Progressive meshes: simplification into a core, instances drawn at a resolution, and the
// resolution chosen by eye distance.

#include <zesg/sg/deform/zeMultiResolutionMeshInstance.h>

#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/gfx/zeRecordingVisualContext.h>
#include <zesg/sg/deform/zeMultiResolutionMeshCore.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>
#include <zesg/sg/traversal/zeCommonTraversalDeformHandlers.h>
#include "tests/sg/support/zeStateTestSupport.h"
#include "tests/sg/tools/zeToolsTestSupport.h"
#include "tests/support/zeWarningCollector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;
using MeshCore = Qel::Sg::zeMultiResolutionMeshCore;
using Instance = Qel::Sg::zeMultiResolutionMeshInstance;
using Math::zeVec3f;

namespace zeMultiResolutionMeshTest {

/// A heightfield of n × n vertices over [0, 1]², bumped so that collapses cost differently.
zeSmartPointer<Attrs::zeGeometryAttr> makeTerrain(std::int32_t n)
{
    // n must be at least 2, because the coordinates below are divided by n - 1. The grid has 2 ×
    // (n - 1)² triangles, so n = 9 gives 128.
    zeSmartPointer<Gfx::zeVertexArray> vertices = makeVertices(kPositionsNormalsTexture, n * n);
    for (std::int32_t y = 0; y < n; ++y)
        for (std::int32_t x = 0; x < n; ++x)
        {
            const float u = static_cast<float>(x) / static_cast<float>(n - 1);
            const float v = static_cast<float>(y) / static_cast<float>(n - 1);
            vertices->setPosition(y * n + x, {u, v, 0.1f * std::sin(6 * u) * std::cos(4 * v)});
            vertices->setNormal(y * n + x, {0, 0, 1});
            vertices->setTextureCoord(y * n + x, 0, {u, v});
        }
    std::vector<std::uint32_t> indices;
    for (std::int32_t y = 0; y + 1 < n; ++y)
        for (std::int32_t x = 0; x + 1 < n; ++x)
        {
            // a, b, c and d are the lower left, lower right, upper left and upper right corners of
            // a cell. Both triangles share the diagonal from a to d and run counterclockwise seen
            // from +z, which agrees with the normals.
            const auto a = static_cast<std::uint32_t>(y * n + x), b = a + 1, c = a + static_cast<std::uint32_t>(n),
                       d = c + 1;
            indices.insert(indices.end(), {a, b, d, a, d, c});
        }
    return makeIndexed(vertices, indices);
}

zeSmartPointer<MeshCore> makeCore(const Attrs::zeGeometryAttr* input, std::int32_t policy)
{
    zeSmartPointer<MeshCore> core = MeshCore::_instantiateRef();
    // The core is given the input's own arrays and is not generated yet, so a test can still
    // change settings such as the minimum polygon count before it calls generate().
    core->setVertexArray(input->getVertexArray());
    core->setIndexArray(input->getIndexArray());
    core->setPlacementPolicy(policy);
    return core;
}

zeSmartPointer<Instance> makeInstance(MeshCore* core)
{
    zeSmartPointer<Instance> instance = Instance::_instantiateRef();
    instance->setMultiResolutionMeshCore(core);
    return instance;
}

/// The drawn indices of an instance: its first 3 × P indices.
std::vector<std::uint16_t> drawnIndices(const Instance& instance)
{
    const std::uint16_t* data = instance.getInstanceArray()->getData16();
    // The indices are copied, so a list taken at one resolution stays valid for comparison after
    // the instance has moved on to another. Entries past 3 × P may exist in the array but are not
    // drawn.
    return std::vector<std::uint16_t>(data, data + 3 * instance.getCurrentPolygonCount());
}

std::vector<zeTriangle> sortedPositions(const Attrs::zeGeometryAttr* attribute)
{
    std::vector<zeTriangle> triangles = trianglePositions(attribute);
    // The order compares corner by corner and coordinate by coordinate, exactly. Only whole
    // triangles are reordered, not the corners within them, so equal lists also mean equal winding
    // and the same first corner.
    const auto less = [](const zeTriangle& a, const zeTriangle& b) {
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                if (a[c][k] != b[c][k])
                    return a[c][k] < b[c][k];
        return false;
    };
    std::sort(triangles.begin(), triangles.end(), less);
    return triangles;
}

// The parameter is the placement policy, so the same checks run for each way of placing the merged
// vertex.
class zeProgressiveOrder : public ::testing::TestWithParam<std::int32_t>
{
};

TEST_P(zeProgressiveOrder, EveryResolutionIsAValidMeshAndTheFullOneIsTheInput)
{
    zeSmartPointer<Attrs::zeGeometryAttr> input = makeTerrain(9);
    zeSmartPointer<MeshCore> core = makeCore(input, GetParam());
    ASSERT_EQ(core->generate(), kSuccess);
    ASSERT_TRUE(core->isConsistent());
    // A 9 × 9 grid has 8 × 8 cells of two triangles, which makes 128.
    EXPECT_EQ(core->getMaximumPolygonCount(), 128u);
    // The defaults stop at one face or one vertex.
    EXPECT_LE(std::min<std::uint32_t>(core->getMinimumPolygonCount(), core->getMinimumVertexCount()), 1u);
    const std::int32_t vertexCount = core->getVertexArray()->getVertexCount();
    const std::uint16_t* folder = core->getFolderArray()->getArray();
    const std::uint32_t minP = core->getMinimumPolygonCount(), maxP = core->getMaximumPolygonCount();

    // One instance walks through every resolution and back; a fresh instance set straight to
    // each resolution must draw the same indices.
    zeSmartPointer<Instance> walker = makeInstance(core);
    std::vector<float> resolutions;
    for (int step = 0; step <= 130; ++step)
        resolutions.push_back(static_cast<float>(step) / 130);
    // The way back goes in steps of 7, so the walker has to undo several steps at once instead of
    // retracing the fine ones.
    for (int step = 130; step >= 0; step -= 7)
        resolutions.push_back(static_cast<float>(step) / 130);
    for (float r : resolutions)
    {
        walker->setTargetResolution(r);
        const std::uint32_t p = walker->getCurrentPolygonCount();
        ASSERT_GE(p, minP);
        ASSERT_LE(p, maxP);
        if (p > minP && p < maxP)
        {
            // Faces with the same folder value disappear in the same collapse, and face p is the
            // first one not drawn. If it had the same value as face p - 1, half of a collapse
            // would be drawn. The two end counts are excluded because there is no such pair of
            // neighbours to compare.
            EXPECT_NE(folder[p], folder[p - 1]) << "a collapse's faces split at " << p;
        }
        const std::vector<std::uint16_t> drawn = drawnIndices(*walker);
        for (std::uint16_t index : drawn)
        {
            ASSERT_LE(index, walker->getCurrentVertexCount());
            ASSERT_LT(index, vertexCount);
        }
        zeSmartPointer<Instance> direct = makeInstance(core);
        direct->setTargetResolution(r);
        // The indices may depend only on the resolution, not on the path to it. The walker edits
        // its indices step by step, and a mistake in undoing or redoing a collapse would show as a
        // difference from the fresh instance.
        ASSERT_EQ(drawnIndices(*direct), drawn) << "resolution " << r;
        EXPECT_EQ(Attrs::zeGeometryAttr::dynamicCast(walker->getGeometryAttr(0))->getPrimitiveCount(), p);
    }

    walker->setTargetResolution(1);
    const std::vector<std::uint16_t> full = drawnIndices(*walker);
    const std::uint16_t* coreIndices = core->getIndexArray()->getData16();
    // At full resolution no index is redirected, so the instance's indices must equal the core's
    // own.
    EXPECT_TRUE(std::equal(full.begin(), full.end(), coreIndices, coreIndices + 3 * maxP));
    const auto* drawn = Attrs::zeGeometryAttr::dynamicCast(walker->getGeometryAttr(0));
    // Generating reorders vertices and faces, so the mesh is compared with the input by sorted
    // positions and not by indices.
    EXPECT_EQ(sortedPositions(drawn), sortedPositions(input));
    // This jumps from the full mesh to the coarsest one in a single call.
    walker->setTargetResolution(0);
    EXPECT_EQ(walker->getCurrentPolygonCount(), minP);
}

INSTANTIATE_TEST_SUITE_P(EveryPlacement, zeProgressiveOrder,
                         ::testing::Values(MeshCore::PLACEMENT_SUBSTITUTION, MeshCore::PLACEMENT_MIDPOINT, MeshCore::PLACEMENT_OPTIMAL));

TEST(zeMultiResolutionMeshCore, SimplificationKeepsTheShapeOfASphere)
{
    zeSmartPointer<Attrs::zeGeometryAttr> sphere = makeSphere(12, 16);
    zeSmartPointer<MeshCore> core = makeCore(sphere, MeshCore::PLACEMENT_OPTIMAL);
    // The limit has to be set before generate(), which stops collapsing once it is reached.
    core->setMinimumPolygonCount(sphere->getPrimitiveCount() / 4);
    ASSERT_EQ(core->generate(), kSuccess);
    EXPECT_LE(core->getMinimumPolygonCount(), sphere->getPrimitiveCount() / 4);
    // One collapse can remove more than one face, so the result may fall somewhat below the target
    // of a quarter; the lower bound of an eighth catches a simplification that runs on.
    EXPECT_GT(core->getMinimumPolygonCount(), sphere->getPrimitiveCount() / 8);
    zeSmartPointer<Instance> instance = makeInstance(core);
    instance->setTargetResolution(0);
    // The coarse sphere's vertices stay near the unit sphere and its faces face outwards.
    const Gfx::zeVertexArray* vertices = core->getVertexArray();
    const std::vector<std::uint16_t> drawn = drawnIndices(*instance);
    std::int32_t inward = 0;
    for (std::size_t t = 0; t + 2 < drawn.size(); t += 3)
    {
        const zeVec3f a = vertices->getPosition(drawn[t]), b = vertices->getPosition(drawn[t + 1]),
                      c = vertices->getPosition(drawn[t + 2]);
        for (const zeVec3f& p : {a, b, c})
            EXPECT_NEAR(p.length(), 1.0f, 0.15f);
        // The cross product is the face normal, and a + b + c is three times the centroid, which
        // points away from the centre of the sphere at the origin. A negative product therefore
        // means a face that looks inwards.
        if ((b - a).cross(c - a).dot(a + b + c) < 0)
            ++inward;
    }
    // Each collapse turns a face by less than a quarter turn, but successive ones may add up:
    // a stray face may end up facing in, never a noticeable share of them.
    EXPECT_LE(inward, static_cast<std::int32_t>(drawn.size() / 3 / 50));
}

TEST(zeMultiResolutionMeshCore, OptimalPlacementOnAPlaneFallsBackToTheMidpoint)
{
    // Two triangles of one plane: the quadric of the plane is singular.
    zeSmartPointer<Gfx::zeVertexArray> vertices = makeVertices(Gfx::zeVertexFormat::kPositions, 4);
    const zeVec3f corners[] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    for (std::int32_t v = 0; v < 4; ++v)
        vertices->setPosition(v, corners[v]);
    // With the four corners in the plane z = 0, the quadric error is 0 everywhere on that plane,
    // so there is no single best point to solve for.
    zeSmartPointer<Attrs::zeGeometryAttr> quad = makeIndexed(vertices, {0, 1, 2, 0, 2, 3});
    zeSmartPointer<MeshCore> core = makeCore(quad, MeshCore::PLACEMENT_OPTIMAL);
    ASSERT_EQ(core->generate(), kSuccess);
    // Five vertices are the four corners plus one merged vertex, so a single collapse took place.
    ASSERT_EQ(core->getMaximumVertexCount(), 5);
    // The merged vertex is the first: nothing removed it.
    const zeVec3f merged = core->getVertexArray()->getPosition(0);
    bool midpoint = false;
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            midpoint = midpoint || (corners[a] + corners[b]) * 0.5f == merged;
    EXPECT_TRUE(midpoint) << merged.x << " " << merged.y << " " << merged.z;
}

TEST(zeMultiResolutionMeshCore, BadInputGivesAClearFailureAndChangesNothing)
{
    // The collector is created before the first generate(), so its count at the end covers the
    // whole test.
    zeWarningCollector warnings;
    zeSmartPointer<MeshCore> empty = MeshCore::_instantiateRef();
    EXPECT_EQ(empty->generate(), kFailure);

    struct Case
    {
        const char* what;
        std::int32_t vertices;
        std::vector<std::uint32_t> indices;
        float poison;
    };
    // Every case names one fault. The NaN goes into vertex 1 through `poison`, and 65537 vertices
    // are one more than 16-bit indices can address, even though the triangle uses only the first
    // three.
    const Case cases[] = {
        {"index out of range", 3, {0, 1, 7}, 0},
        {"not whole triangles", 3, {0, 1, 2, 0}, 0},
        {"NaN position", 3, {0, 1, 2}, std::nanf("")},
        {"more than 65,536 vertices", 65537, {0, 1, 2}, 0},
    };
    for (const Case& c : cases)
    {
        zeSmartPointer<Gfx::zeVertexArray> vertices = makeVertices(Gfx::zeVertexFormat::kPositions, c.vertices);
        vertices->setPosition(1, {1, c.poison, 0});
        vertices->setPosition(2, {0, 1, 0});
        zeSmartPointer<Gfx::zeIndexArray> indices = Gfx::zeIndexArray::_instantiateRef();
        indices->configure(static_cast<std::int32_t>(c.indices.size()), 0, Gfx::ZE_GFX_INDEX_32);
        for (std::size_t i = 0; i < c.indices.size(); ++i)
            indices->setIndex(static_cast<std::int32_t>(i), c.indices[i]);
        zeSmartPointer<MeshCore> core = MeshCore::_instantiateRef();
        core->setVertexArray(vertices);
        core->setIndexArray(indices);
        EXPECT_EQ(core->generate(), kFailure) << c.what;
        // A failed generate() must leave the core with the array it was given and without any
        // progressive data, so a caller can correct the input and try again.
        EXPECT_EQ(core->getVertexArray(), vertices.get()) << c.what;
        EXPECT_EQ(core->getMaximumPolygonCount(), 0u) << c.what;
    }
    // This is one warning for each of the four cases, so the core without any input failed
    // silently.
    EXPECT_EQ(static_cast<int>(warnings.warnings.size()), 4);
}

TEST(zeMultiResolutionMeshCore, DegenerateTrianglesSimplifyIntoValidMeshes)
{
    // A zero-area triangle (collinear corners), one with a repeated corner and a fan around it.
    zeSmartPointer<Gfx::zeVertexArray> vertices = makeVertices(Gfx::zeVertexFormat::kPositions, 6);
    // Points 0, 1 and 2 lie on one line, which makes the first triangle below flat. Of the seven
    // triangles, (3, 3, 4) repeats one corner and (1, 1, 1) is a single point; neither has a
    // usable normal.
    const zeVec3f points[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 1, 0}};
    for (std::int32_t v = 0; v < 6; ++v)
        vertices->setPosition(v, points[v]);
    zeSmartPointer<Attrs::zeGeometryAttr> input =
        makeIndexed(vertices, {0, 1, 2, 0, 1, 3, 0, 3, 4, 1, 2, 3, 2, 5, 3, 3, 3, 4, 1, 1, 1});
    for (std::int32_t policy : {MeshCore::PLACEMENT_SUBSTITUTION, MeshCore::PLACEMENT_MIDPOINT, MeshCore::PLACEMENT_OPTIMAL})
    {
        zeSmartPointer<MeshCore> core = makeCore(input, policy);
        ASSERT_EQ(core->generate(), kSuccess);
        EXPECT_TRUE(core->isConsistent());
        zeSmartPointer<Instance> instance = makeInstance(core);
        // The resolutions rise to 1 and then drop to 0.1, so the instance both restores and
        // removes faces around the degenerate ones.
        for (float r : {0.0f, 0.3f, 0.6f, 1.0f, 0.1f})
        {
            instance->setTargetResolution(r);
            for (std::uint16_t index : drawnIndices(*instance))
                EXPECT_LT(index, core->getVertexArray()->getVertexCount());
        }
    }
}

TEST(zeMultiResolutionMeshCore, TakesItsInputFromStrips)
{
    zeSmartPointer<Attrs::zeGeometryAttr> strips = makeStrips({6, 5});
    zeSmartPointer<MeshCore> core = MeshCore::_instantiateRef();
    ASSERT_TRUE(core->setGeometryAttr(strips));
    // A strip of k vertices holds k - 2 triangles, so strips of 6 and 5 vertices give 4 + 3 = 7
    // triangles, or 21 indices.
    EXPECT_EQ(core->getIndexArray()->getIndexCount(), 3 * 7);
    // The core makes its own triangle list; the attribute passed in keeps its strips.
    EXPECT_EQ(strips->getPrimitiveType(), Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS);
    ASSERT_EQ(core->generate(), kSuccess);
    EXPECT_EQ(core->getMaximumPolygonCount(), 7u);
    EXPECT_FALSE(core->setGeometryAttr(nullptr));
}

TEST(zeMultiResolutionMeshCore, AFileWithDisagreeingProgressiveArraysReadsAsAnEmptyCore)
{
    zeSmartPointer<MeshCore> core = makeCore(makeTerrain(4), MeshCore::PLACEMENT_SUBSTITUTION);
    ASSERT_EQ(core->generate(), kSuccess);
    zeSmartPointer<Instance> instance = makeInstance(core);
    zeSmartPointer<Instance> sound = Instance::dynamicCast(saveAndRead(instance).get());
    ASSERT_NE(sound, nullptr);
    sound->setTargetResolution(0.5f);
    instance->setTargetResolution(0.5f);
    // An undamaged core is read back first, so the failure below can only come from the changed
    // proxy and not from saving and reading as such.
    EXPECT_EQ(drawnIndices(*sound), drawnIndices(*instance));

    // A proxy that points forwards would loop or leave the vertices.
    const std::int32_t last = core->getProxyArray()->getCount() - 1;
    // The last entry now names itself instead of an earlier vertex, so following proxies from it
    // would not end. The change is made in the live core, which the next save writes out with the
    // instance.
    core->getProxyArray()->get(last) = static_cast<std::uint16_t>(last);
    zeWarningCollector warnings;
    zeSmartPointer<Instance> damaged = Instance::dynamicCast(saveAndRead(instance).get());
    ASSERT_NE(damaged, nullptr);
    // The whole progressive mesh is discarded instead of the one bad entry, because the arrays
    // only make sense together. The instance then has no geometry, and asking for full resolution
    // must still work.
    EXPECT_EQ(damaged->getMultiResolutionMeshCore()->getMaximumPolygonCount(), 0u);
    damaged->setTargetResolution(1);
    EXPECT_EQ(damaged->getGeometryAttrCount(), 0);
    EXPECT_GE(static_cast<int>(warnings.warnings.size()), 1);
}

struct DistanceCase
{
    std::int32_t policy;
    float distance;
    float resolution;
};

TEST(zeMultiResolutionMeshInstance, TheResolutionFollowsTheDistanceUnderEachPolicy)
{
    // The linear share is (110 - distance) / (110 - 10), clamped to 0..1: distance 60 gives 0.5,
    // while 5 and 500 fall outside and give 1 and 0. The squared policy turns 0.5 into 0.25. At 85
    // the share is 0.25, whose square root is 0.5. EVALUATION_NONE stays at full resolution for
    // any distance, and the unknown policy 7 gives -1.
    const DistanceCase cases[] = {
        {Instance::EVALUATION_LINEAR, 10, 1},      {Instance::EVALUATION_LINEAR, 5, 1},
        {Instance::EVALUATION_LINEAR, 110, 0},     {Instance::EVALUATION_LINEAR, 500, 0},
        {Instance::EVALUATION_LINEAR, 60, 0.5f},   {Instance::EVALUATION_SQUARED, 60, 0.25f},
        {Instance::EVALUATION_SQUARE_ROOT, 85, 0.5f}, {Instance::EVALUATION_NONE, 500, 1},
        {7, 60, -1},
    };
    zeSmartPointer<Instance> instance = Instance::_instantiateRef();
    instance->setNearEvaluationDistance(10);
    instance->setFarEvaluationDistance(110);
    for (const DistanceCase& c : cases)
    {
        instance->setEvaluationPolicy(c.policy);
        EXPECT_FLOAT_EQ(instance->resolutionAt(c.distance), c.resolution) << c.policy << " at " << c.distance;
    }
}

TEST(zeMultiResolutionMeshInstance, DrawnFartherItNeverHasMoreTrianglesAndSameCountsLeaveTheIndices)
{
    zeSmartPointer<MeshCore> core = makeCore(makeTerrain(9), MeshCore::PLACEMENT_SUBSTITUTION);
    ASSERT_EQ(core->generate(), kSuccess);
    zeSmartPointer<Instance> instance = makeInstance(core);
    instance->setNearEvaluationDistance(2);
    instance->setFarEvaluationDistance(50);
    zeSmartPointer<zeCommonTraversal> traversal = zeCommonTraversal::_instantiateRef();
    zeSmartPointer<Gfx::zeRecordingVisualContext> context = Gfx::zeRecordingVisualContext::_instantiateRef();
    traversal->setVisualContext(context);
    EXPECT_EQ(traversal->getFunction(Instance::getClassMetaSafe()), &zeCommonTraverseMultiResolutionMeshInstance);

    // Starting one above the maximum lets the first frame pass the comparison whatever count it
    // draws.
    std::uint32_t previous = core->getMaximumPolygonCount() + 1;
    for (float z = 0; z <= 60; z += 1.5f)
    {
        // The view moves the mesh z units away from the eye, so the loop goes from inside the near
        // distance of 2 to beyond the far distance of 50.
        const Math::zeMatrix44f view = translation(0, 0, -z);
        traversal->setViewMatrix(&view);
        traversal->apply(instance);
        traversal->getOutput();
        traversal->reset();
        // Equal counts are allowed, since neighbouring distances can fall on the same step and the
        // count stays constant beyond the far distance.
        EXPECT_LE(instance->getCurrentPolygonCount(), previous) << "at " << z;
        previous = instance->getCurrentPolygonCount();
        if (z <= 2)
        {
            EXPECT_EQ(previous, core->getMaximumPolygonCount());
        }
    }
    EXPECT_EQ(previous, core->getMinimumPolygonCount());

    instance->setTargetResolution(0.5f);
    const std::uint32_t revision = instance->getInstanceArray()->getRevision();
    instance->setTargetResolution(0.5f);
    // Writing the index array raises its revision, so an unchanged revision means that setting the
    // same resolution again wrote nothing.
    EXPECT_EQ(instance->getInstanceArray()->getRevision(), revision);
    instance->setFlags(zeNode::IS_INVISIBLE, true);
    // At distance 0 a visible instance would switch from half to full resolution and rewrite its
    // indices. The unchanged revision thus proves that the handler skipped the invisible one
    // before choosing a resolution.
    const Math::zeMatrix44f near = translation(0, 0, 0);
    traversal->setViewMatrix(&near);
    traversal->apply(instance);
    traversal->reset();
    EXPECT_EQ(instance->getInstanceArray()->getRevision(), revision);
}

} // namespace zeMultiResolutionMeshTest
