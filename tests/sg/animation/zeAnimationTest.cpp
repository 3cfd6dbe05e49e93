/*
 * Tests how an animation's tracks are matched to the bones of a skeleton and how such a binding is
 * mirrored. A binding holds a table with one track index per bone, -1 for a bone without a track,
 * and beside it a reflection type per bone. Binding fills the table by name; swaps are recorded in
 * a list and applied on top, so they can be applied again after a rebind or a load. Most tests
 * compare the whole table and the types through tableOf and reflectionsOf. The rest cover track
 * lookups, walking a hierarchy and compressing keyframes.
 */
#include <zesg/sg/animation/zeAnimation.h>

#include <zesg/platform/core/zeZEBReader.h>
#include <zesg/platform/core/zeZEBWriter.h>
#include <zesg/sg/animation/zeTransformSequence1_5.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include "tests/sg/support/zeTestHierarchy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;
using Binding = zeAnimationBinding;

namespace zeAnimationTest {

// The tracks get no source and do not use their translation. They are added in the order given, so
// a name's place in the list is its track index.
zeSmartPointer<zeAnimation> makeAnimation(const std::vector<const char*>& trackNames)
{
    zeSmartPointer<zeAnimation> animation = zeAnimation::_instantiateRef();
    for (const char* name : trackNames)
    {
        zeSmartPointer<zeAnimationTrack> track = zeAnimationTrack::_instantiateRef();
        track->setName(name);
        animation->addTrack(track.get(), false);
    }
    return animation;
}

std::vector<int> tableOf(const Binding* binding)
{
    // Copies the table from its first entry up to one past its last. Being a copy, the result
    // keeps its values when the binding changes later, which the before-and-after checks need.
    return {binding->getBoneTrackIndexArray(), binding->getBoneTrackIndexArray() + binding->getBoneTrackCount()};
}

// Gives one value per bone: -1 for a bone that is not reflected, otherwise the number of its
// plane, which the tests show to be 0 for PlaneYZ, 1 for PlaneXZ and 2 for PlaneXY.
std::vector<int> reflectionsOf(const Binding* binding)
{
    std::vector<int> types;
    for (int bone = 0; bone < binding->getBoneCount(); ++bone)
        types.push_back(binding->getBoneReflectionType(bone));
    return types;
}

TEST(zeAnimationTest, BindsBonesToTracksOfTheSameName)
{
    zeSmartPointer<zeTestHierarchy> skeleton = makeHierarchy({{"Pelvis", -1}, {"l_thigh", 0}, {"r_thigh", 0}});
    zeSmartPointer<zeAnimation> animation = makeAnimation({"r_thigh", "Pelvis"});

    zeAnimationBinding* binding = nullptr;
    EXPECT_EQ(animation->bind(skeleton.get(), binding), 2);
    ASSERT_NE(binding, nullptr);
    // Bone 0, "Pelvis", plays track 1, "l_thigh" has no track, and bone 2, "r_thigh", plays track
    // 0. Listing the tracks in another order than the bones keeps a match by position from
    // passing.
    EXPECT_EQ(tableOf(binding), (std::vector<int>{1, -1, 0}));
    EXPECT_EQ(animation->getAnimationTrack(binding, 0), animation->getAnimationTrack(1));
    EXPECT_EQ(animation->getAnimationTrack(binding, 1), nullptr);
    // Bone 7 does not exist; it gives null just like a bone without a track.
    EXPECT_EQ(animation->getAnimationTrack(binding, 7), nullptr);
    // The lookup in the other direction: track 0 is played by bone 2.
    EXPECT_EQ(binding->getBoneIndexOfTrack(0), 2);

    // Binding again finds the binding made; a track added later rebinds it.
    zeAnimationBinding* again = nullptr;
    EXPECT_EQ(animation->bind(skeleton.get(), again), 2);
    EXPECT_EQ(animation->getBindCount(), 1);
    zeSmartPointer<zeAnimationTrack> thigh = zeAnimationTrack::_instantiateRef();
    thigh->setName("l_thigh");
    EXPECT_EQ(animation->addTrack(thigh.get(), true), 2);
    // The 0 comes with a filled binding, so it is not the number of bound bones, which is 3 by
    // now.
    EXPECT_EQ(animation->getBinding(skeleton.get(), binding), 0);
    EXPECT_EQ(tableOf(binding), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(binding->getBindCount(), 3);
}

TEST(zeAnimationTest, BindingNothingKeepsNoBinding)
{
    zeSmartPointer<zeTestHierarchy> skeleton = makeHierarchy({{"Pelvis", -1}, {"Spine", 0}});
    zeSmartPointer<zeTestHierarchy> empty = zeTestHierarchy::_instantiateRef();
    struct Case
    {
        const char* what;
        std::vector<const char*> tracks;
        // May be null, as in the last case.
        zeAnimationHierarchy* hierarchy;
    };
    // Each case binds no bone at all. In the second, "pelvis" fails to match "Pelvis" because
    // binding compares names by case.
    const Case cases[] = {
        {"no tracks", {}, skeleton.get()},
        {"no bone matches", {"pelvis", "Head"}, skeleton.get()},
        {"no bones", {"Pelvis"}, empty.get()},
        {"no hierarchy", {"Pelvis"}, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        zeSmartPointer<zeAnimation> animation = makeAnimation(c.tracks);
        zeAnimationBinding* binding = nullptr;
        EXPECT_EQ(animation->bind(c.hierarchy, binding), 0);
        // A bind that matches nothing leaves the pointer null and adds nothing to the animation's
        // list, so callers must check the pointer before using it.
        EXPECT_EQ(binding, nullptr);
        EXPECT_EQ(animation->getBindCount(), 0);
        EXPECT_EQ(animation->getAnimationTrack(c.hierarchy, 0), nullptr);
    }
}

TEST(zeAnimationTest, TrackLookupsAndTranslationBits)
{
    zeSmartPointer<zeAnimation> animation = makeAnimation({"Pelvis", "Head"});
    EXPECT_EQ(animation->getTrackIndex("Head"), 1);
    EXPECT_EQ(animation->getTrackIndex("head"), -1);
    EXPECT_EQ(animation->getAnimationTrack("head"), animation->getAnimationTrack(1));
    EXPECT_EQ(animation->getAnimationTrack("neck"), nullptr);
    EXPECT_EQ(animation->getTrackIndex(Core::zeStringRef("Head")), 1);
    // An empty string reference finds no track.
    EXPECT_EQ(animation->getTrackIndex(Core::zeStringRef()), -1);

    // No track used its translation yet: there is no mask and setting a bit does nothing.
    animation->setUseAnimationTranslationBool(0, true);
    EXPECT_FALSE(animation->getUseAnimationTranslationBool(0));

    zeSmartPointer<zeAnimationTrack> arm = zeAnimationTrack::_instantiateRef();
    arm->setName("Arm");
    zeSmartPointer<zeAnimationTrack> leg = zeAnimationTrack::_instantiateRef();
    leg->setName("Leg");
    // The first track added with its translation in use brings the mask into being; the tracks
    // already there read as false.
    animation->addTrack(arm.get(), true);
    animation->addTrack(leg.get(), false);
    EXPECT_EQ(animation->getUseAnimationTranslationBool(2), true);
    EXPECT_EQ(animation->getUseAnimationTranslationBool(3), false);
    animation->setUseAnimationTranslationBool(3, true);

    // Removing a track moves the bits of the later tracks down with them.
    animation->removeTrack(0);
    // The bits were 0, 0, 1, 1 for Pelvis, Head, Arm and Leg. Without Pelvis they are 0, 1, 1, and
    // index 3 is now past the end and reads as false.
    EXPECT_EQ(animation->getTrackIndex("Arm"), 1);
    EXPECT_EQ(animation->getUseAnimationTranslationBool(0), false);
    EXPECT_EQ(animation->getUseAnimationTranslationBool(1), true);
    EXPECT_EQ(animation->getUseAnimationTranslationBool(2), true);
    EXPECT_EQ(animation->getUseAnimationTranslationBool(3), false);
    // An index out of range is ignored, so three tracks remain.
    animation->removeTrack(9);
    EXPECT_EQ(animation->getTrackCount(), 3);
}

/*
        0 root
      /   |    \       \
   1 l_up 3 r_up 5 l_leg 6 r_leg
     |      |
   2 l_low 4 r_low
*/
zeSmartPointer<zeTestHierarchy> makeLimbs()
{
    // Each entry is a name and its parent's index, -1 for the root. Both arms have a lower bone,
    // so swapping them as chains moves two bones a side, while each leg is a single bone.
    return makeHierarchy(
        {{"root", -1}, {"l_up", 0}, {"l_low", 1}, {"r_up", 0}, {"r_low", 3}, {"l_leg", 0}, {"r_leg", 0}});
}

TEST(zeAnimationTest, HierarchyWalksChildrenInIndexOrder)
{
    zeSmartPointer<zeTestHierarchy> limbs = makeLimbs();
    int cursor = 0;
    std::vector<int> children;
    // The call moves the cursor on each time and returns -1 when no child is left. The cursor must
    // start at 0 and be left alone between calls.
    for (int child = limbs->getChild(0, cursor); child >= 0; child = limbs->getChild(0, cursor))
        children.push_back(child);
    EXPECT_EQ(children, (std::vector<int>{1, 3, 5, 6}));
    EXPECT_EQ(limbs->getChildCount(1), 1);
    EXPECT_EQ(limbs->getChildCount(2), 0);
    // Counts from 0 among the children 1, 3, 5 and 6, so place 2 is bone 5 and place 4 is past the
    // end.
    EXPECT_EQ(limbs->getSpecifiedChild(0, 2), 5);
    EXPECT_EQ(limbs->getSpecifiedChild(0, 4), -1);
    // Bones are found in any case, unlike tracks, whose lookup is by exact case.
    EXPECT_EQ(limbs->findBoneIndex("R_LOW"), 4);
    EXPECT_EQ(limbs->findBoneIndex("tail"), -1);

    EXPECT_EQ(limbs->getBoneTranslationArray(), nullptr);
    std::vector<Math::zeVec3f> pose(7, Math::zeVec3f(0, 1, 0));
    // The array is passed without a length, so it must hold one entry per bone, here 7.
    ASSERT_TRUE(limbs->setBoneTranslationArray(pose.data()));
    const Math::zeVec3f up(0, 2, 0);
    limbs->setBoneTranslation(6, &up);
    // Bone 7 is one past the last. The call is ignored and does not grow the array.
    limbs->setBoneTranslation(7, &up);
    EXPECT_EQ(limbs->getBoneTranslationCount(), 7);
    EXPECT_EQ(limbs->getBoneTranslation(6)->y, 2.0f);
    EXPECT_EQ(limbs->getBoneTranslation(5)->y, 1.0f);
    EXPECT_EQ(limbs->getBoneTranslation(7), nullptr);
}

// Returns the binding the animation keeps for the skeleton, or null when no bone matched. The
// pointer is a plain one, so the animation has to outlive its use.
zeAnimationBinding* bindLimbs(zeAnimation* animation, zeAnimationHierarchy* skeleton)
{
    zeAnimationBinding* binding = nullptr;
    animation->bind(skeleton, binding);
    return binding;
}

TEST(zeAnimationTest, EverySwapRecordedStaysInEffectOnce)
{
    zeSmartPointer<zeTestHierarchy> skeleton = makeLimbs();
    zeSmartPointer<zeAnimation> animation = makeAnimation({"root", "l_up", "l_low", "r_up", "r_low", "l_leg", "r_leg"});
    zeAnimationBinding* binding = bindLimbs(animation.get(), skeleton.get());
    ASSERT_NE(binding, nullptr);

    // Swaps bone 1 with 3 and, further down the chains, bone 2 with 4. The plain table is 0 to 6
    // in order, so entries 3, 4, 1, 2 show exactly this.
    binding->swapAndReflectChains(1, 3, Binding::PlaneYZ);
    EXPECT_EQ(tableOf(binding), (std::vector<int>{0, 3, 4, 1, 2, 5, 6}));
    // A second chain must not swap the first one back.
    binding->swapAndReflectChains(5, 6, Binding::PlaneXZ);
    const std::vector<int> swapped{0, 3, 4, 1, 2, 6, 5};
    // Running the whole list on the current table would swap the arms a second time and give 0, 1,
    // 2, 3, 4, 6, 5.
    EXPECT_EQ(tableOf(binding), swapped);
    EXPECT_EQ(reflectionsOf(binding), (std::vector<int>{-1, 0, 0, 0, 0, 1, 1}));

    // Applying the list again, a pair and an in-place reflection leave every swap in effect once.
    binding->applySwapListToBinding();
    binding->applySwapListToBinding();
    EXPECT_EQ(tableOf(binding), swapped);
    // Negative indices stand for single bones, here 1 and 3, without the bones below them. The
    // pair goes back to tracks 1 and 3, while bones 2 and 4 stay swapped from the chain.
    binding->addSwap(-1, -3, Binding::PlaneXY);
    binding->applySwapListToBinding();
    EXPECT_EQ(tableOf(binding), (std::vector<int>{0, 1, 4, 3, 2, 6, 5}));
    // Only the reflection type changes; the bone keeps its track.
    binding->reflectBone(0, Binding::PlaneXY);
    EXPECT_EQ(binding->getBoneReflectionType(0), Binding::PlaneXY);
    EXPECT_EQ(tableOf(binding), (std::vector<int>{0, 1, 4, 3, 2, 6, 5}));

    // Swaps survive a rebind: the new table is made by name and the list re-applied to it.
    zeSmartPointer<zeAnimationTrack> extra = zeAnimationTrack::_instantiateRef();
    // The track has no name and matches no bone. It is added only to make the binding out of date.
    animation->addTrack(extra.get(), false);
    binding = nullptr;
    ASSERT_EQ(animation->getReflectedBinding(skeleton.get(), binding), 0);
    EXPECT_EQ(tableOf(binding), (std::vector<int>{0, 1, 4, 3, 2, 6, 5}));
    EXPECT_EQ(binding->getBoneReflectionType(6), Binding::PlaneXZ);
}

TEST(zeAnimationTest, AStoredTableHoldsItsSwapsOnce)
{
    zeSmartPointer<zeTestHierarchy> skeleton = makeLimbs();
    zeSmartPointer<zeAnimation> animation = makeAnimation({"root", "l_up", "l_low", "r_up", "r_low", "l_leg", "r_leg"});
    zeAnimationBinding* binding = bindLimbs(animation.get(), skeleton.get());
    binding->swapAndReflectChains(1, 3, Binding::PlaneYZ);
    binding->swapAndReflectBones(5, 6, Binding::PlaneYZ);
    // The chain swap and the bone swap give 0, 3, 4, 1, 2, 6, 5, which the saved file must bring
    // back.
    const std::vector<int> swapped = tableOf(binding);

    Core::zeZEBContents contents;
    contents.entries.push_back({Core::zeStringRef("walk"), animation.get()});
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(Core::zeZEBWriter().writeToMemory(contents, bytes), kSuccess);
    zeArkRegisterForZEBFiles();
    Core::zeZEBContents read;
    Core::zeZEBReader reader;
    ASSERT_EQ(reader.readFromMemory(bytes.data(), bytes.size(), "walk.zeb", read), kSuccess) << reader.getError();
    auto* loaded = zeAnimation::dynamicCast(read.entries.at(0).object.get());
    ASSERT_NE(loaded, nullptr);
    // The binding is saved with the animation, so it is there without a new call to bind.
    ASSERT_EQ(loaded->getBindCount(), 1);
    zeAnimationBinding* stored = loaded->getBindingList()->get(0);
    EXPECT_EQ(tableOf(stored), swapped);

    // The test hierarchy keeps its bones outside its fields: the binding gets the original back.
    stored->_hierarchy = skeleton.get();
    // The loaded table already contains the swaps. Applying the list to it blindly would undo them
    // and give 0 to 6 in order again.
    stored->applySwapListToBinding();
    EXPECT_EQ(tableOf(stored), swapped);
    EXPECT_EQ(reflectionsOf(stored), reflectionsOf(binding));
}

TEST(zeAnimationTest, SwapsOfUnknownBonesAreIgnored)
{
    zeSmartPointer<zeTestHierarchy> skeleton = makeLimbs();
    zeSmartPointer<zeAnimation> animation = makeAnimation({"root", "l_up", "l_low", "r_up", "r_low", "l_leg", "r_leg"});
    zeAnimationBinding* binding = bindLimbs(animation.get(), skeleton.get());
    const std::vector<int> bound = tableOf(binding);
    // The skeleton has bones 0 to 6, so 70 and the -2 below name no bone. The call must change
    // neither bone, not even the valid one.
    binding->swapAndReflectBones(1, 70, Binding::PlaneYZ);
    binding->swapAndReflectChains(-2, 3, Binding::PlaneYZ);
    EXPECT_FALSE(binding->swapAndReflectBones("l_up", "nobody", Binding::PlaneYZ));
    binding->addSwap(-1, -99, Binding::PlaneYZ);
    // 7 is not one of the reflection types, so the swap is dropped although both bones exist.
    binding->addSwap(1, 3, static_cast<Binding::ReflectionType>(7));
    // The smallest int has no positive counterpart, so it cannot be turned into a bone index by
    // negating it. It is written as a subtraction because 2147483648 does not fit an int.
    binding->addSwap(-2147483647 - 1, 0, Binding::PlaneYZ);
    binding->applySwapListToBinding();
    EXPECT_EQ(tableOf(binding), bound);
    // Rejected swaps must not count as a reflection either.
    EXPECT_FALSE(binding->isReflected());
    // Bones named in a swap are found in any case, so "L_UP" is bone 1, which then plays track 3.
    EXPECT_TRUE(binding->swapAndReflectBones("L_UP", "r_up", Binding::PlaneYZ));
    EXPECT_EQ(binding->getBoneTrackIndex(1), 3);
}

/// Mirroring by naming convention: which bones swap, and which are reflected in place.
TEST(zeAnimationTest, ReflectsByTheConventionThatPairsMostBones)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> bones;
        // The expected track of each bone. Tracks are made from the same names in the same order,
        // so an entry that differs from its own position marks a swapped bone.
        std::vector<int> table;
        // The expected plane of each bone, or -1 where nothing was reflected.
        std::vector<int> reflections;
    };
    // The convention with the most pairs wins, and bones outside its pairs are reflected in place.
    // With two _l pairs against one l_ pair, the eyes are reflected but not swapped. In a tie, or
    // without any pair, nothing is swapped or reflected.
    const Case cases[] = {
        {"l_ and r_ prefixes; Spine in place", {"Spine", "l_hand", "r_hand"}, {0, 2, 1}, {0, 0, 0}},
        {"two conventions tie", {"l_hand", "r_hand", "hand_l", "hand_r"}, {0, 1, 2, 3}, {-1, -1, -1, -1}},
        {"_l suffixes beat one l_ pair",
         {"root", "arm_l", "arm_r", "leg_l", "leg_r", "l_eye", "r_eye"},
         {0, 2, 1, 4, 3, 5, 6},
         {0, 0, 0, 0, 0, 0, 0}},
        {"left and right, any case", {"LeftFoot", "RightFoot", "Head"}, {1, 0, 2}, {0, 0, 0}},
        {"no left or right names", {"root", "spine"}, {0, 1}, {-1, -1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        zeSmartPointer<zeTestHierarchy> skeleton = zeTestHierarchy::_instantiateRef();
        for (std::size_t i = 0; i < c.bones.size(); ++i)
            skeleton->addBone(c.bones[i], i == 0 ? -1 : 0);
        zeSmartPointer<zeAnimation> animation = makeAnimation(c.bones);
        zeAnimationBinding* binding = nullptr;
        animation->bindReflected(skeleton.get(), binding, Binding::PlaneYZ);
        ASSERT_NE(binding, nullptr);
        // Holds even in the cases where no bone was reflected, so it marks the binding as the
        // mirrored one and does not prove that bones were swapped.
        EXPECT_TRUE(binding->isReflected());
        EXPECT_EQ(tableOf(binding), c.table);
        EXPECT_EQ(reflectionsOf(binding), c.reflections);
        // The mirrored binding is found again, beside the plain one.
        zeAnimationBinding* again = nullptr;
        animation->bindReflected(skeleton.get(), again, Binding::PlaneYZ);
        EXPECT_EQ(again, binding);
        // Reflecting a binding that is already mirrored reports no new pairs.
        EXPECT_EQ(binding->reflect(Binding::PlaneYZ), 0);
        // A plain bind must not return the mirrored binding. It makes a second one, hence the
        // count of 2.
        animation->bind(skeleton.get());
        EXPECT_EQ(animation->getBindCount(), 2);
    }
}

TEST(zeAnimationTest, ReflectsByOneConvention)
{
    zeSmartPointer<zeTestHierarchy> skeleton =
        makeHierarchy({{"Bip_Spine", -1}, {"Bip_L_Arm", 0}, {"Bip_R_Arm", 0}, {"Spine", 0}, {"LArmor", 0}, {"RArmor", 0}});
    zeSmartPointer<zeAnimation> animation =
        makeAnimation({"Bip_Spine", "Bip_L_Arm", "Bip_R_Arm", "Spine", "LArmor", "RArmor"});
    zeAnimationBinding* binding = bindLimbs(animation.get(), skeleton.get());

    // Contains mode finds L and R at the same place in Bip_L_Arm and Bip_R_Arm; LArmor pairs
    // with RArmor. Prefix mode pairs only names that start with the identifiers.
    EXPECT_EQ(binding->testIdentifiers("L", "R", false), 2);
    // Only LArmor and RArmor start with the identifiers. In the Bip_ names they stand further in.
    EXPECT_EQ(binding->testIdentifiers("L", "R", true), 1);
    // Testing only counts the pairs and leaves the binding as it was.
    EXPECT_FALSE(binding->isReflected());

    EXPECT_EQ(binding->reflect("L", "R", false, Binding::PlaneXY), 2);
    // Bones 1 and 2 trade tracks, and so do 4 and 5.
    EXPECT_EQ(tableOf(binding), (std::vector<int>{0, 2, 1, 3, 5, 4}));
    // The spines hold neither identifier: reflected in place.
    EXPECT_EQ(reflectionsOf(binding), (std::vector<int>{2, 2, 2, 2, 2, 2}));

    binding->removeReflections();
    // Only the reflection types are cleared; the swaps remain, so the binding still counts as
    // reflected until they are removed too.
    EXPECT_TRUE(binding->isReflected());
    EXPECT_EQ(binding->getBoneReflectionType(1), -1);
    binding->removeSwapsAndReflections();
    EXPECT_FALSE(binding->isReflected());
    EXPECT_EQ(binding->getChainSwapList(), nullptr);
}

TEST(zeAnimationTest, CompressesTheKeyframeSourcesOfItsTracks)
{
    // Track "b" gets no source, so compressing must get past a track that has nothing to compress.
    zeSmartPointer<zeAnimation> animation = makeAnimation({"a", "b"});
    zeSmartPointer<zeTransformSequence1_5> sequence = zeTransformSequence1_5::_instantiateRef();
    sequence->setComponentChannels(zeTransformSequence::TRANSLATION);
    sequence->setKeyFrameCount(2);
    const Math::zeVec3f far(5, 0, 0);
    sequence->setTranslation(1, &far);
    animation->getAnimationTrack(0)->setSource(sequence.get());

    EXPECT_TRUE(animation->compress(true));
    EXPECT_TRUE(sequence->compressed());
    EXPECT_TRUE(animation->uncompress(true));
    EXPECT_FALSE(sequence->compressed());
    // The value has been through compression and back, so it is compared with a tolerance of 0.001
    // instead of exactly.
    EXPECT_NEAR(sequence->getTranslation(1)->x, 5.0f, 1e-3f);
}

} // namespace zeAnimationTest
