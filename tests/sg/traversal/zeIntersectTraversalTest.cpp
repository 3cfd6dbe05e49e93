/*
 * Runs ray and volume queries over small scene graphs and compares the reported hits with values
 * worked out by hand, and at the end with a brute-force pass over the triangles of a random scene.
 * A query goes from the probe through the traversal to the hit function, which copies each hit
 * into a file-wide list of records that the test reads afterwards. The same file-wide state steers
 * the hit function's answer, so the fixture resets it before each test, and a test that queries
 * twice clears the records in between. The remaining tests check the handler table, the pairing of
 * rays with side selectors, and what survives saving and reading.
 */
#include <zesg/sg/traversal/zeIntersectTraversal.h>

#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/attrs/zeGeometryAttr2.h>
#include <zesg/platform/attrs/zeGeometryShapes.h>
#include <zesg/platform/math/zeAABox.h>
#include <zesg/platform/math/zeIntersect.h>
#include <zesg/platform/math/zeSphere.h>
#include <zesg/sg/nodes/zeAttrSet.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/sg/nodes/zeTransform.h>
#include <zesg/sg/traversal/zeIntersectTraversalHandlers.h>
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;
using Math::zeMatrix44f;
using Math::zeRay;
using Math::zeVec3f;

namespace zeIntersectTraversalTest {

using Mode = zeIntersectTraversal;

/// A hit as the tests compare it: the path by node names, the values of the record.
struct Record
{
    std::int32_t type = 0;
    std::string path;
    // Compared by address, to tell which of the probe's rays was hit; a volume hit has none and
    // leaves it null.
    const zeRay* ray = nullptr;
    float distance = 0;
    zeVec3f point;
    zeVec3f localPoint;
    zeVec3f localNormal;
    std::int32_t attrIndex = -1;
    std::int32_t primitiveIndex = -1;
    std::int32_t trianglePosition = -1;
};

// File-wide because the hit function is a plain function and receives nothing of the fixture.
// Records pile up across queries until they are cleared.
std::vector<Record> records;
/// What the hit function answers: for the first `continuing` records CONTINUE, then `then`.
std::size_t continuing = 1000000;
ZE_TRAVERSAL_RETURN then = ZE_TRAVERSAL_CONTINUE;

// Joins the node names with "/", from the first node of the path to the last, as in
// "root/move/cube". A node without a name appears as "?", so a null name never reaches the string
// constructor.
std::string describePath(const zeNodeList* path)
{
    std::string text;
    for (std::int32_t i = 0; i < path->getCount(); ++i)
        text += (i > 0 ? "/" : "") + std::string(path->get(i)->getName() != nullptr ? path->get(i)->getName() : "?");
    return text;
}

// Turns the hit into text and plain values at once, so the comparisons after the traversal do not
// depend on the hit object or its path list still holding the same contents.
ZE_TRAVERSAL_RETURN keep(zeTraversal*, zeNode*, zeHit* hit)
{
    Record record;
    record.type = hit->type;
    record.path = describePath(hit->path);
    record.ray = hit->ray;
    // Other hit types leave the values below at their defaults, so a bound hit is recorded with
    // distance 0 and indices of -1.
    if (hit->type == zeHit::kRayTriangle)
    {
        record.distance = hit->distance;
        record.point = hit->point;
        record.localPoint = hit->localPoint;
        record.localNormal = hit->localNormal;
        record.attrIndex = hit->attrIndex;
        record.primitiveIndex = hit->primitiveIndex;
        record.trianglePosition = hit->trianglePosition;
    }
    records.push_back(record);
    // The size already includes the record just added. With `continuing` at 0 the first hit is
    // answered with `then`; with 1 the first would continue and the second would get `then`.
    return records.size() <= continuing ? ZE_TRAVERSAL_CONTINUE : then;
}

template <class T>
zeSmartPointer<T> named(const char* name)
{
    zeSmartPointer<T> node = T::_instantiateRef();
    node->setName(name);
    return node;
}

zeSmartPointer<Math::zeAABox> box(const zeVec3f& min, const zeVec3f& max)
{
    zeSmartPointer<Math::zeAABox> b = Math::zeAABox::_instantiateRef();
    b->set(min, max);
    return b;
}

/// A geometry named `name` holding a unit cube centred on its origin, bounded by it.
zeSmartPointer<zeGeometry> cube(const char* name)
{
    zeSmartPointer<zeGeometry> geometry = makeGeometry({Attrs::zeMakeBoxGeometry({1, 1, 1}).get()});
    geometry->setName(name);
    // The bound is set by hand, so the tests of volumes and ray bounds have a box to meet without
    // any query having to derive one from the attribute.
    geometry->setBound(box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}).get());
    return geometry;
}

