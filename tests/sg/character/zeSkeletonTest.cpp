/*
 * Checks a skeleton's pose evaluation, its hierarchy queries and edits, and its round trip through
 * a file. Small skeletons are built from tables of bones whose bind translations and inverse
 * matrices carry their own index as x, so an entry that moves to another slot shows up as a
 * number. The pose tests hand local matrices to update and compare the bone and blend palettes
 * with products computed here. The edit tests read parents and bind positions back as plain lists.
 * The file tests save and reread both intact and damaged skeletons, the damaged ones coming back
 * empty with one warning.
 */
#include <zesg/sg/character/zeSkeleton.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/animation/zeAnimationModifier.h>
#include "tests/sg/support/zeStateTestSupport.h"
#include "tests/support/zeWarningCollector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <random>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;
using Math::zeMatrix44f;
using Math::zeVec3f;

namespace zeSkeletonTest {

// One row of a skeleton table. The row's position is the bone's index, parent refers to such a
// position with -1 for the root, and joint is the blend palette slot, with -1 for a bone that
// skins nothing.
struct Bone
{
    const char* name;
    int parent;
    int joint;
};

/// A skeleton of `bones` in index order; one inverse bind matrix (a translation by (k, 0, 0)) per
/// skinning bone k, and a bind translation (b, 0, 0) per bone b.
zeSmartPointer<zeSkeleton> makeSkeleton(std::initializer_list<Bone> bones, int joints)
{
    zeSmartPointer<zeSkeleton> skeleton = zeSkeleton::_instantiateRef();
    int skinning = 0;
    for (const Bone& bone : bones)
    {
        zeSmartPointer<zeSkeletonBoneInfo> info = zeSkeletonBoneInfo::_instantiateRef();
        info->setName(bone.name);
        info->setParentIdx(bone.parent);
        info->setBmIdx(bone.joint);
        skeleton->getBoneInfoList()->append(info);
        // Inverse matrices are counted per skinning bone, not per bone or per joint, so bones with
        // joint -1 take no slot in that array.
        skinning += bone.joint != -1 ? 1 : 0;
    }
    EXPECT_TRUE(skeleton->allocateInverseJointArray(skinning));
    skeleton->setJointCount(joints);
    for (int k = 0; k < skinning; ++k)
    {
        // Slot k belongs to the k-th skinning bone in index order, whatever joint that bone
        // writes. In makeBody the hip is the first skinning bone, so it has inverse 0 although its
        // joint is 2.
        const zeMatrix44f inverse = translation(static_cast<float>(k), 0, 0);
        skeleton->setInverseJointMatrix(k, &inverse);
    }
    std::vector<zeVec3f> translations;
    for (int b = 0; b < skeleton->getBoneCount(); ++b)
        translations.emplace_back(static_cast<float>(b), 0, 0);
    skeleton->setBoneTranslationArray(translations.data());
    return skeleton;
}

// Reads the whole hierarchy as one list, so that a single comparison covers both the bone order
// and the renumbered parent links after an edit.
std::vector<int> parentsOf(const zeSkeleton* skeleton)
{
    std::vector<int> parents;
    for (int b = 0; b < skeleton->getBoneCount(); ++b)
        parents.push_back(skeleton->getBoneInfo(b)->getParentIdx());
    return parents;
}

// makeSkeleton gives bone b the x value b, so after an insertion or removal these values tell
// which original bone now sits at each index.
std::vector<float> bindXOf(zeSkeleton* skeleton)
{
    std::vector<float> xs;
    for (int b = 0; b < skeleton->getBoneCount(); ++b)
        xs.push_back(skeleton->getBoneTranslation(b)->x);
    return xs;
}

// Compares element by element with a tolerance of 1e-4, because the palettes and the expected
// products may round differently when several matrices are multiplied. The index names the bone,
// joint or modifier type in the failure message.
void expectNear(const zeMatrix44f& actual, const zeMatrix44f& expected, const char* what, int index)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-4f) << what << " " << index << " element " << i;
}

/*
   0 root ─┬─ 1 hip ─── 2 knee ─── 3 foot
           └─ 4 spine ─┬─ 5 arm
                       └─ 6 head
   Skinning bones: 1 → joint 2, 2 → joint 0, 3 → joint 1, 5 → joint 3; 4 and 6 skin nothing.
*/
zeSmartPointer<zeSkeleton> makeBody()
{
    // The joint numbers deliberately differ from the order of the skinning bones: inverses 0, 1,
    // 2, 3 go with joints 2, 0, 1, 3. A mix-up of the two numberings therefore changes the
    // palette.
    return makeSkeleton({{"root", -1, -1},
                         {"hip", 0, 2},
                         {"knee", 1, 0},
                         {"foot", 2, 1},
                         {"spine", 0, -1},
                         {"arm", 4, 3},
                         {"head", 4, -1}},
                        4);
}

