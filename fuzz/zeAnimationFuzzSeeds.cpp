/*
 * Gathers the scene-graph seeds, adding those of the animation-data and Enbaya sources to its own,
 * and walks given contents to exercise each object it reaches. Its own seeds all come from one
 * regular sequence, which is then switched to other channels, compressed or damaged. During the
 * walk an object first goes through the local checks, then through those of the two other sources,
 * and only then are its references queued.
 */
#include "fuzz/zeAnimationFuzzSeeds.h"
#include "fuzz/zeFuzzSeedSupport.h"

#include "fuzz/zeAnimationDataFuzzSeeds.h"
#include "fuzz/zeEnbayaFuzzSeeds.h"

#include <zesg/platform/core/zeReferenceWalk.h>
#include <zesg/sg/animation/zeTransformSequence1_5.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeTransform.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace Qel::Fuzz {

namespace {

using Sg::zeTransformSequence1_5;

constexpr long long kStep = 1LL << 26;

zeSmartPointer<zeTransformSequence1_5> makeSequence(int keys)
{
    zeSmartPointer<zeTransformSequence1_5> sequence = zeTransformSequence1_5::_instantiateRef();
    sequence->setKeyFrameCount(keys);
    for (int i = 0; i < keys; ++i)
    {
        // Key 0 is the identity pose. Key 2 moves by (2, 4, -2), turns by 1 radian about y and
        // scales x by 3.
        const float f = static_cast<float>(i);
        const Math::zeVec3f move(f, 2 * f, -f);
        const Math::zeVec3f scale(1 + f, 1, 1);
        Math::zeMatrix44f turn;
        turn.makeRotationRadians(0.5f * f, {0, 1, 0});
        Math::zeQuaternionf q;
        q.setMatrix(turn);
        sequence->setTimeAsLong(i, i * kStep);
        sequence->setTranslation(i, &move);
        sequence->setQuaternion(i, &q);
        sequence->setScale(i, &scale);
    }
    // Leaves two steps after the last key, so there are times past the keys but within the
    // duration.
    sequence->setDuration(static_cast<unsigned long long>(keys + 1) * kStep);
    return sequence;
}

void sample(Sg::zeTransformSource* source)
{
    constexpr long long kMax = std::numeric_limits<long long>::max();
    constexpr long long kMin = std::numeric_limits<long long>::min();
    Math::zeMatrix44f m;
    Math::zeQuaternionf q;
    Math::zeVec3f t;
    int cache = 1;
    // For a 4-key sequence these times fall before the first key, on it, between the first two and
    // exactly on the duration of 5 steps. The values at and next to the 64-bit limits show whether
    // adding or subtracting an offset overflows.
    for (long long time : {kMin, kMin + 1, -kStep, 0LL, kStep / 3, 5 * kStep, 1LL << 40, kMax - 1, kMax})
    {
        source->getMatrix(m, time);
        source->getMatrix(m, time, cache, nullptr);
        source->getQuaternionAndTranslation(q, t, time, cache, nullptr);
        source->getQuaternion(q, time);
    }
    source->getFirstFrameTime();
    source->getLastFrameTime();
}

void exercise(Core::zeObject* object)
{
    if (auto* sequence = zeTransformSequence1_5::dynamicCast(object))
    {
        // Done first, so that the key loop and the sampling below also work on what unpacking made
        // of a damaged sequence.
        sequence->uncompress(false);
        Math::zeMatrix44f key;
        for (int i = 0; i < sequence->getKeyFrameCount() && i < 64; ++i)
            sequence->getMatrix(i, &key);
    }
    // A sequence is itself a transform source, so it is sampled here too after its keys have been
    // read.
    if (auto* source = Sg::zeTransformSource::dynamicCast(object))
        sample(source);
    if (auto* transform = Sg::zeTransform::dynamicCast(object))
        transform->update(3 * kStep);
}

} // namespace

void zeFuzzRegisterSceneGraph()
{
    Sg::zeArkRegisterForZEBFiles();
}