// GoogleTest builds a new fixture for each test, so the traversal and its probe start fresh, while
// the file-wide variables would keep their values without the reset in SetUp.
class zeIntersectTraversalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        records.clear();
        // Far above the number of hits in these tests, so the hit function continues throughout
        // unless a test lowers it.
        continuing = 1000000;
        then = ZE_TRAVERSAL_CONTINUE;
        traversal->setHitFunction(keep);
    }

    void only(std::int32_t mode)
    {
        // A new traversal starts with both VOLUME_VOLUME and RAYS_POLYGON set, so all bits are
        // cleared first; otherwise a test of one mode could also receive records of the other.
        traversal->clearMode(~0);
        traversal->setMode(mode);
    }

    // All queries go through here, so the stack checks also cover traversals cut short by PRUNE or
    // STOP, where a handler that returned early without popping would show up.
    void query(zeNode* root)
    {
        traversal->apply(root);
        // Every handler leaves the stacks as it found them.
        EXPECT_EQ(traversal->_matStack->getCount(), 1);
        // The matrix stack keeps one base matrix, but the node stack must be empty again.
        EXPECT_EQ(traversal->getNodeStack()->getCount(), 0);
    }

    zeSmartPointer<zeIntersectTraversal> traversal = zeIntersectTraversal::_instantiateRef();
};

TEST_F(zeIntersectTraversalTest, NodeClassesGetTheirHandlers)
{
    struct Row
    {
        Core::zeMetaObject* nodeClass;
        zeTraversalFunction handler;
    };
    // Attribute sets share the handler of plain groups, while transforms need their own because
    // they change the matrix for what lies below them.
    const Row rows[] = {
        {zeGeometry::getClassMetaSafe(), &zeIntersectGeometry},
        {zeTransform::getClassMetaSafe(), &zeIntersectTransform},
        {zeAttrSet::getClassMetaSafe(), &zeIntersectGroup},
        {zeGroup::getClassMetaSafe(), &zeIntersectGroup},
        {zeNode::getClassMetaSafe(), &zeIntersectNode},
    };
    for (const Row& row : rows)
        EXPECT_EQ(traversal->getFunction(row.nodeClass), row.handler) << row.nodeClass->getName();
    // A new traversal refers to the table of its class; the last test on stored traversals expects
    // the same of one read back.
    EXPECT_EQ(traversal->getTraversalFunctions(), zeIntersectTraversal::_getTraversalFunctions());
    EXPECT_EQ(traversal->getMode(~0), Mode::VOLUME_VOLUME | Mode::RAYS_POLYGON);
}

// root → transform (translation 10, 0, 0) → unit cube: a ray from (10, 0, -5) along +z.
TEST_F(zeIntersectTraversalTest, ATriangleHitIsGivenInWorldAndLocalSpace)
{
    zeSmartPointer<zeGroup> root = named<zeGroup>("root");
    zeSmartPointer<zeTransform> move = named<zeTransform>("move");
    // The translation separates the two spaces: the cube spans 9.5 to 10.5 in world x but -0.5 to
    // 0.5 in its own, so mixing up the points would fail by 10.
    zeMatrix44f m = translation(10, 0, 0);
    move->setMatrix(&m);
    move->appendChild(cube("cube"));
    root->appendChild(move);
    only(Mode::RAYS_POLYGON);
    // Off the diagonal of the face, which both of its triangles hold.
    traversal->getProbe()->appendRay({10, 0.1f, -5}, {0, 0, 1}, zeRay::kUnbounded, zeRay::ISET_FRONT);
    query(root);

    ASSERT_EQ(records.size(), 1u);
    const Record& hit = records[0];
    EXPECT_EQ(hit.type, zeHit::kRayTriangle);
    EXPECT_EQ(hit.path, "root/move/cube");
    EXPECT_EQ(hit.ray, traversal->getProbe()->getRay(0));
    // From the origin at z = -5 to the near face at z = -0.5 the ray travels 4.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
    EXPECT_NEAR((hit.point - zeVec3f(10, 0.1f, -0.5f)).length(), 0, 1e-5f);
    // The world point with the translation of 10 taken off x.
    EXPECT_NEAR((hit.localPoint - zeVec3f(0, 0.1f, -0.5f)).length(), 0, 1e-5f);
    // The near face looks towards -z, against the direction of the ray.
    EXPECT_NEAR((hit.localNormal - zeVec3f(0, 0, -1)).length(), 0, 1e-5f);
    EXPECT_EQ(hit.attrIndex, 0);
    // In a triangle list each primitive is one triangle of three elements, so primitive p starts
    // at element 3 * p.
    EXPECT_EQ(hit.trianglePosition, 3 * hit.primitiveIndex);

    // Both faces: the far side of the cube as well, after the near one in triangle order or not.
    records.clear();
    // Writing values into an existing ray leaves its side selector as it was. Emptying the slot
    // first makes the next call create a ray that takes ISET_BOTH; without this the query would
    // still test front faces.
    traversal->getProbe()->setRay(0, nullptr, zeRay::ISET_BOTH);
    traversal->getProbe()->setRay(0, {10, 0.1f, -5}, {0, 0, 1}, zeRay::kUnbounded, zeRay::ISET_BOTH);
    query(root);
    ASSERT_EQ(records.size(), 2u);
    // The faces lie at distances 4.5 and 5.5. The absolute difference is used because their order
    // follows the triangles of the box, not the distance.
    EXPECT_NEAR(std::fabs(records[0].distance - records[1].distance), 1.0f, 1e-5f);
}