TEST(zeSkeleton, PalettesAgreeWithTheLocalTransformsComposedAlongTheParentChain)
{
    zeSmartPointer<zeSkeleton> skeleton = makeBody();
    // A fixed seed repeats the same poses on each run of the same build, so a failing pose can be
    // reproduced.
    std::mt19937 random(20);
    std::uniform_real_distribution<float> unit(-1, 1);
    for (int pose = 0; pose < 20; ++pose)
    {
        std::vector<zeMatrix44f> local(7);
        for (zeMatrix44f& m : local)
        {
            // The z component of the axis stays 1, so the axis cannot have zero length, whatever
            // the random x and y are.
            m.makeRotationRadians(3 * unit(random), {unit(random), unit(random), 1});
            m.setTranslation({unit(random), unit(random), unit(random)});
        }
        const zeMatrix44f actorMatrix = translation(100, 0, 0);
        std::vector<zeMatrix44f> bones(7), blend(4);
        // Entry 0 is filled by the caller before update and must come back unchanged. The other
        // entries are expected without the shift of 100, so they are relative to the root.
        bones[0] = actorMatrix;
        skeleton->update(nullptr, nullptr, local.data(), bones.data(), blend.data(), nullptr);

        EXPECT_EQ(bones[0], actorMatrix);
        int joint = 0;
        for (int b = 1; b < 7; ++b)
        {
            zeMatrix44f expected = local[b];
            // The walk stops before bone 0, which leaves out both local[0] and the actor matrix.
            // For the foot, bone 3, it gives local[3] * local[2] * local[1], child first. The
            // product is written over its own left operand, so multiply must accept that.
            for (int p = skeleton->getParent(b); p > 0; p = skeleton->getParent(p))
                expected.multiply(expected, local[p]);
            expectNear(bones[b], expected, "bone", b);
            const int target = skeleton->getBoneInfo(b)->getBmIdx();
            if (target == -1)
                continue;
            zeMatrix44f skinning;
            // The counter moves on only for bones that skin, since the others have already left
            // through continue. Bone 5 thus uses inverse 3, not 5, and its result is looked up at
            // its own joint number.
            skinning.multiply(*skeleton->getInverseJointMatrix(joint++), expected);
            expectNear(blend[target], skinning, "joint", target);
        }
    }
}

TEST(zeSkeleton, ModifiersChangeTheLocalTransformOfTheirBoneOnly)
{
    // 0 root ─ 1 bone (local: translation (1, 0, 0)) ─ 2 tip (local: translation (0, 1, 0))
    zeSmartPointer<zeSkeleton> skeleton = makeSkeleton({{"root", -1, -1}, {"bone", 0, -1}, {"tip", 1, -1}}, 0);
    zeMatrix44f turn;
    turn.makeRotationRadians(1.5707963f, {0, 0, 1});
    zeMatrix44f turnAndLift = turn;
    turnAndLift.setTranslation({0, 0, 5});
    const zeMatrix44f local[3] = {zeMatrix44f(), translation(1, 0, 0), translation(0, 1, 0)};
    zeMatrix44f pre, post, orientation = turn;
    // The left operand acts first, as in the child-to-parent products. With kPre the bone's origin
    // goes to (0, 0, 5) and then to (1, 0, 5); with kPost it goes to (1, 0, 0), is turned onto the
    // y axis and then lifted by 5.
    pre.multiply(turnAndLift, local[1]);
    post.multiply(local[1], turnAndLift);
    // Overriding the orientation takes the turn from the modifier but keeps the bone's own offset
    // (1, 0, 0), so the lift of 5 must not appear.
    orientation.setTranslation({1, 0, 0});
    struct Case
    {
        zeAnimationModifier::ModifierType type;
        zeMatrix44f expected;
    };
    for (const Case& c : {Case{zeAnimationModifier::kOverride, turnAndLift}, Case{zeAnimationModifier::kPre, pre},
                          Case{zeAnimationModifier::kPost, post},
                          Case{zeAnimationModifier::kOverrideOrientation, orientation}})
    {
        zeSmartPointer<zeTransform> transform = zeTransform::_instantiateRef();
        transform->setMatrix(&turnAndLift);
        zeSmartPointer<zeAnimationModifier> modifier = zeAnimationModifier::_instantiateRef();
        modifier->configure(1, transform, c.type);
        zeSmartPointer<zeAnimationModifierList> modifiers = zeAnimationModifierList::_instantiateRef();
        modifiers->append(modifier);
        // No bone here has a joint, so the blend palette has no expected content; it has one entry
        // because standard C++ allows no array of length zero.
        zeMatrix44f bones[3], blend[1];
        skeleton->update(nullptr, nullptr, local, bones, blend, modifiers);
        expectNear(bones[1], c.expected, "type", c.type);
        zeMatrix44f tip;
        // The tip has no modifier of its own. Its local matrix must stay as given, while its
        // palette entry still follows the changed parent.
        tip.multiply(local[2], c.expected);
        expectNear(bones[2], tip, "tip under type", c.type);
    }
}

