/*
 * Checks what a scene info gathers from its graph (camera paths, textures, animation span), how it
 * resolves names, and that all of this survives a save and load. Every case but the last uses a
 * fixture graph in which one group has two parents, so the walks meet the same camera and texture
 * more than once. The gathered data is a snapshot: a test changes the graph, calls the matching
 * update method and only then reads the getter. The last case builds its own chain of nodes to try
 * the walks at the depth limit.
 */
#include <zesg/sg/scene/zeSceneInfo.h>

#include <zesg/platform/attrs/zeTextureAttr.h>
#include <zesg/platform/core/zeDirectory.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeResource.h>
#include <zesg/sg/animation/zeTransformSequence1_5.h>
#include <zesg/sg/nodes/zeCamera.h>
#include <zesg/sg/nodes/zeTransform.h>
#include "tests/sg/scene/zeSceneTestFiles.h"
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;

namespace zeSceneInfoTest {

// Times here are counted in nanoseconds, so this is one second and the spans below read as
// multiples of it.
constexpr long long kSecond = 1'000'000'000;

/// A transform source that only reports a span.
class zeTestSpanSource : public zeTransformSource
{
    ZE_OBJECT(zeTestSpanSource, zeTransformSource)

public:
    bool getMatrix(Math::zeMatrix44f& m, long long) override
    {
        m.makeIdentity();
        return true;
    }
    long long getFirstFrameTime() override { return _first; }
    long long getLastFrameTime() override { return _last; }

// Each entry becomes a member with a leading underscore, which is how the getters above read it
// and how the tests set it directly.
#define zeTestSpanSource_FIELDS(FIELD)                                                                  \
    FIELD(std::int64_t, first)                                                                          \
    FIELD(std::int64_t, last)
    ZE_FIELDS(zeTestSpanSource)
};
ZE_DEFINE_OBJECT(zeTestSpanSource)
ZE_DEFINE_FIELDS(zeTestSpanSource)

std::vector<zeNode*> nodesOf(const zeGraphPath* path)
{
    std::vector<zeNode*> nodes;
    // Index 0 is the root end and the last index the node the path leads to, so the result
    // compares with a list written from root to leaf.
    for (std::int32_t i = 0; i < path->getDepth(); ++i)
        nodes.push_back(path->getNode(i));
    return nodes;
}

// Hangs a source on a transform of its own, since sources enter a graph through transforms. The
// returned pointer keeps the node alive until a parent holds it.
zeSmartPointer<zeTransform> animated(zeTransformSource* source)
{
    zeSmartPointer<zeTransform> transform = zeTransform::_instantiateRef();
    transform->setTransformSource(source);
    return transform;
}

// root ─┬─ left ──┐
//       ├─ right ─┴─ rig ─┬─ camera       (rig is shared by left and right)
//       │                 └─ geometry (texture t1)
//       └─ geometry (textures t1, t2) ── camera2
class SceneInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order of the appendChild calls below is part of the tests: it fixes the order of the
        // camera paths, and the textured geometry is addressed as child 2 of the root.
        root = namedGroup("root");
        left = namedGroup("left");
        right = namedGroup("right");
        rig = namedGroup("rig");
        camera = zeCamera::_instantiateRef();
        camera2 = zeCamera::_instantiateRef();
        t1 = Attrs::zeTextureAttr::_instantiateRef();
        t2 = Attrs::zeTextureAttr::_instantiateRef();
        // A walk meets t1 three times (through left, through right and under the root) but t2 only
        // once, under the root. A list without duplicates therefore has two entries, and one after
        // the root's geometry is gone.
        zeSmartPointer<zeGeometry> rigGeometry = makeGeometry({t1, makeTriangles(1)});
        zeSmartPointer<zeGeometry> geometry = makeGeometry({t1, t2, makeTriangles(2)});
        root->appendChild(left);
        root->appendChild(right);
        left->appendChild(rig);
        // The same object gets a second parent and is not copied, which is why two cameras give
        // three paths.
        right->appendChild(rig);
        rig->appendChild(camera);
        rig->appendChild(rigGeometry);
        root->appendChild(geometry);
        // This camera hangs below a geometry, so a walk that stopped at geometries would miss it.
        geometry->appendChild(camera2);
        info->setSceneGraph(root);
    }

    zeSmartPointer<zeGroup> root, left, right, rig;
    zeSmartPointer<zeCamera> camera, camera2;
    zeSmartPointer<Attrs::zeTextureAttr> t1, t2;
    zeSmartPointer<zeSceneInfo> info = zeSceneInfo::_instantiateRef();
};