// Two triangles of one list on the ray, the second nearer: reported in triangle order.
TEST_F(zeIntersectTraversalTest, TrianglesOfOneAttributeAreReportedInOrder)
{
    zeSmartPointer<Attrs::zeGeometryAttr> list = makeTriangles(2);
    // The first triangle lies at z = -5 and the second at z = -2, both across the z axis, so
    // triangle order and distance order disagree.
    const zeVec3f corners[6] = {{-1, -1, -5}, {1, -1, -5}, {0, 1, -5}, {-1, -1, -2}, {1, -1, -2}, {0, 1, -2}};
    for (std::int32_t i = 0; i < 6; ++i)
        list->setPosition(i, corners[i]);
    zeSmartPointer<zeGeometry> geometry = makeGeometry({list.get()});
    geometry->setName("g");
    only(Mode::RAYS_POLYGON);
    traversal->getProbe()->appendRay({0, 0, 0}, {0, 0, -1}, zeRay::kUnbounded, zeRay::ISET_FRONT);
    query(geometry);

    ASSERT_EQ(records.size(), 2u);
    // Positions are the first elements of the triangles: 0 for the first and 3 for the second.
    // Sorting by distance would swap them.
    EXPECT_EQ(records[0].trianglePosition, 0);
    EXPECT_EQ(records[1].trianglePosition, 3);
    EXPECT_FLOAT_EQ(records[0].distance, 5);
    EXPECT_FLOAT_EQ(records[1].distance, 2);
    // The geometry had no bound: it keeps the box of its attribute.
    const auto* bound = Math::zeAABox::dynamicCast(geometry->getBound());
    ASSERT_NE(bound, nullptr);
    // The extremes over the six corners: x and y run from -1 to 1, and z from -5 to -2.
    EXPECT_EQ(bound->getMin(), zeVec3f(-1, -1, -5));
    EXPECT_EQ(bound->getMax(), zeVec3f(1, 1, -2));
}

// PRUNE on a geometry's first hit drops its other hits, not the next geometry's; STOP ends all.
TEST_F(zeIntersectTraversalTest, TheHitFunctionPrunesAndStops)
{
    zeSmartPointer<zeGroup> root = named<zeGroup>("root");
    root->appendChild(cube("a"));
    root->appendChild(cube("b"));
    only(Mode::RAYS_POLYGON);
    // Both cubes lie at the same place, so the ray crosses each of them. With both sides tested
    // each cube has a near and a far hit to offer, which makes a dropped second hit visible.
    traversal->getProbe()->appendRay({0, 0, 5}, {0, 0, -1}, zeRay::kUnbounded, zeRay::ISET_BOTH);

    // From the very first record the hit function answers with `then`.
    continuing = 0;
    then = ZE_TRAVERSAL_PRUNE;
    query(root);
    // One record for each cube: the far side of "a" is dropped, yet "b" is still visited.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].path, "root/a");
    EXPECT_EQ(records[1].path, "root/b");

    records.clear();
    then = ZE_TRAVERSAL_STOP;
    query(root);
    // The traversal ends inside "a", so "b" adds nothing, and the checks in query still expect
    // balanced stacks.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].path, "root/a");
}

// root → {left group → cube, right cube}; the probe volume around the right cube alone.
TEST_F(zeIntersectTraversalTest, TheProbeVolumePrunesWhatItMisses)
{
    zeSmartPointer<zeGroup> root = named<zeGroup>("root");
    zeSmartPointer<zeGroup> left = named<zeGroup>("left");
    zeSmartPointer<zeTransform> right = named<zeTransform>("right");
    zeMatrix44f m = translation(5, 0, 0);
    right->setMatrix(&m);
    left->appendChild(cube("leftCube"));
    // The group has a box of its own, so the probe volume can reject it before its child is
    // reached.
    left->setBound(box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}).get());
    right->appendChild(cube("rightCube"));
    // A node's bound is given in the space of its parent, so the box of this transform already
    // includes its matrix: the cube's -0.5 to 0.5 in x moved by 5 is 4.5 to 5.5. The cube's own
    // bound stays at -0.5 to 0.5, because the transform is its parent.
    right->setBound(box({4.5f, -0.5f, -0.5f}, {5.5f, 0.5f, 0.5f}).get());
    root->appendChild(left);
    root->appendChild(right);
    only(Mode::VOLUME_VOLUME);
    // In x the volume covers 4 to 6, which overlaps 4.5 to 5.5 and misses -0.5 to 0.5. The bound
    // of rightCube meets it only once the translation is taken into account.
    traversal->getProbe()->setVolume(box({4, -1, -1}, {6, 1, 1}).get());
    query(root);

    std::vector<std::string> paths;
    for (const Record& record : records)
    {
        EXPECT_EQ(record.type, zeHit::kVolumeBound);
        EXPECT_EQ(record.ray, nullptr);
        paths.push_back(record.path);
    }
    // The root has no bound: it is tested against nothing and its children are.
    EXPECT_EQ(paths, (std::vector<std::string>{"root/right", "root/right/rightCube"}));
}