TEST(zeSkeleton, AnswersTheHierarchyQuestionsFromItsBoneInfos)
{
    zeSmartPointer<zeSkeleton> skeleton = makeBody();
    EXPECT_EQ(skeleton->getBoneCount(), 7);
    EXPECT_EQ(skeleton->getJointCount(), 4);
    EXPECT_EQ(skeleton->getParent(0), -1);
    EXPECT_EQ(skeleton->getParent(5), 4);
    // Index 7 is one past the last bone. The answer -1 is the same as for the root, so callers
    // cannot tell the two apart by it.
    EXPECT_EQ(skeleton->getParent(7), -1);
    EXPECT_EQ(skeleton->getChildCount(0), 2);
    // Children are numbered from zero in index order: the spine has bones 5 and 6, so child 1 is
    // bone 6.
    EXPECT_EQ(skeleton->getSpecifiedChild(4, 1), 6);
    // Names are matched without regard to case, and an unknown name gives -1.
    EXPECT_EQ(skeleton->findBoneIndex("KNEE"), 2);
    EXPECT_EQ(skeleton->findBoneIndex("tail"), -1);
    EXPECT_STREQ(skeleton->getBoneNameRef(3).c_str(), "foot");
    EXPECT_EQ(skeleton->getBoneNameRef(3), Core::zeStringRef("foot"));
    EXPECT_EQ(skeleton->getBoneName(9), nullptr);
}

/*
   before: 0 root ─┬─ 1 a ─── 2 b          after insertBone("n", 0):  0 root ─── 1 n ─┬─ 2 a ─── 3 b
                   └─ 3 c                                                            └─ 4 c
*/
TEST(zeSkeleton, InsertingABoneAdoptsTheFormerChildrenOfItsParentAndRemovingItRestoresThem)
{
    zeSmartPointer<zeSkeleton> skeleton = makeSkeleton({{"root", -1, -1}, {"a", 0, -1}, {"b", 1, -1}, {"c", 0, -1}}, 0);
    ASSERT_TRUE(skeleton->insertBone("n", 0, zeVec3f(7, 0, 0)));
    // The new bone takes the index right after its parent and later bones move up by one. Bone a,
    // now 2, hangs on n at 1; b, now 3, has its parent renumbered from 1 to 2; c, now 4, also
    // hangs on n.
    EXPECT_EQ(parentsOf(skeleton), (std::vector<int>{-1, 0, 1, 2, 1}));
    EXPECT_EQ(bindXOf(skeleton), (std::vector<float>{0, 7, 1, 2, 3}));
    EXPECT_EQ(skeleton->findBoneIndex("n"), 1);

    ASSERT_TRUE(skeleton->insertBone("m", 2, zeVec3f(8, 0, 0)));
    // Inserting under a (index 2) puts m at 3. Only b, the child of a, is adopted and becomes 4
    // with parent 3, while c moves to 5 and keeps parent 1.
    EXPECT_EQ(parentsOf(skeleton), (std::vector<int>{-1, 0, 1, 2, 3, 1}));
    ASSERT_TRUE(skeleton->removeBone("m"));
    ASSERT_TRUE(skeleton->removeBone(1));
    EXPECT_EQ(parentsOf(skeleton), (std::vector<int>{-1, 0, 1, 0}));
    EXPECT_EQ(bindXOf(skeleton), (std::vector<float>{0, 1, 2, 3}));

    // These edits must be refused without changing anything: a name already removed, the root, an
    // index equal to the count of 4, and parents on either side of the valid range.
    EXPECT_FALSE(skeleton->removeBone("n"));
    EXPECT_FALSE(skeleton->removeBone(0));
    EXPECT_FALSE(skeleton->removeBone(4));
    EXPECT_FALSE(skeleton->insertBone("x", 4, zeVec3f()));
    EXPECT_FALSE(skeleton->insertBone("x", -2, zeVec3f()));
    EXPECT_EQ(skeleton->getBoneCount(), 4);
}

