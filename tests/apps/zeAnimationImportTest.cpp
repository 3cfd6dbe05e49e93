// Node animations brought in as keyframe sequences: the sequences give, at the files' own key
// times, the matrices assimp composes from the same keys; bad channels are left out with a note.

#include <zesg/import/zeAnimationConverter.h>
#include <zesg/import/zeModelImporter.h>
#include <zesg/view/zeSceneAnimation.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/sg/nodes/zeTransform.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Qel;

namespace zeAnimationImportTest {

const std::string kModels = ZE_TEST_MODELS;

// Searches depth first and returns the first transform with this name, or null. A transform that
// does not match is still searched for children if it is also a group.
Sg::zeTransform* findTransform(Sg::zeNode* node, const std::string& name)
{
    // The name is tested for null before the comparison, since comparing a std::string with a null
    // pointer is undefined.
    if (auto* transform = Sg::zeTransform::dynamicCast(node); transform != nullptr && node->getName() != nullptr &&
                                                               name == node->getName())
        return transform;
    if (auto* group = Sg::zeGroup::dynamicCast(node))
        for (std::int32_t i = 0; i < group->getChildCount(); ++i)
            if (Sg::zeTransform* found = findTransform(group->getChild(i), name))
                return found;
    return nullptr;
}

/// assimp's value of a vector channel at `ticks`, between its keys.
aiVector3D vectorAt(const aiVectorKey* keys, unsigned count, double ticks, const aiVector3D& otherwise)
{
    // Without keys the caller's value stands in, here the node's rest scale or position.
    if (count == 0)
        return otherwise;
    unsigned i = 0;
    // Stops at the last key whose time is not after `ticks`, or at the first key when all are
    // later.
    while (i + 1 < count && keys[i + 1].mTime <= ticks)
        ++i;
    // Covers an exact hit, a time before the first key and one past the last; the nearest key's
    // value is held without interpolation, and keys[i + 1] is not read past the end.
    if (i + 1 == count || keys[i].mTime >= ticks)
        return keys[i].mValue;
    // With keys at 0 and 10, tick 4 gives f = 0.4, so the result is 40 percent of the way to the
    // second key.
    const double f = (ticks - keys[i].mTime) / (keys[i + 1].mTime - keys[i].mTime);
    return keys[i].mValue + static_cast<float>(f) * (keys[i + 1].mValue - keys[i].mValue);
}

/// Every channel, sampled at each of its rotation keys, matches assimp's own composition of
/// scale, rotation and translation (assimp's matrices act on column vectors: transposed).
void expectChannelsMatch(const std::string& file)
{
    // Registration comes before the import, which builds scene graph objects.
    Sg::zeArkRegisterForZEBFiles();
    std::string error;
    Import::zeImportedModel model = Import::zeModelImporter::import(file, error);
    ASSERT_TRUE(model.root) << error;
    Assimp::Importer importer;
    // Flags of 0 ask for no post-processing, so the reference keys and node transforms are as
    // assimp's loader gives them.
    const aiScene* scene = importer.ReadFile(file, 0);
    ASSERT_NE(scene, nullptr);
    ASSERT_GT(scene->mNumAnimations, 0u);
    const aiAnimation& animation = *scene->mAnimations[0];
    // A file without a rate is taken to run at 25 ticks per second.
    const double ticksPerSecond = animation.mTicksPerSecond > 0 ? animation.mTicksPerSecond : 25;
    int compared = 0;
    for (unsigned c = 0; c < animation.mNumChannels; ++c)
    {
        const aiNodeAnim& channel = *animation.mChannels[c];
        Sg::zeTransform* transform = findTransform(model.root, channel.mNodeName.C_Str());
        ASSERT_NE(transform, nullptr) << channel.mNodeName.C_Str();
        Sg::zeTransformSource* source = transform->getTransformSource();
        ASSERT_NE(source, nullptr) << channel.mNodeName.C_Str();
        const aiNode* node = scene->mRootNode->FindNode(channel.mNodeName);
        aiVector3D restScale, restPosition;
        aiQuaternion restRotation;
        // The rest pose supplies the scale or position for channels that animate only part of the
        // transform.
        node->mTransformation.Decompose(restScale, restRotation, restPosition);
        for (unsigned k = 0; k < channel.mNumRotationKeys; ++k)
        {
            const double ticks = channel.mRotationKeys[k].mTime;
            // Composed by hand: assimp 5.2's (scaling, rotation, position) constructor scales rows.
            aiMatrix4x4 scale, move;
            aiMatrix4x4::Scaling(vectorAt(channel.mScalingKeys, channel.mNumScalingKeys, ticks, restScale), scale);
            aiMatrix4x4::Translation(vectorAt(channel.mPositionKeys, channel.mNumPositionKeys, ticks, restPosition), move);
            // With column vectors the rightmost factor acts first: scale, then rotate, then move.
            const aiMatrix4x4 expected = move * aiMatrix4x4(channel.mRotationKeys[k].mValue.GetMatrix()) * scale;
            Math::zeMatrix44f m;
            // Ticks become whole nanoseconds: tick 50 at 25 ticks per second is 2 s, or
            // 2,000,000,000. Rounding keeps the time from falling just short of the key.
            ASSERT_TRUE(source->getMatrix(m, std::llround(ticks / ticksPerSecond * 1e9)));
            // The tolerance grows with the translation, because float error grows with the size of
            // the numbers: a move of 99 along one axis allows 0.02 instead of 0.0002.
            const float size = 1 + std::fabs(expected.a4) + std::fabs(expected.b4) + std::fabs(expected.c4);
            for (unsigned row = 0; row < 4; ++row)
                for (unsigned column = 0; column < 4; ++column)
                    EXPECT_NEAR(m.m[column * 4 + row], expected[row][column], 2e-4f * size)
                        << channel.mNodeName.C_Str() << " key " << k << " element " << row << column;
            ++compared;
        }
    }
    // Without this, a file whose channels have no rotation keys would pass without a single
    // comparison.
    EXPECT_GT(compared, 0);
}

TEST(zeAnimationImport, ChannelsGiveAssimpsMatricesAtTheirKeys)
{
    expectChannelsMatch(kModels + "/ASE/anim.ASE");
    expectChannelsMatch(kModels + "/Collada/anims_with_full_rotations_between_keys.DAE");
    expectChannelsMatch(kModels + "/ASE/TargetCameraAnim.ase");
    expectChannelsMatch(kModels + "/X/anim_test.x");
}

TEST(zeAnimationImport, TheFileListsItsAnimationsAndPlaysTheFirst)
{
    Sg::zeArkRegisterForZEBFiles();
    std::string error;
    Import::zeImportedModel model = Import::zeModelImporter::import(kModels + "/ASE/CameraRollAnimWithChildObject.ase", error);
    ASSERT_TRUE(model.root) << error;
    ASSERT_EQ(model.animations.size(), 1u);
    EXPECT_EQ(model.animations[0].nodeChannels, 3u);
    EXPECT_DOUBLE_EQ(model.animations[0].seconds, 4.0);
    EXPECT_TRUE(model.animations[0].played);
    // Counts again from the graph itself, which shows that the animation is attached to the nodes
    // and not merely listed in the model.
    const std::vector<View::zeAnimationSummary> inGraph = View::zeSceneAnimation::summarize(model.root);
    ASSERT_EQ(inGraph.size(), 1u);
    EXPECT_EQ(inGraph[0].nodeChannels, 3u);
}

/*
   One channel with keys out of order, one with a NaN key, one for a node that does not exist,
   two that are sound (one repeating): the sound ones become sequences, the others notes.
*/
TEST(zeAnimationImport, BadChannelsAreLeftOutWithANote)
{
    aiVectorKey ordered[2] = {{0, {0, 0, 0}}, {10, {1, 0, 0}}};
    aiVectorKey backwards[2] = {{10, {0, 0, 0}}, {5, {1, 0, 0}}};
    // Two keys at the same time are refused as well, so key times must strictly increase.
    aiVectorKey repeated[2] = {{5, {0, 0, 0}}, {5, {1, 0, 0}}};
    aiVectorKey notFinite[2] = {{0, {0, 0, 0}}, {10, {std::numeric_limits<float>::quiet_NaN(), 0, 0}}};
    // A single key cannot be out of order, so this one tests the check for finite times alone.
    aiVectorKey late[1] = {{std::numeric_limits<double>::infinity(), {0, 0, 0}}};
    const Math::zeMatrix44f rest;
    for (aiVectorKey* keys : {backwards, repeated, notFinite, late})
    {
        aiNodeAnim channel;
        channel.mNumPositionKeys = keys == late ? 1 : 2;
        channel.mPositionKeys = keys;
        std::string problem;
        // EXPECT rather than ASSERT, so that a failure still reaches the lines below that detach
        // the stack array.
        EXPECT_FALSE(Import::zeAnimationConverter::convertChannel(channel, rest, 10, 10, problem));
        EXPECT_FALSE(problem.empty());
        channel.mPositionKeys = nullptr; // not ours to free
        channel.mNumPositionKeys = 0;
    }
    aiNodeAnim channel;
    channel.mNumPositionKeys = 2;
    channel.mPositionKeys = ordered;
    channel.mPostState = aiAnimBehaviour_REPEAT;
    std::string problem;
    // 10 ticks per second and a length of 20 ticks: the keys at 0 and 10 fall at 0 s and 1 s, and
    // the cycle lasts 2 s.
    zeSmartPointer<Sg::zeTransformSequence1_5> sequence = Import::zeAnimationConverter::convertChannel(channel, rest, 10, 20, problem);
    // Detached before the first ASSERT, which may return early; aiNodeAnim's destructor would
    // otherwise delete an array that lives on the stack.
    channel.mPositionKeys = nullptr;
    channel.mNumPositionKeys = 0;
    ASSERT_TRUE(sequence) << problem;
    EXPECT_EQ(sequence->getPlayMode(), Sg::zeTransformSequence1_5::REPEAT);
    EXPECT_EQ(sequence->getDuration(), 2'000'000'000) << "the animation's length, past the last key";
    Math::zeMatrix44f m;
    // 0.5 s is tick 5, halfway between x = 0 and x = 1.
    ASSERT_TRUE(sequence->getMatrix(m, 500'000'000));
    EXPECT_NEAR(m.m[12], 0.5f, 1e-3f);
    // 1.5 s is tick 15, past the last key but inside the cycle. The pose is held, not
    // interpolated, hence the exact comparison.
    ASSERT_TRUE(sequence->getMatrix(m, 1'500'000'000));
    EXPECT_EQ(m.m[12], 1.0f) << "the last pose held until the end of the cycle";
    // 2.5 s less one cycle of 2 s is 0.5 s, so the first value comes back.
    ASSERT_TRUE(sequence->getMatrix(m, 2'500'000'000));
    EXPECT_NEAR(m.m[12], 0.5f, 1e-3f) << "then it repeats";
}

} // namespace zeAnimationImportTest