// Only geometry meets rays as bounds; a geometry no ray meets gives nothing.
TEST_F(zeIntersectTraversalTest, RaysMeetGeometryBoundsOnly)
{
    zeSmartPointer<zeGroup> root = named<zeGroup>("root");
    // This box contains the start of both rays, so a traversal that tested groups against rays
    // would report "root" and break the count below.
    root->setBound(box({-10, -10, -10}, {10, 10, 10}).get());
    root->appendChild(cube("met"));
    zeSmartPointer<zeTransform> away = named<zeTransform>("away");
    zeMatrix44f m = translation(5, 0, 0);
    away->setMatrix(&m);
    away->appendChild(cube("missed"));
    // The second cube spans 4.5 to 5.5 in x while both rays run at x = 0, so they miss it.
    root->appendChild(away);
    only(Mode::RAYS_VOLUME);
    traversal->getProbe()->appendRay({0, 0, 5}, {0, 0, -1}, zeRay::kUnbounded, zeRay::ISET_FRONT);
    traversal->getProbe()->appendRay({0, 0.25f, 5}, {0, 0, -1}, zeRay::kUnbounded, zeRay::ISET_FRONT);
    query(root);

    ASSERT_EQ(records.size(), 2u);
    // One record for each ray that meets the bound, in the order of the rays in the probe.
    for (std::int32_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(records[static_cast<std::size_t>(i)].type, zeHit::kRayBound);
        EXPECT_EQ(records[static_cast<std::size_t>(i)].path, "root/met");
        EXPECT_EQ(records[static_cast<std::size_t>(i)].ray, traversal->getProbe()->getRay(i));
    }
}

// A strip of four triangles facing +z, crossed from the front by one ray per triangle: every
// triangle is hit with its front face, whichever way its corners run in the strip.
TEST_F(zeIntersectTraversalTest, StripTrianglesFaceTheWayTheStripDoes)
{
    zeSmartPointer<Attrs::zeGeometryAttr> strip = makeGeometryAttr(Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS, 1, 6);
    // The corners zigzag between y = 0 and y = 1. Six elements give four triangles, starting at
    // elements 0, 1, 2 and 3.
    const zeVec3f corners[6] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}};
    for (std::int32_t i = 0; i < 6; ++i)
        strip->setPosition(i, corners[i]);
    // The strip's first triangle (0, 1, 2) runs clockwise seen from +z: it faces -z.
    zeSmartPointer<zeGeometry> geometry = makeGeometry({strip.get(), makeStreamTriangle(true).get()});
    geometry->setName("strip");
    only(Mode::RAYS_POLYGON);
    zeProbe* probe = traversal->getProbe();
    // At y = 0.5 the four triangles cover x from 0 to 0.5, 0.5 to 1, 1 to 1.5 and 1.5 to 2, so
    // each ray crosses the inside of exactly one, away from the shared edges.
    for (const float x : {0.3f, 0.7f, 1.3f, 1.7f})
        probe->appendRay({x, 0.5f, -1}, {0, 0, 1}, zeRay::kUnbounded, zeRay::ISET_FRONT);
    query(geometry);

    ASSERT_EQ(records.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(records[i].ray, probe->getRay(static_cast<std::int32_t>(i)));
        EXPECT_EQ(records[i].trianglePosition, static_cast<std::int32_t>(i));
        // The whole strip is one primitive, so the triangles differ in their position and share
        // index 0.
        EXPECT_EQ(records[i].primitiveIndex, 0);
        // Taken in plain order, corners 1, 2, 3 give a normal along +z, opposite to corners 0, 1,
        // 2. The expected -z for all four requires the traversal to reverse every second triangle
        // of a strip.
        EXPECT_NEAR((records[i].localNormal - zeVec3f(0, 0, -1)).length(), 0, 1e-6f);
    }
    // From behind, front faces only: nothing. The skinned stream triangle never counts.
    records.clear();
    // The rays exist already and keep ISET_FRONT. Their x values are 0.3, 0.7, 1.1 and 1.5, all
    // still over the strip, so the empty result is due to the facing and not to rays passing
    // beside it.
    for (std::int32_t i = 0; i < 4; ++i)
        probe->setRay(i, {0.3f + 0.4f * static_cast<float>(i), 0.5f, 1}, {0, 0, -1}, zeRay::kUnbounded,
                      zeRay::ISET_FRONT);
    query(geometry);
    EXPECT_TRUE(records.empty());
}

TEST_F(zeIntersectTraversalTest, AGeometryWithoutBoundIsBoundedByItsUnskinnedAttributes)
{
    zeSmartPointer<Attrs::zeGeometryAttr2> streams = makeStreamTriangle(false);
    auto* positions = static_cast<Math::zeVec3fList*>(
        streams->getVertexArray()->findVertexData(Gfx::ZE_GFX_COMPONENT_POSITION, 0)->getData());
    // These corners reach beyond the box attribute in y and z, so the expected maximum depends on
    // the stream attribute being read too.
    positions->get(0) = {0, 0, 3};
    positions->get(1) = {1, 0, 3};
    positions->get(2) = {0, 4, 3};
    zeSmartPointer<Attrs::zeGeometryAttr> skinned = makeGeometryAttr(Gfx::ZE_GFX_DRAW_TRIANGLES, 1, 3, 2);
    // If this skinned attribute were counted, the corner would push the maximum of the bound to
    // 100.
    skinned->setPosition(0, {100, 100, 100});
    zeSmartPointer<zeGeometry> geometry =
        makeGeometry({Attrs::zeMakeBoxGeometry({2, 2, 2}).get(), skinned.get(), streams.get()});
    only(Mode::RAYS_POLYGON);
    // The probe has no rays yet: the bound must come from visiting the geometry, not from a hit.
    query(geometry);
    const auto* bound = Math::zeAABox::dynamicCast(geometry->getBound());
    ASSERT_NE(bound, nullptr);
    // The box of size 2 covers -1 to 1 on each axis. The stream triangle raises the maximum to 4
    // in y and 3 in z and leaves the minimum alone.
    EXPECT_EQ(bound->getMin(), zeVec3f(-1, -1, -1));
    EXPECT_EQ(bound->getMax(), zeVec3f(1, 4, 3));

    // Nothing usable: no bound, no hits.
    zeSmartPointer<zeGeometry> none = makeGeometry({skinned.get()});
    traversal->getProbe()->appendRay({0, 0, 5}, {0, 0, -1}, zeRay::kUnbounded, zeRay::ISET_BOTH);
    query(none);
    EXPECT_EQ(none->getBound(), nullptr);
    EXPECT_TRUE(records.empty());
}