TEST(zeSkeleton, RemovingASkinningBoneTakesItsInverseBindMatrixWithIt)
{
    // 0 root ─ 1 a (joint 0, inverse k = 0) ─ 2 b (joint 1, inverse k = 1)
    zeSmartPointer<zeSkeleton> skeleton = makeSkeleton({{"root", -1, -1}, {"a", 0, 0}, {"b", 1, 1}}, 2);
    ASSERT_TRUE(skeleton->removeBone(1));
    ASSERT_EQ(skeleton->getInvJointCount(), 1);
    // The inverses close up in step with the bones, so the matrix of b moves from slot 1 to slot
    // 0. If the one of a stayed there, the x value would be 0.
    EXPECT_EQ(*skeleton->getInverseJointMatrix(0), translation(1, 0, 0));
    const zeMatrix44f local[2] = {zeMatrix44f(), translation(0, 5, 0)};
    zeMatrix44f bones[2], blend[2];
    skeleton->update(nullptr, nullptr, local, bones, blend, nullptr);
    // Bone b is now bone 1 but still writes joint 1, because removal does not renumber joints. Its
    // inverse (1, 0, 0) and local offset (0, 5, 0) add up to (1, 5, 0).
    EXPECT_EQ(blend[1], translation(1, 5, 0));
}

TEST(zeSkeleton, InverseBindMatricesAndBonesSurviveAFile)
{
    zeSmartPointer<zeSkeleton> skeleton = makeBody();
    zeMatrix44f inverse;
    inverse.makeRotationRadians(0.7f, {0, 1, 0});
    inverse.setTranslation({-1, 2, -3});
    // The default inverses are plain shifts along x; a turned and shifted one makes the file carry
    // the rotation elements and the other axes too.
    skeleton->setInverseJointMatrix(2, &inverse);
    // The raw pointer goes into read within this statement, because the temporary returned by
    // saveAndRead lives only until its end.
    zeSmartPointer<zeSkeleton> read = zeSkeleton::dynamicCast(saveAndRead(skeleton).get());
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->getInvJointCount(), 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(*read->getInverseJointMatrix(k), *skeleton->getInverseJointMatrix(k)) << k;
    EXPECT_EQ(read->getJointCount(), 4);
    EXPECT_EQ(parentsOf(read), parentsOf(skeleton));
    EXPECT_EQ(bindXOf(read), bindXOf(skeleton));
    EXPECT_EQ(read->getBoneInfo(3)->getBmIdx(), 1);
    EXPECT_STREQ(read->getBoneName(5), "arm");
}

TEST(zeSkeleton, AHierarchyFromAFileThatIsNoTreeIsRefused)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough, since the lambdas below capture nothing and convert
        // to it.
        void (*damage)(zeSkeleton*);
    };
    const Case cases[] = {
        {"cycle", [](zeSkeleton* s) { s->getBoneInfo(1)->setParentIdx(2); }},
        {"own parent", [](zeSkeleton* s) { s->getBoneInfo(2)->setParentIdx(2); }},
        {"parent out of range", [](zeSkeleton* s) { s->getBoneInfo(3)->setParentIdx(-5); }},
        {"blend index beyond the joints", [](zeSkeleton* s) { s->getBoneInfo(3)->setBmIdx(4); }},
        {"negative joint count", [](zeSkeleton* s) { s->_jointCount = -1; }},
        {"inverse matrices missing", [](zeSkeleton* s) { s->allocateInverseJointArray(3); s->setJointCount(4); }},
        {"empty bone entry", [](zeSkeleton* s) { s->getBoneInfoList()->set(2, nullptr); }},
    };
    // Each case damages a fresh body, so faults do not add up. The collector starts after the
    // damage and thus counts only what saving and reading report.
    for (const Case& c : cases)
    {
        zeSmartPointer<zeSkeleton> skeleton = makeBody();
        c.damage(skeleton);
        zeWarningCollector warnings;
        zeSmartPointer<zeSkeleton> read = zeSkeleton::dynamicCast(saveAndRead(skeleton).get());
        ASSERT_NE(read, nullptr) << c.what;
        EXPECT_EQ(read->getBoneCount(), 0) << c.what;
        EXPECT_EQ(read->getJointCount(), 0) << c.what;
        EXPECT_EQ(warnings.warnings.size(), 1u) << c.what;
        zeMatrix44f entry;
        // One matrix serves as local, bone and blend array at once, which is enough only because a
        // refused skeleton has neither bones nor joints left to process.
        read->update(nullptr, nullptr, &entry, &entry, &entry, nullptr);
    }
    // The undamaged body is the counter-check: a reader that refused every skeleton would pass all
    // the cases above but fail here.
    zeWarningCollector warnings;
    EXPECT_EQ(zeSkeleton::dynamicCast(saveAndRead(makeBody()).get())->getBoneCount(), 7);
    EXPECT_TRUE(warnings.warnings.empty()) << warnings.first();
}

} // namespace zeSkeletonTest
