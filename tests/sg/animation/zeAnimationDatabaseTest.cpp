/*
 * Tests a database of animations at three jobs: answering lookups by name, linking a scene file to
 * animations kept in another file, and turning the transforms of a node graph into a new
 * animation. A fourth test covers the sorted token table that gives transforms their sources by
 * name. Most checks compare pointers, so they tell a shared object from a copy of it. makeSlide
 * supplies the keyframe sources, makeDatabase the lookup data, and Rig the graph that both
 * extraction tests read. The extraction tests differ in one registry setting, which has to be in
 * place before the graph is read.
 */
#include <zesg/sg/animation/zeAnimationDatabase.h>

#include <zesg/platform/core/ArkCore.h>
#include <zesg/platform/core/zeDirectory.h>
#include <zesg/platform/core/zeRegistry.h>
#include <zesg/platform/core/zeResource.h>
#include <zesg/sg/animation/zeAnimationInfo.h>
#include <zesg/sg/animation/zeTransformSequence1_5.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeTransform.h>
#include "tests/sg/support/zeSgTestNodes.h"
#include "tests/sg/support/zeTestHierarchy.h"
#include "tests/support/zeWarningCollector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;
using Math::zeMatrix44f;
using Math::zeQuaternionf;
using Math::zeVec3f;