TEST(zeProbe, RaysAndSideSelectorsStayPaired)
{
    zeSmartPointer<zeProbe> probe = zeProbe::_instantiateRef();
    // Setting slot 2 of an empty probe grows it to three slots. Slots 0 and 1 hold null rays with
    // the default selector ISET_FRONT.
    probe->setRay(2, {1, 2, 3}, {0, 0, 2}, 5, zeRay::ISET_BACK);
    ASSERT_EQ(probe->getRayCount(), 3);
    EXPECT_EQ(probe->getRay(0), nullptr);
    EXPECT_EQ(probe->getSides(0), zeRay::ISET_FRONT);
    EXPECT_EQ(probe->getSides(2), zeRay::ISET_BACK);
    zeVec3f origin;
    zeVec3f direction;
    float length = 0;
    ASSERT_TRUE(probe->getRay(2, origin, direction, length));
    EXPECT_EQ(origin, zeVec3f(1, 2, 3));
    // The direction is normalised when stored, so (0, 0, 2) comes back as (0, 0, 1), while the
    // length of 5 is kept as given.
    EXPECT_EQ(direction, zeVec3f(0, 0, 1));
    EXPECT_EQ(length, 5);
    // An empty slot is reported by the return value, so callers have to check it before using the
    // three outputs.
    EXPECT_FALSE(probe->getRay(0, origin, direction, length));

    // Values written into an existing ray leave its side selector alone.
    Math::zeRay* ray = probe->getRay(2);
    probe->setRay(2, {0, 0, 0}, {1, 0, 0}, 1, zeRay::ISET_BOTH);
    // The ray object is reused and not replaced, so pointers to it stay valid; the ISET_BOTH
    // passed above has no effect.
    EXPECT_EQ(probe->getRay(2), ray);
    EXPECT_EQ(probe->getSides(2), zeRay::ISET_BACK);
    probe->appendRay({0, 0, 0}, {0, 1, 0}, 1, zeRay::ISET_BOTH);
    EXPECT_EQ(probe->getSides(3), zeRay::ISET_BOTH);

    // A file whose side list is shorter than its ray list: the rays without one test front faces.
    probe->getRayList()->append(ray);
    // The probe now has five rays, with the same ray object in slots 2 and 4, but four selectors.
    // After reading, slot 4 falls back to ISET_FRONT and slot 3 keeps its ISET_BOTH.
    zeSmartPointer<Core::zeObject> read = saveAndRead(probe.get());
    const zeProbe* copy = zeProbe::dynamicCast(read.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getRayCount(), 5);
    EXPECT_EQ(copy->getSides(3), zeRay::ISET_BOTH);
    EXPECT_EQ(copy->getSides(4), zeRay::ISET_FRONT);
    probe->setRayCount(1);
    EXPECT_EQ(probe->getRayCount(), 1);
    // Shrinking must cut both lists; a selector left over in slot 1 could otherwise be paired with
    // a ray added later.
    EXPECT_EQ(probe->_intersectFaceType->getCount(), 1);
}

TEST_F(zeIntersectTraversalTest, AStoredTraversalStartsLikeANewOne)
{
    // A matrix and a node are left on the stacks as if a traversal had been interrupted. They are
    // working state and must not come back from storage, whereas the probe's rays must.
    traversal->pushMatrix(translation(1, 2, 3));
    traversal->pushNode(cube("left behind"));
    traversal->getProbe()->appendRay({0, 0, 0}, {0, 0, -1}, 10, zeRay::ISET_BACK);
    zeSmartPointer<Core::zeObject> read = saveAndRead(traversal.get());
    auto* copy = zeIntersectTraversal::dynamicCast(read.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->_matStack->getCount(), 1);
    // The single matrix left is the identity, not the pushed translation.
    EXPECT_EQ(copy->getTopMatrix(), zeMatrix44f::kIdentity);
    EXPECT_EQ(copy->getNodeStack()->getCount(), 0);
    EXPECT_EQ(copy->getProbe()->getSides(0), zeRay::ISET_BACK);
    EXPECT_EQ(copy->getTraversalFunctions(), zeIntersectTraversal::_getTraversalFunctions());
}

// ---- agreement with a brute-force test over every triangle of the scene ---------------------

/// A triangle of the scene in world space, with what names it.
struct WorldTriangle
{
    std::string path;
    std::int32_t attrIndex;
    std::int32_t primitive;
    std::int32_t position;
    zeVec3f corners[3];
};