TEST_F(SceneInfoTest, CameraPathsNameEveryInstanceInDepthFirstOrder)
{
    info->updateCameraList();
    const zeGraphPathList* cameras = info->getCameras();
    ASSERT_EQ(cameras->getCount(), 3);
    EXPECT_EQ(nodesOf(cameras->get(0)), (std::vector<zeNode*>{root, left, rig, camera}));
    EXPECT_EQ(nodesOf(cameras->get(1)), (std::vector<zeNode*>{root, right, rig, camera}));
    EXPECT_EQ(nodesOf(cameras->get(2)), (std::vector<zeNode*>{root, root->getChild(2), camera2}));

    // A camera that is itself the root gives a path of one node. Without a graph, the update has
    // to empty the list; otherwise the path from the previous graph would remain.
    info->setSceneGraph(camera);
    info->updateCameraList();
    ASSERT_EQ(info->getCameras()->getCount(), 1);
    EXPECT_EQ(nodesOf(info->getCameras()->get(0)), (std::vector<zeNode*>{camera}));
    info->setSceneGraph(nullptr);
    info->updateCameraList();
    EXPECT_EQ(info->getCameras()->getCount(), 0);
}

TEST_F(SceneInfoTest, TextureListHoldsEachTextureOnce)
{
    info->updateTextureList();
    const Attrs::zeTextureList* textures = info->getTextures();
    ASSERT_EQ(textures->getCount(), 2);
    // Only presence is checked, with -1 meaning not found; the order of the textures is left open.
    EXPECT_NE(textures->find(t1), -1);
    EXPECT_NE(textures->find(t2), -1);
    // This takes away the only user of t2. The second update must rebuild the list, as adding to
    // the old one would keep t2.
    root->removeChild(2);
    info->updateTextureList();
    ASSERT_EQ(info->getTextures()->getCount(), 1);
    EXPECT_EQ(info->getTextures()->get(0), t1.get());
}

TEST_F(SceneInfoTest, AnimationSpanCoversEverySourceAndTimeZero)
{
    zeSmartPointer<zeTestSpanSource> span = zeTestSpanSource::_instantiateRef();
    span->_first = 2 * kSecond;
    span->_last = 5 * kSecond;
    // The rig is reached through both of its parents, but a minimum and a maximum do not change
    // when the same source is met twice.
    rig->appendChild(animated(span));
    info->updateAnimationTime();
    // The source starts at 2 s, yet the span begins at 0 because time zero always counts as part
    // of it.
    EXPECT_EQ(info->getAnimationBegin(), 0);
    EXPECT_EQ(info->getAnimationEnd(), 5 * kSecond);

    zeSmartPointer<zeTransformSequence1_5> sequence = zeTransformSequence1_5::_instantiateRef();
    // The first key at 1 s moves by the offset of -2 s to -1 s, and the duration of 6 s counted
    // from there ends at 5 s. The other source ends at 5 s too, so only the beginning changes.
    sequence->_timeListLong->append(1 * kSecond);
    sequence->_timeListLong->append(3 * kSecond);
    sequence->_animationDuration = 6 * kSecond;
    sequence->_keyframeTimeOffset = -2 * kSecond;
    root->appendChild(animated(sequence));
    info->updateAnimationTime();
    EXPECT_EQ(info->getAnimationBegin(), -1 * kSecond);
    EXPECT_EQ(info->getAnimationEnd(), 5 * kSecond) << "the sequence runs from -1 s to 5 s";

    // The end would now be 1 s plus the largest 64-bit value, which does not fit. Wrapped round,
    // it would be negative and lose to the other source's 5 s, so the sum has to stop at the
    // maximum.
    sequence->_keyframeTimeOffset = 0;
    sequence->_animationDuration = std::numeric_limits<std::int64_t>::max();
    info->updateAnimationTime();
    EXPECT_EQ(info->getAnimationEnd(), std::numeric_limits<std::int64_t>::max()) << "saturates";
}

TEST_F(SceneInfoTest, ResolvesItsOwnNameToTheRoot)
{
    info->setName("scene");
    zeSmartPointer<Core::zeDirectory> directory = Core::zeDirectory::_instantiateRef();
    directory->addObject(camera, "lens", Core::zeDirectory::kAddSingle);
    // The directory has no entry called "scene", so this answer comes from the info's own name,
    // while "lens" is found in the directory. The comparison respects case, and once the name is
    // null the same request finds nothing.
    EXPECT_EQ(info->resolve("scene", directory), root.get());
    EXPECT_EQ(info->resolve("lens", directory), camera.get());
    EXPECT_EQ(info->resolve("Scene", directory), nullptr);
    info->setName(nullptr);
    EXPECT_EQ(info->resolve("scene", directory), nullptr);
}