std::vector<std::pair<std::string, Core::zeZEBContents>> zeFuzzSceneGraphSeeds()
{
    std::vector<std::pair<std::string, Core::zeZEBContents>> seeds;
    zeSmartPointer<Sg::zeTransform> animated = Sg::zeTransform::_instantiateRef();
    animated->setName("animated");
    animated->setTransformSource(makeSequence(4));
    seeds.emplace_back("animated-transform", single(animated, "animated"));

    zeSmartPointer<zeTransformSequence1_5> euler = makeSequence(3);
    // The keys were written as quaternions; changing the channels afterwards makes the sequence
    // convert or reinterpret its rotations.
    euler->setComponentChannels(zeTransformSequence1_5::TRANSLATION | zeTransformSequence1_5::EULER_ROTATION);
    euler->setInterpolationMethod(zeTransformSequence1_5::TRANSLATION, zeTransformSequence1_5::BEZIER);
    // Only key 0 of the three gets curve data here.
    euler->setInterpolationData(0, zeTransformSequence1_5::TRANSLATION, {0, 1, 0}, {1, 1, 0});
    euler->setPlayMode(zeTransformSequence1_5::BOUNCE);
    euler->setUniformTimeState(true);
    // Puts key 0 at the time makeSequence gave to key 1, against the evenly spaced times just
    // asked for.
    euler->setTimeAsLong(0, kStep);
    seeds.emplace_back("euler-bezier-sequence", single(euler, "euler"));

    zeSmartPointer<zeTransformSequence1_5> packed = makeSequence(5);
    packed->setPlayMode(zeTransformSequence1_5::LOOP);
    packed->compress(true);
    seeds.emplace_back("compressed-sequence", single(packed, "compressed"));

    zeSmartPointer<zeTransformSequence1_5> disagreeing = makeSequence(5);
    disagreeing->compress(true);
    // Has to follow compress, which creates the compressed data. Seven quaternions now stand
    // against five keys.
    disagreeing->getCompressedData()->getCompressedQuatList()->setCount(7);
    seeds.emplace_back("compressed-counts-disagree", single(disagreeing, "disagreeing"));

    zeSmartPointer<zeTransformSequence1_5> damaged = makeSequence(6);
    // Key 1 now comes later than all the others, and key 3 shares the time of key 2, so the
    // interval between those two has length zero and a division by it fails.
    damaged->setTimeAsLong(1, 9 * kStep);
    damaged->setTimeAsLong(3, damaged->getTimeAsLong(2));
    const Math::zeVec3f bad(std::nanf(""), std::numeric_limits<float>::infinity(), 0);
    damaged->setTranslation(4, &bad);
    // Scales for two keys remain out of six, while the other lists keep their length.
    damaged->getScaleList()->setCount(2);
    // These two fields are written directly, past the setters, to hold values that normal use
    // would not give.
    damaged->_animationDuration = -7;
    damaged->_lastTime = 1000;
    seeds.emplace_back("damaged-sequence", single(damaged, "damaged"));

    zeSmartPointer<zeTransformSequence1_5> empty = zeTransformSequence1_5::_instantiateRef();
    // With no keys at all, the lowest 64-bit offset overflows as soon as it is negated or a
    // negative time is added.
    empty->setKeyFrameTimeOffset(std::numeric_limits<long long>::min());
    seeds.emplace_back("empty-sequence", single(empty, "empty"));
    for (auto& seed : zeFuzzAnimationDataSeeds())
        seeds.push_back(std::move(seed));
    for (auto& seed : zeFuzzEnbayaSeeds())
        seeds.push_back(std::move(seed));
    return seeds;
}

void zeFuzzExercise(const Core::zeZEBContents& contents)
{
    // Every object the entries reach, each once (a file's references may form cycles).
    std::vector<Core::zeObject*> pending;
    for (const Core::zeZEBEntry& entry : contents.entries)
        pending.push_back(entry.object.get());
    // Infos are a second set of starting points; the database seed keeps most of its objects
    // there.
    for (const zeSmartPointer<Core::zeObject>& info : contents.infos)
        pending.push_back(info.get());
    std::set<Core::zeObject*> seen;
    while (!pending.empty())
    {
        Core::zeObject* object = pending.back();
        pending.pop_back();
        if (object == nullptr || !seen.insert(object).second)
            continue;
        exercise(object);
        zeFuzzExerciseAnimationData(object);
        zeFuzzExerciseEnbaya(object);
        // References are read after the exercises, so the walk follows the object as they left it,
        // including data that unpacking or rebinding has replaced.
        Core::zeForEachCountedReference(object, false, [&pending](Core::zeObject* child) { pending.push_back(child); });
    }
}

} // namespace Qel::Fuzz