// Reads a position from either vertex layout. It takes a vertex index, not an element index, so
// indexed attributes have to go through getVertexOfElement first.
zeVec3f positionOf(const Attrs::zeAttr* attribute, std::int64_t vertex)
{
    if (const auto* interleaved = Attrs::zeGeometryAttr::dynamicCast(attribute))
        return interleaved->getVertexArray()->getPosition(static_cast<std::int32_t>(vertex));
    // Unchecked: an attribute that is not interleaved is taken to be a zeGeometryAttr2, which
    // holds for the attributes of the random scene.
    const auto* streams = static_cast<const Attrs::zeGeometryAttr2*>(attribute);
    const auto* positions = static_cast<const Math::zeVec3fList*>(
        streams->findVertexData(Gfx::ZE_GFX_COMPONENT_POSITION, 0)->getData());
    return positions->get(static_cast<std::int32_t>(vertex));
}

void addTriangle(std::vector<WorldTriangle>& out, const std::string& path, std::int32_t a,
                 const Attrs::zePrimitiveAttr* attribute, std::int32_t primitive, std::int32_t position,
                 const std::int32_t (&elements)[3], const zeMatrix44f& world)
{
    // Corners are stored in element order with no reversal for strips. That is enough here because
    // the brute-force pass accepts both sides and normals are not compared.
    WorldTriangle triangle{path, a, primitive, position, {}};
    for (int i = 0; i < 3; ++i)
    {
        // Elements are translated to vertices, since an indexed list may use its vertices in any
        // order and more than once.
        triangle.corners[i] = positionOf(attribute, attribute->getVertexOfElement(static_cast<std::uint64_t>(elements[i])));
        triangle.corners[i].transformPoint(world);
    }
    out.push_back(triangle);
}

/// Every triangle of every path from `node` in pre-order, as the traversal would meet them.
void collectTriangles(const zeNode* node, const std::string& parentPath, const zeMatrix44f& parentWorld,
                      std::vector<WorldTriangle>& out)
{
    const std::string path = (parentPath.empty() ? "" : parentPath + "/") + node->getName();
    zeMatrix44f world = parentWorld;
    // The transform's own matrix is the left factor and the parent's world matrix the right one,
    // so a point goes from the node to its parent and then to the world. Other nodes pass the
    // parent's matrix on unchanged.
    if (const auto* transform = zeTransform::dynamicCast(node))
        world.multiply(*transform->getMatrix(), parentWorld);
    if (const auto* geometry = zeGeometry::dynamicCast(node))
    {
        for (std::int32_t a = 0; a < geometry->getGeometryAttrCount(); ++a)
        {
            const auto* attribute = static_cast<const Attrs::zePrimitiveAttr*>(geometry->getGeometryAttr(a));
            // Anything that is not a triangle list is treated as strips in the other branch, so
            // new primitive types in the random scene would need a case here.
            if (attribute->getPrimitiveType() == Gfx::ZE_GFX_DRAW_TRIANGLES)
                for (std::int32_t p = 0; p < static_cast<std::int32_t>(attribute->getPrimitiveCount()); ++p)
                    addTriangle(out, path, a, attribute, p, 3 * p, {3 * p, 3 * p + 1, 3 * p + 2}, world);
            else
                for (std::int32_t p = 0, start = 0; p < static_cast<std::int32_t>(attribute->getPrimitiveCount()); ++p)
                {
                    // A strip of n elements holds n - 2 triangles, and `start` sums the lengths of
                    // the strips before it. Two strips of six would give positions 0 to 3 and 6 to
                    // 9: no triangle spans two strips.
                    const auto length = static_cast<std::int32_t>(attribute->getPrimitiveLength(p));
                    for (std::int32_t k = start; k + 2 < start + length; ++k)
                        addTriangle(out, path, a, attribute, p, k, {k, k + 1, k + 2}, world);
                    start += length;
                }
        }
        return;
    }
    // A node with several parents is collected once for each path, every time with that path's
    // name and matrix.
    if (const auto* group = zeGroup::dynamicCast(node))
        for (std::int32_t i = 0; i < group->getChildCount(); ++i)
            collectTriangles(group->getChild(i), path, world, out);
}

/// The box of `node` in its parent's space, stored as its bound as the bounding-box maker would.
void giveBounds(zeNode* node, Math::zeAABox& inParent)
{
    // Gathers the node's contents in its own space first; children add themselves to this box
    // through the recursive call, whose `inParent` it is.
    zeSmartPointer<Math::zeAABox> own = Math::zeAABox::_instantiateRef();
    if (auto* geometry = zeGeometry::dynamicCast(node))
        for (std::int32_t a = 0; a < geometry->getGeometryAttrCount(); ++a)
        {
            const auto* attribute = static_cast<const Attrs::zePrimitiveAttr*>(geometry->getGeometryAttr(a));
            for (std::uint64_t e = 0; e < attribute->getElementCount(); ++e)
                own->extendBy(positionOf(attribute, attribute->getVertexOfElement(e)));
        }
    else if (auto* group = zeGroup::dynamicCast(node))
    {
        for (std::int32_t i = 0; i < group->getChildCount(); ++i)
            giveBounds(group->getChild(i), *own);
        // Only a transform separates its own space from its parent's. The matrix is applied after
        // all children have been added, because their boxes are in the space below it.
        if (auto* transform = zeTransform::dynamicCast(node))
            own->transform(*transform->getMatrix());
    }
    // A shared node is bounded again for each parent, with the same result, since the box depends
    // on nothing above the node.
    node->setBound(own.get());
    inParent.extendBy(*own);
}