TEST_F(SceneInfoTest, SurvivesAFileWithPathsIntoTheFilesGraph)
{
    zeSmartPointer<zeTestSpanSource> span = zeTestSpanSource::_instantiateRef();
    span->_last = 3 * kSecond;
    rig->appendChild(animated(span));
    // This call brings the lists up to date, which is where the 3 s end and the camera paths come
    // from. The file is saved a second time below so that it also holds the up vector.
    info = writeScene("info.zeb", root);
    info->setUpVector(Math::zeVec3f(0, 0, 1));
    zeSmartPointer<Core::zeDirectory> directory = Core::zeDirectory::_instantiateRef();
    directory->appendInfo(info);
    directory->addObject(root, nullptr);
    ASSERT_EQ(Core::zeZEBResource.save((sceneTestFolder() + "/info.zeb").c_str(), directory), kSuccess);

    zeSmartPointer<Core::zeDirectory> loaded = Core::zeZEBResource.load("info.zeb");
    // The smart pointer keeps the loaded directory alive after the resource is told to drop the
    // name.
    Core::zeZEBResource.unload("info.zeb");
    ASSERT_TRUE(loaded && loaded->isLoadSuccessful());
    auto* read = zeSceneInfo::dynamicCast(loaded->getInfoByType(zeSceneInfo::getClassMeta()));
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->getName(), "info.zeb");
    auto* readRoot = zeGroup::dynamicCast(read->getSceneGraph());
    ASSERT_NE(readRoot, nullptr);
    EXPECT_EQ(loaded->getShared(0)->getObject(), readRoot) << "the same root as the file's entry";
    EXPECT_EQ(read->getAnimationEnd(), 3 * kSecond);
    EXPECT_EQ(read->getUpVector().z, 1.0f);
    ASSERT_EQ(read->getTextures()->getCount(), 2);
    ASSERT_EQ(read->getCameras()->getCount(), 3);
    const zeGraphPath* second = read->getCameras()->get(1);
    ASSERT_EQ(second->getDepth(), 4);
    // The nodes in a loaded path must be the very nodes of the loaded graph, not copies. Child 1
    // of the root is the former "right", because the second path is the one through it.
    EXPECT_EQ(second->getNode(0), readRoot);
    EXPECT_EQ(second->getNode(1), readRoot->getChild(1));
    // The parent of the path's end is the rig, whose child 0 is the camera since SetUp appended it
    // first.
    EXPECT_EQ(second->getParent()->getChild(0), second->getTop());
    EXPECT_EQ(read->getCameras()->get(0)->getTop(), second->getTop()) << "one camera, shared";

    // The copy of a scene info keeps its own lists.
    zeSmartPointer<zeSceneInfo> copy = zeSceneInfo::dynamicCast(read->createCopyRef(Core::kZECopyShallow).get());
    ASSERT_NE(copy.get(), nullptr);
    // With a shared list, an update of the copy would change what the source info reports.
    EXPECT_NE(copy->getCameras(), read->getCameras());
    EXPECT_EQ(copy->getCameras()->getCount(), 3);
}

// Graphs are at most zeGroup::kMaxDepth deep; the walks recurse once a level.
TEST(zeSceneInfo, FindsTheCameraAtTheBottomOfTheDeepestGraph)
{
    zeSmartPointer<zeGroup> root = zeGroup::_instantiateRef();
    // A plain pointer is enough: each child's smart pointer ends with its loop pass, but by then
    // the parent holds the node.
    zeGroup* tip = root;
    // Levels count nodes. The root is level 1, the loop fills levels 2 to kMaxDepth - 1 and the
    // camera takes the last one; with a limit of 5 that would be 1 + 3 + 1 nodes.
    for (std::int32_t level = 2; level < zeGroup::kMaxDepth; ++level)
    {
        zeSmartPointer<zeTransform> child = zeTransform::_instantiateRef();
        child->setMatrix(&Math::zeMatrix44f::kIdentity);
        ASSERT_GE(tip->appendChild(child), 0);
        tip = child;
    }
    zeSmartPointer<zeCamera> camera = zeCamera::_instantiateRef();
    ASSERT_GE(tip->appendChild(camera), 0);
    zeSmartPointer<zeSceneInfo> info = zeSceneInfo::_instantiateRef();
    info->setSceneGraph(root);
    info->updateCameraList();
    ASSERT_EQ(info->getCameras()->getCount(), 1);
    EXPECT_EQ(info->getCameras()->get(0)->getDepth(), zeGroup::kMaxDepth);
    zeSmartPointer<zeGraphPath> path = zeGraphPath::_instantiateRef();
    // The same path is also built directly from its two ends, and must reach the full depth as
    // well.
    ASSERT_EQ(path->configure(root, camera, 0), kSuccess);
    EXPECT_EQ(path->getDepth(), zeGroup::kMaxDepth);
}

} // namespace zeSceneInfoTest