namespace zeAnimationDatabaseTest {

zeSmartPointer<zeTransformSequence1_5> makeSlide(float distance, long long duration)
{
    zeSmartPointer<zeTransformSequence1_5> sequence = zeTransformSequence1_5::_instantiateRef();
    // The channels are enabled before the keys are filled. Rotation is enabled too, though no
    // rotation is written to either key.
    sequence->setComponentChannels(zeTransformSequence::TRANSLATION | zeTransformSequence::QUATERNION_ROTATION |
                                   zeTransformSequence::SCALE);
    sequence->setKeyFrameCount(2);
    // Only key 1 is given a time, so the slide relies on the time that key 0 starts with.
    sequence->setTimeAsLong(1, duration);
    sequence->setDuration(static_cast<unsigned long long>(duration));
    const zeVec3f start(10, 0, 0);
    const zeVec3f end(10 + distance, 0, 0);
    const zeVec3f unit(1, 1, 1);
    sequence->setTranslation(0, &start);
    sequence->setTranslation(1, &end);
    sequence->setScale(0, &unit);
    sequence->setScale(1, &unit);
    return sequence;
}

/// A database "anims" with an animation "walk" of four tracks, each with a source of its own.
zeSmartPointer<zeAnimationDatabase> makeDatabase()
{
    zeSmartPointer<zeAnimationDatabase> database = zeAnimationDatabase::_instantiateRef();
    database->setName("anims");
    zeSmartPointer<zeAnimation> walk = zeAnimation::_instantiateRef();
    walk->setName("walk");
    for (const char* bone : {"hips", "spine", "l_leg", "r_leg"})
    {
        zeSmartPointer<zeAnimationTrack> track = zeAnimationTrack::_instantiateRef();
        track->setName(bone);
        // The pointer from makeSlide is a temporary that ends with this statement, so the track
        // has to hold a reference of its own. One call per track gives each a distinct address,
        // which lets the lookups below tell the tracks apart.
        track->setSource(makeSlide(1, 1'000'000'000).get());
        walk->addTrack(track.get(), true);
    }
    database->addAnimation(walk.get());
    return database;
}

TEST(zeAnimationDatabaseTest, ResolvesNamesOfAnimationsAndTrackSources)
{
    zeSmartPointer<zeAnimationDatabase> database = makeDatabase();
    zeAnimation* walk = database->getAnimation("walk");
    ASSERT_NE(walk, nullptr);
    // Animation names are matched by case, so "Walk" does not find "walk".
    EXPECT_EQ(database->getAnimation("Walk"), nullptr);
    EXPECT_EQ(database->getAnimation(0), walk);
    // Index 1 is one past the only animation and gives null.
    EXPECT_EQ(database->getAnimation(1), nullptr);

    // The name has 6 + 5000 + 2 = 5008 characters: it is well formed but far longer than a usual
    // name, and must simply come back as not found.
    const std::string longName = "__TS__" + std::string(5000, 'w') + " 3";
    struct Case
    {
        std::string name;
        // An untyped address, because the same column holds a database, an animation and transform
        // sources.
        void* expected;
    };
    // A track source is addressed as "__TS__", the animation's name, a space and the track's
    // index; a space after the prefix is accepted as well. With four tracks the valid indices are
    // 0 to 3, so 4 and -1 give null, as do an unknown animation and a missing index.
    const Case cases[] = {
        {"anims", database.get()},
        {"walk", walk},
        {"__TS__walk 3", walk->getAnimationTrack(3)->getSource()},
        {"__TS__ walk 0", walk->getAnimationTrack(0)->getSource()},
        {"__TS__walk 4", nullptr},
        {"__TS__walk -1", nullptr},
        {"__TS__run 0", nullptr},
        {"__TS__walk", nullptr},
        {longName, nullptr},
        {"run", nullptr},
    };
    for (const Case& c : cases)
    {
        // The name is cut to 40 characters so that a failure in the 5008-character case stays
        // readable.
        SCOPED_TRACE(c.name.substr(0, 40));
        EXPECT_EQ(database->resolve(c.name.c_str(), nullptr), c.expected);
    }
    EXPECT_EQ(database->resolve(nullptr, nullptr), nullptr);
}

/// A scene file refers to an animation and a track source of a database in another file: they
/// are found when that file is loaded first, and reported when it is not.
TEST(zeAnimationDatabaseTest, ReferencesAcrossSceneFiles)
{
    zeArkRegisterForZEBFiles();
    const std::string folder = testing::TempDir();
    const std::string animsPath = folder + "/zeAnimationDatabaseTest_anims.zeb";
    const std::string scenePath = folder + "/zeAnimationDatabaseTest_scene.zeb";
    {
        // The writer and the directory it saves end with this block, so what is loaded afterwards
        // is built from the file and is not the object made here.
        Core::zeResource writer;
        zeSmartPointer<Core::zeDirectory> anims = Core::zeDirectory::_instantiateRef();
        anims->appendInfo(makeDatabase().get());
        ASSERT_EQ(writer.save(animsPath.c_str(), anims.get()), kSuccess);
    }

    // This one resource loads the database's file and later the scene's. That shared use is what
    // lets the scene's names be resolved.
    Core::zeResource resource;
    zeSmartPointer<Core::zeDirectory> anims = resource.load(animsPath.c_str());
    ASSERT_TRUE(anims->isLoadSuccessful());
    auto* database = zeAnimationDatabase::dynamicCast(anims->findInfo("anims"));
    ASSERT_NE(database, nullptr);
    zeAnimation* walk = database->getAnimation("walk");
    ASSERT_NE(walk, nullptr);
    // Track 2 is "l_leg", counting from 0 in the order makeDatabase adds the bones.
    zeTransformSource* legSource = walk->getAnimationTrack(2)->getSource();

    // The scene holds the animation in a list and the source in a token; the database publishes
    // both by name in the scene's directory, so the scene file stores names instead of copies.
    zeSmartPointer<Core::zeDirectory> scene = Core::zeDirectory::_instantiateRef();
    zeSmartPointer<zeAnimationList> playing = zeAnimationList::_instantiateRef();
    playing->append(walk);
    zeSmartPointer<zeAnimationToken> token = zeAnimationToken::_instantiateRef();
    token->setTransformName("leg");
    token->setSource(legSource);
    scene->addObject(playing.get(), "playing", Core::zeDirectory::kAddSingle);
    scene->addObject(token.get(), "token", Core::zeDirectory::kAddSingle);
    // These calls must come before the save, since it is the published names that get written. The
    // token is refused because it belongs to the scene and is neither an animation nor a track
    // source of this database.
    EXPECT_TRUE(database->attemptResolve(scene.get(), walk));
    EXPECT_TRUE(database->attemptResolve(scene.get(), legSource));
    EXPECT_FALSE(database->attemptResolve(scene.get(), token.get()));
    ASSERT_EQ(resource.save(scenePath.c_str(), scene.get()), kSuccess);

    zeSmartPointer<Core::zeDirectory> loaded = resource.load(scenePath.c_str());
    ASSERT_TRUE(loaded->isLoadSuccessful());
    auto* loadedList = zeAnimationList::dynamicCast(loaded->findShared("playing")->getObject());
    auto* loadedToken = zeAnimationToken::dynamicCast(loaded->findShared("token")->getObject());
    ASSERT_NE(loadedList, nullptr);
    ASSERT_NE(loadedToken, nullptr);
    // Comparing addresses proves that the loaded list and token point at the database's own
    // objects; an equal copy would fail.
    EXPECT_EQ(loadedList->get(0), walk);
    EXPECT_EQ(loadedToken->getSource(), legSource);

    // Without the database's file the references are null, and each is reported.
    Core::zeResource alone;
    // The collector must exist before the load, or the warnings raised during it would be missed.
    zeWarningCollector warnings;
    zeSmartPointer<Core::zeDirectory> orphan = alone.load(scenePath.c_str());
    ASSERT_TRUE(orphan->isLoadSuccessful());
    // An unresolved reference does not fail the load: the list is still there and its first entry
    // is null.
    EXPECT_EQ(zeAnimationList::dynamicCast(orphan->findShared("playing")->getObject())->get(0), nullptr);
    // One warning is for the animation in the list and one for the token's source. This has to be
    // an assertion that stops the test, as the next line indexes the first warning.
    ASSERT_EQ(warnings.warnings.size(), 2u);
    EXPECT_NE(warnings.warnings[0].find("anims"), std::string::npos) << warnings.first();
}

TEST(zeAnimationDatabaseTest, InfoKeepsTokensSortedAndPatchesTransforms)
{
    zeSmartPointer<zeAnimationInfo> info = zeAnimationInfo::_instantiateRef();
    zeSmartPointer<zeTransformSequence1_5> legSource = makeSlide(1, 1000);
    zeSmartPointer<zeTransformSequence1_5> armSource = makeSlide(2, 1000);
    EXPECT_TRUE(info->addToken("leg", legSource.get()));
    EXPECT_TRUE(info->addToken("Arm", armSource.get()));
    // A second token of the same name is refused and the first one's source stays, as the lookup
    // of "leg" below confirms. A null name is refused too.
    EXPECT_FALSE(info->addToken("leg", armSource.get()));
    EXPECT_FALSE(info->addToken(nullptr, armSource.get()));
    ASSERT_EQ(info->getTokenCount(), 2u);
    // "Arm" was added second but sorts before "leg", so it takes index 0.
    EXPECT_STREQ(info->getToken(0)->getTransformName(), "Arm");
    EXPECT_EQ(info->getToken(2), nullptr);
    EXPECT_EQ(info->getSource("leg"), legSource.get());
    // Tokens are matched by case. The patching below depends on it: the node "arm" must not pick
    // up the token "Arm".
    EXPECT_EQ(info->getSource("arm"), nullptr);
    EXPECT_EQ(info->resolve("Arm", nullptr), armSource.get());

    /*  root ── leg (transform)
             └─ shared group ── arm (transform, its source replaced by none: no token "arm")
        and the shared group again under leg */
    zeSmartPointer<zeGroup> root = makeNode<zeGroup>("root");
    zeSmartPointer<zeTransform> leg = makeNode<zeTransform>("leg");
    zeSmartPointer<zeGroup> shared = makeNode<zeGroup>("shared");
    zeSmartPointer<zeTransform> arm = makeNode<zeTransform>("arm");
    // The arm starts with a source, so finding null afterwards shows that patching cleared it and
    // did not just pass it over.
    arm->setTransformSource(armSource.get());
    shared->appendChild(arm.get());
    root->appendChild(leg.get());
    root->appendChild(shared.get());
    // The shared group now has two parents and can be reached by two paths, and patching must cope
    // with meeting it twice.
    leg->appendChild(shared.get());
    EXPECT_EQ(info->patchAnimation(root.get()), kSuccess);
    EXPECT_EQ(leg->getTransformSource(), legSource.get());
    EXPECT_EQ(arm->getTransformSource(), nullptr);
    EXPECT_EQ(info->patchAnimation(nullptr), kFailure);
}

/*
   root (group) ── hips (slides 5 along x, unit scale) ── l_arm (no source, turned 90° about z)
                                                         └─ tip (slides by less than 1%)
*/
struct Rig
{
    zeSmartPointer<zeGroup> root = makeNode<zeGroup>("root");
    zeSmartPointer<zeTransform> hips = makeNode<zeTransform>("hips");
    zeSmartPointer<zeTransform> arm = makeNode<zeTransform>("l_arm");
    zeSmartPointer<zeTransform> tip = makeNode<zeTransform>("tip");
    // A plain node, not a transform. It is in the graph to show that extraction makes no track for
    // it.
    zeSmartPointer<zeNode> leaf = makeNode<zeNode>("leaf");

    Rig()
    {
        zeSmartPointer<zeTransformSequence1_5> slide = makeSlide(5, 2'000'000'000);
        // An offset other than 0 lets the test see that the animation takes over the offset of its
        // source.
        slide->setKeyFrameTimeOffset(7);
        hips->setTransformSource(slide.get());
        zeMatrix44f turn;
        // A rotation by 90° about z has the quaternion (0, 0, sin 45°, cos 45°), and both of those
        // are 0.7071.
        zeQuaternionf(0, 0, 0.70710678f, 0.70710678f).getMatrix(turn);
        turn.setTranslation({0, 3, 0});
        arm->setMatrix(&turn);
        // Moving 0.05 from a start of 10 is a change of 0.5%, below the 1% at which a translation
        // counts. The duration is half that of the hips, so the two can be told apart when the
        // animation's length is checked.
        tip->setTransformSource(makeSlide(0.05f, 1'000'000'000).get());
        root->appendChild(hips.get());
        hips->appendChild(arm.get());
        hips->appendChild(tip.get());
        arm->appendChild(leaf.get());
    }
};

TEST(zeAnimationDatabaseTest, ExtractsAnAnimationFromTheTransformsOfAGraph)
{
    Rig rig;
    zeSmartPointer<zeAnimationDatabase> database = zeAnimationDatabase::_instantiateRef();
    zeSmartPointer<zeAnimation> animation;
    ASSERT_TRUE(database->extractAnimationFromGraph(rig.root.get(), animation, "wave"));
    ASSERT_NE(animation, nullptr);
    // Extraction also adds the animation to the database under the given name, besides returning
    // it through the argument.
    EXPECT_EQ(database->getAnimation("wave"), animation.get());

    // Record 0 stands for the graph's own place: a nameless track.
    ASSERT_EQ(animation->getTrackCount(), 4);
    EXPECT_EQ(animation->getTrackName(0), nullptr);
    // The tracks follow the graph from parent to child, and siblings in the order they were
    // appended. With the nameless track that makes 1 + 3 = 4, and the leaf adds none.
    EXPECT_STREQ(animation->getTrackName(1), "hips");
    EXPECT_STREQ(animation->getTrackName(2), "l_arm");
    EXPECT_STREQ(animation->getTrackName(3), "tip");

    auto* hips = zeTransformSequence1_5::dynamicCast(animation->getAnimationTrack(1)->getSource());
    ASSERT_NE(hips, nullptr);
    // The track gets a sequence of its own, so dropping channels from it leaves the graph's
    // sequence as it was.
    EXPECT_NE(hips, rig.hips->getTransformSource());
    // Scale was enabled in the source but is 1 at both keys, so the channel is dropped. The move
    // from 10 to 15 is large enough to keep translation.
    EXPECT_EQ(hips->getComponentChannels(), zeTransformSequence::TRANSLATION | zeTransformSequence::QUATERNION_ROTATION);
    EXPECT_TRUE(animation->getUseAnimationTranslationBool(1));
    auto* tip = zeTransformSequence1_5::dynamicCast(animation->getAnimationTrack(3)->getSource());
    ASSERT_NE(tip, nullptr);
    // The 0.5% move is dropped along with the unit scale, leaving rotation only, and the track's
    // translation bit stays off.
    EXPECT_EQ(tip->getComponentChannels(), zeTransformSequence::QUATERNION_ROTATION);
    EXPECT_FALSE(animation->getUseAnimationTranslationBool(3));

    const zeAnimationTrack* arm = animation->getAnimationTrack(2);
    // A transform without a source gets no sequence: its fixed rotation is stored in the track as
    // a constant.
    EXPECT_EQ(arm->getSource(), nullptr);
    EXPECT_NEAR(arm->getConstantQuaternion().z, 0.70710678f, 1e-5f);
    EXPECT_NEAR(arm->getConstantQuaternion().w, 0.70710678f, 1e-5f);
    EXPECT_EQ(animation->getKeyFrameTimeOffset(), 7);
    // The longest sequence decides: the hips last 2'000'000'000 and the tip 1'000'000'000.
    EXPECT_EQ(animation->getDuration(), 2'000'000'000);

    zeSmartPointer<zeTestHierarchy> skeleton = makeHierarchy({{"hips", -1}, {"l_arm", 0}, {"r_arm", 0}});
    zeAnimationBinding* binding = nullptr;
    // "hips" and "l_arm" find tracks, "r_arm" does not, and the nameless track matches no bone.
    EXPECT_EQ(animation->bind(skeleton.get(), binding), 2);
}

TEST(zeAnimationDatabaseTest, ExtractedBonesKeepTheirTranslation)
{
    Core::zeRegistry* registry = Core::ArkCore::get()->getRegistry();
    // Names the bones whose translation is kept whatever its size. It must be set before the
    // extraction, which reads it.
    ASSERT_TRUE(registry->setValue(Core::zeRegistry::kSceneGraphSection, "extractTransBone",
                                   std::vector<std::string>{"l_arm", "tip"}));
    Rig rig;
    zeSmartPointer<zeAnimationDatabase> database = zeAnimationDatabase::_instantiateRef();
    zeSmartPointer<zeAnimation> animation;
    const bool extracted = database->extractAnimationFromGraph(rig.root.get(), animation, nullptr);
    // The registry is shared by the whole process, so the list is emptied before the result is
    // checked. A failed assertion leaves the test at once and would otherwise leave the setting
    // behind for later tests.
    ASSERT_TRUE(registry->setValue(Core::zeRegistry::kSceneGraphSection, "extractTransBone", std::vector<std::string>{}));
    ASSERT_TRUE(extracted);
    EXPECT_EQ(animation->getName(), nullptr);

    // The arm gets a two-key pose lasting as long as the longest sequence; the tip keeps its
    // small slide.
    auto* arm = zeTransformSequence1_5::dynamicCast(animation->getAnimationTrack(2)->getSource());
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->getKeyFrameCount(), 2);
    EXPECT_EQ(arm->getTimeAsLong(1), 2'000'000'000);
    // The 3 is the y translation that Rig puts into the arm's matrix. Without the setting, the arm
    // has no sequence at all.
    EXPECT_NEAR(arm->getTranslation(1)->y, 3.0f, 1e-5f);
    EXPECT_TRUE(animation->getUseAnimationTranslationBool(2));
    auto* tip = zeTransformSequence1_5::dynamicCast(animation->getAnimationTrack(3)->getSource());
    ASSERT_NE(tip, nullptr);
    // The same 0.5% move that the previous test sees dropped is kept here, because "tip" is
    // listed.
    EXPECT_NE(tip->getComponentChannels() & zeTransformSequence::TRANSLATION, 0);
    EXPECT_TRUE(animation->getUseAnimationTranslationBool(3));
}

} // namespace zeAnimationDatabaseTest