/// A strip and a stream triangle list of random triangles near the origin.
zeSmartPointer<zeGeometry> randomGeometry(const char* name, std::mt19937& random)
{
    std::uniform_real_distribution<float> spread(-1, 1);
    zeSmartPointer<Attrs::zeGeometryAttr> strip = makeGeometryAttr(Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS, 2, 12);
    for (std::int32_t i = 0; i < 12; ++i)
        strip->setPosition(i, {spread(random), spread(random), spread(random)});
    zeSmartPointer<Attrs::zeGeometryAttr2> list = Attrs::zeGeometryAttr2::_instantiateRef();
    list->configureVertexArray(8, 0);
    auto* positions = static_cast<Math::zeVec3fList*>(
        list->getVertexArray()->createVertexData(Gfx::ZE_GFX_COMPONENT_POSITION, 0)->getData());
    for (std::int32_t i = 0; i < 8; ++i)
        positions->get(i) = {spread(random), spread(random), spread(random)};
    list->configureIndexArray(12, 0, Gfx::ZE_GFX_INDEX_32);
    // Four triangles draw twelve indices from eight vertices. Indices may repeat within a
    // triangle, so degenerate triangles can occur, which matters when aims are chosen.
    for (std::int32_t i = 0; i < 12; ++i)
        list->getIndexArray()->setIndex(i, static_cast<std::uint32_t>(random() % 8));
    list->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, 4, 0);
    // The order fixes the attribute indices of the hits: 0 for the strips, 1 for a box, 2 for the
    // indexed list.
    zeSmartPointer<zeGeometry> geometry = makeGeometry({strip.get(), Attrs::zeMakeBoxGeometry({1, 0.5f, 2}).get(), list.get()});
    geometry->setName(name);
    return geometry;
}

zeSmartPointer<zeTransform> randomTransform(const std::string& name, std::mt19937& random, float reach)
{
    std::uniform_real_distribution<float> unit(-1, 1);
    zeSmartPointer<zeTransform> transform = named<zeTransform>(name.c_str());
    zeMatrix44f rotation;
    // Adding 2 keeps z at 1 or more, so the axis cannot be near zero when it is normalised.
    zeVec3f axis(unit(random), unit(random), unit(random) + 2);
    axis.normalize();
    rotation.makeRotationRadians(3 * unit(random), axis);
    zeMatrix44f scale;
    // The factors lie between 0.5 and 2.5 and differ by axis. They are never zero, so the matrix
    // can be inverted, and the uneven scaling makes distances in local and world space differ,
    // which the comparison would reveal.
    scale.makeScale({1.5f + unit(random), 1.5f + unit(random), 1.5f + unit(random)});
    zeMatrix44f m;
    m.multiply(scale, rotation);
    // Set after the product, which writes the whole matrix; the offset is therefore neither scaled
    // nor rotated.
    m.setTranslation({reach * unit(random), reach * unit(random), reach * unit(random)});
    transform->setMatrix(&m);
    return transform;
}

/// root → 4 transforms, each over an attribute set over 2 transforms; the second of those holds
/// a random geometry of its own, the first a sub-graph (a transform over two random geometries)
/// that all of them share.
zeSmartPointer<zeGroup> randomScene(std::mt19937& random)
{
    zeSmartPointer<zeGroup> root = named<zeGroup>("root");
    zeSmartPointer<zeTransform> shared = randomTransform("shared", random, 1);
    shared->appendChild(randomGeometry("s0", random));
    shared->appendChild(randomGeometry("s1", random));
    for (int i = 0; i < 4; ++i)
    {
        zeSmartPointer<zeTransform> cell = randomTransform("cell" + std::to_string(i), random, 6);
        zeSmartPointer<zeAttrSet> state = named<zeAttrSet>("state");
        for (int j = 0; j < 2; ++j)
        {
            zeSmartPointer<zeTransform> inner = randomTransform("inner" + std::to_string(j), random, 2);
            // The cast gives both branches the type zeNode*. The temporary smart pointer of a
            // random geometry lives until the end of the full expression, so the pointer is valid
            // during appendChild.
            inner->appendChild(j == 0 ? static_cast<zeNode*>(shared.get()) : randomGeometry("own", random).get());
            state->appendChild(inner);
        }
        cell->appendChild(state);
        root->appendChild(cell);
    }
    Math::zeAABox all;
    // Done once the graph is complete, since boxes are built from the children up. With bounds in
    // place the traversal can skip branches while the brute-force pass skips none, so a wrongly
    // skipped branch shows as a missing hit.
    giveBounds(root, all);
    return root;
}

/// The hits of rays[first..last) as the traversal must give them: for each path to a geometry in
/// pre-order, each ray, each triangle in order.
std::vector<Record> bruteForce(const std::vector<WorldTriangle>& triangles, const zeProbe& probe)
{
    std::vector<Record> expected;
    std::size_t start = 0;
    while (start < triangles.size())
    {
        // Finds the run of triangles with the same path. This relies on the pre-order collection
        // and on sibling names being different; neighbouring geometries with equal paths would
        // merge and change the expected order.
        std::size_t end = start;
        while (end < triangles.size() && triangles[end].path == triangles[start].path)
            ++end;
        // Rays form the outer loop: all hits of ray 0 in a geometry, over all its attributes, come
        // before those of ray 1.
        for (std::int32_t r = 0; r < probe.getRayCount(); ++r)
            for (std::size_t t = start; t < end; ++t)
            {
                const WorldTriangle& triangle = triangles[t];
                Record record;
                // The corners are in world space, so the normal written to `localNormal` is a
                // world normal here, and `localPoint` keeps its default. Neither is compared.
                const float distance =
                    Math::zeIntersect::intersectRay(*probe.getRay(r), triangle.corners[0], triangle.corners[1],
                                                    triangle.corners[2], record.point, record.localNormal,
                                                    zeRay::ISET_BOTH);
                // A negative distance means the ray misses the triangle.
                if (distance < 0)
                    continue;
                record.type = zeHit::kRayTriangle;
                record.path = triangle.path;
                record.ray = probe.getRay(r);
                record.distance = distance;
                record.attrIndex = triangle.attrIndex;
                record.primitiveIndex = triangle.primitive;
                record.trianglePosition = triangle.position;
                expected.push_back(record);
            }
        start = end;
    }
    return expected;
}

// Names the triangle that was hit in one string, so a mismatch prints readable text for both
// sides. Ray, distance and point are compared separately.
std::string describe(const Record& record)
{
    return record.path + " attribute " + std::to_string(record.attrIndex) + " primitive " +
           std::to_string(record.primitiveIndex) + " position " + std::to_string(record.trianglePosition);
}

TEST_F(zeIntersectTraversalTest, HitsAgreeWithEveryTriangleTestedInWorldSpace)
{
    // The fixed seed repeats the same scene and rays on each run. The engine's output is set by
    // the C++ standard but the distributions are not, so another standard library may produce a
    // different scene.
    std::mt19937 random(20261221);
    zeSmartPointer<zeGroup> root = randomScene(random);
    std::vector<WorldTriangle> triangles;
    collectTriangles(root, "", zeMatrix44f::kIdentity, triangles);
    std::uniform_real_distribution<float> unit(-1, 1);
    // Aims are the middles of triangles that are not slivers: the middle of a degenerate one lies
    // on an edge of another, where rounding decides whether the ray meets it.
    std::vector<const WorldTriangle*> aims;
    // The length of the cross product is twice the area, so triangles with an area of 0.05 or less
    // are not aimed at.
    for (const WorldTriangle& t : triangles)
        if ((t.corners[1] - t.corners[0]).cross(t.corners[2] - t.corners[0]).length() > 0.1f)
            aims.push_back(&t);
    // Needs at least one aim: with an empty list the upper limit would wrap round to a huge index.
    std::uniform_int_distribution<std::size_t> anyAim(0, aims.size() - 1);
    only(Mode::RAYS_POLYGON);
    zeProbe* probe = traversal->getProbe();
    // Four aimed rays in each of 40 rounds make 160, so the check at the end asks for more than
    // one hit per aimed ray on average.
    std::size_t hits = 0;
    for (int round = 0; round < 40; ++round)
    {
        // Emptying the probe lets each appendRay create a new ray with its own selector instead of
        // writing into an old one.
        probe->setRayCount(0);
        for (int r = 0; r < 8; ++r)
        {
            // Half of the rays aim at the middle of a triangle, the others anywhere.
            const zeVec3f origin(12 * unit(random), 12 * unit(random), 12 * unit(random));
            const WorldTriangle& aim = *aims[anyAim(random)];
            const zeVec3f target = r % 2 == 0 ? (aim.corners[0] + aim.corners[1] + aim.corners[2]) * (1.0f / 3)
                                              : zeVec3f(unit(random), unit(random), unit(random));
            // The direction need not have unit length, as the probe normalises it. Rays 0, 3 and 6
            // end after 15 units while origins can lie up to about 20 from the centre, so hits
            // beyond the end of a ray are covered too.
            probe->appendRay(origin, target - origin, r % 3 == 0 ? 15.0f : zeRay::kUnbounded, zeRay::ISET_BOTH);
        }
        records.clear();
        query(root);
        const std::vector<Record> expected = bruteForce(triangles, *probe);
        // Fatal on purpose: the loop below indexes both lists by the same counter.
        ASSERT_EQ(records.size(), expected.size()) << "query " << round;
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            const Record& got = records[i];
            const Record& want = expected[i];
            ASSERT_EQ(describe(got), describe(want)) << "query " << round << " hit " << i;
            EXPECT_EQ(got.ray, want.ray);
            // The tolerance grows with distance to allow for float rounding: 0.0002 close to the
            // origin of the ray, 0.0042 at a distance of 20.
            EXPECT_NEAR(got.distance, want.distance, 2e-4f * (1 + want.distance));
            EXPECT_NEAR((got.point - want.point).length(), 0, 2e-4f * (1 + want.distance));
        }
        hits += expected.size();
    }
    // The aimed rays make sure there is something to compare.
    EXPECT_GT(hits, 160u);
}

} // namespace zeIntersectTraversalTest
