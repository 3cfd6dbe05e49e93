/*
 * Turns one assimp animation into transform sequences on the nodes of an already converted scene
 * graph. The constructor summarises the animations, picks the first that has node channels and
 * collects the node names it drives, which drives() then looks up. attach() finds the transform
 * for each channel, has convertChannel() resample the separate position, rotation and scale keys
 * onto one shared timeline, and installs the result as the transform's source. Channels that
 * cannot be used are skipped with a note instead of failing the import. The converter keeps a
 * pointer into the scene, so the scene must outlive it.
 */
#include <zesg/import/zeAnimationConverter.h>

#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/sg/nodes/zeTransform.h>

#include <assimp/scene.h>

#include <algorithm>
#include <cmath>

namespace Qel::Import {

namespace {

using Sg::zeTransformSequence1_5;

/// What assimp's own players assume when a file gives no rate.
constexpr double kDefaultTicksPerSecond = 25;
/// Key times beyond this many nanoseconds (about 146 years) are refused.
constexpr double kLatestTime = 0x1p62;

std::string quoted(const char* name)
{
    // Appended piece by piece: GCC 12 at -O3 misreads the operator+ chain (-Wrestrict).
    std::string text = "\"";
    text.append(name).push_back('"');
    return text;
}

/// Key times of one channel in nanoseconds; false when one is not finite, out of range or not
/// after the one before it.
template <class Key>
bool keyTimes(const Key* keys, unsigned count, double ticksPerSecond, std::vector<long long>& times)
{
    times.clear();
    for (unsigned i = 0; i < count; ++i)
    {
        // Ticks to nanoseconds: tick 10 at 25 ticks per second is 0.4 s, or 400000000.
        const double ns = keys[i].mTime / ticksPerSecond * 1e9;
        // Has to come before the rounding, whose result is unspecified for a value that does not
        // fit a long long.
        if (!std::isfinite(ns) || std::fabs(ns) > kLatestTime)
            return false;
        const auto time = static_cast<long long>(std::llround(ns));
        // Compares the rounded times, so two keys less than a nanosecond apart can count as
        // repeated and be refused.
        if (!times.empty() && time <= times.back())
            return false;
        times.push_back(time);
    }
    return true;
}

/// The segment of `times` holding `t` and the fraction into it; the ends hold their key.
void segmentOf(const std::vector<long long>& times, long long t, std::size_t& k0, std::size_t& k1, float& f)
{
    // Finds the first key later than t. With times 0, 100, 200, t = 50 gives keys 0 and 1 and a
    // fraction of 0.5, while t = 200 finds none later and both indices become 2. The list must not
    // be empty, or size() - 1 would wrap around; the callers check that.
    const auto after = std::upper_bound(times.begin(), times.end(), t);
    k1 = std::min<std::size_t>(static_cast<std::size_t>(after - times.begin()), times.size() - 1);
    k0 = after == times.begin() ? 0 : static_cast<std::size_t>(after - times.begin()) - 1;
    const long long span = times[k1] - times[k0];
    // At either end both indices name the same key and the span is 0, so this test also prevents a
    // division by zero.
    f = span > 0 ? static_cast<float>(static_cast<double>(t - times[k0]) / static_cast<double>(span)) : 0.0f;
}

// The times must come from these same keys, since the indices found in one are used in the other.
Math::zeVec3f vectorAt(const aiVectorKey* keys, const std::vector<long long>& times, long long t)
{
    std::size_t k0 = 0, k1 = 0;
    float f = 0;
    segmentOf(times, t, k0, k1, f);
    const aiVector3D& a = keys[k0].mValue;
    const aiVector3D& b = keys[k1].mValue;
    return Math::zeVec3f().lerp(f, {a.x, a.y, a.z}, {b.x, b.y, b.z});
}

/// assimp's quaternions rotate column vectors; the library's act on row vectors, so the same
/// rotation is the conjugate.
Math::zeQuaternionf toQuaternion(const aiQuaternion& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}

Math::zeQuaternionf rotationAt(const aiQuatKey* keys, const std::vector<long long>& times, long long t)
{
    std::size_t k0 = 0, k1 = 0;
    float f = 0;
    segmentOf(times, t, k0, k1, f);
    // On a key, or outside the keys, the stored rotation is returned as it is, without passing
    // through slerp.
    if (k0 == k1 || f == 0)
        return toQuaternion(keys[k0].mValue);
    return Math::zeQuaternionf().slerp(f, toQuaternion(keys[k0].mValue), toQuaternion(keys[k1].mValue));
}

bool finite(const aiVector3D& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool finite(const aiQuaternion& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

template <class Key>
bool finiteValues(const Key* keys, unsigned count)
{
    // The type of the key's value selects the overload of finite. A track without keys passes, as
    // it has nothing to refuse.
    return std::all_of(keys, keys + count, [](const Key& key) { return finite(key.mValue); });
}

/// The first transform named `name` below `root`, depth first in child order.
Sg::zeTransform* findTransform(Sg::zeNode* root, const std::string& name)
{
    // An explicit stack instead of recursion, so a deep hierarchy cannot exhaust the call stack.
    std::vector<Sg::zeNode*> pending = {root};
    std::set<Sg::zeNode*> seen;
    while (!pending.empty())
    {
        Sg::zeNode* node = pending.back();
        pending.pop_back();
        // A node reachable by several paths is visited once, which also ends the walk if the graph
        // has a cycle.
        if (node == nullptr || !seen.insert(node).second)
            continue;
        // A node of another type with the same name is passed over and the search goes on below
        // it. The root itself is a candidate too.
        if (auto* transform = Sg::zeTransform::dynamicCast(node);
            transform != nullptr && node->getName() != nullptr && name == node->getName())
            return transform;
        // Pushed from last to first so that the first child is popped next, and its whole subtree
        // is searched before its siblings.
        if (const auto* group = Sg::zeGroup::dynamicCast(node))
            for (std::int32_t i = group->getChildCount() - 1; i >= 0; --i)
                pending.push_back(group->getChild(i));
    }
    return nullptr;
}

double ticksPerSecondOf(const aiAnimation& animation)
{
    // A rate of zero, a negative one, NaN and infinity all fall back to the default, so the result
    // can be used as a divisor.
    return animation.mTicksPerSecond > 0 && std::isfinite(animation.mTicksPerSecond) ? animation.mTicksPerSecond
                                                                                       : kDefaultTicksPerSecond;
}

} // namespace

zeAnimationConverter::zeAnimationConverter(const aiScene& scene)
{
    for (unsigned i = 0; i < scene.mNumAnimations; ++i)
    {
        const aiAnimation* animation = scene.mAnimations[i];
        if (animation == nullptr)
            continue;
        zeAnimationSummary summary;
        summary.name = animation->mName.C_Str();
        const double seconds = animation->mDuration / ticksPerSecondOf(*animation);
        // A duration that is negative or not finite is reported as 0.
        summary.seconds = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
        summary.nodeChannels = animation->mNumChannels;
        summary.otherChannels = animation->mNumMeshChannels + animation->mNumMorphMeshChannels;
        // True for at most one animation: once _played is set, later ones fail the first test. An
        // animation with mesh or morph channels alone is not chosen.
        summary.played = _played == nullptr && animation->mNumChannels > 0;
        if (summary.played)
            _played = animation;
        _summaries.push_back(summary);
    }
    for (unsigned i = 0; _played != nullptr && i < _played->mNumChannels; ++i)
        if (const aiNodeAnim* channel = _played->mChannels[i])
            _driven.insert(channel->mNodeName.C_Str());
}

bool zeAnimationConverter::drives(const aiNode& node) const
{
    // Goes by name alone, so it is true for all nodes sharing a driven name, and also for a
    // channel that attach() later skips.
    return _driven.count(node.mName.C_Str()) > 0;
}

void zeAnimationConverter::attach(Sg::zeNode* hierarchy, std::vector<std::string>& notes) const
{
    for (const zeAnimationSummary& summary : _summaries)
        // Morph channels play whichever animation holds them (see zeMorphConverter).
        if (!summary.played && summary.nodeChannels > 0)
            notes.push_back("animation " + quoted(summary.name.c_str()) + " not played: a transform plays one animation, the first");
    // With nothing to play, no animation has node channels, so the loop above added no notes
    // either.
    if (_played == nullptr)
        return;
    // The first channel to reach a transform claims it. The claim is made before conversion, so if
    // that channel is then refused, a later one for the same node is still skipped.
    std::set<Sg::zeTransform*> taken;
    for (unsigned i = 0; i < _played->mNumChannels; ++i)
    {
        const aiNodeAnim* channel = _played->mChannels[i];
        if (channel == nullptr)
            continue;
        const std::string label = "animation channel " + std::to_string(i) + " (node " + quoted(channel->mNodeName.C_Str()) + ")";
        // Returns the same transform for equal names. A second channel of that name is therefore
        // reported as a duplicate and does not move on to another node with the name.
        Sg::zeTransform* transform = findTransform(hierarchy, channel->mNodeName.C_Str());
        if (transform == nullptr || !taken.insert(transform).second)
        {
            notes.push_back("skipped " + label + ": " + (transform == nullptr ? "no such node" : "the node has a channel already"));
            continue;
        }
        std::string problem;
        // The transform's current matrix goes in as the rest pose, which fills the parts the
        // channel has no keys for.
        zeSmartPointer<zeTransformSequence1_5> sequence =
            convertChannel(*channel, *transform->getMatrix(), ticksPerSecondOf(*_played), _played->mDuration, problem);
        if (!sequence)
        {
            notes.push_back("skipped " + label + ": " + problem);
            continue;
        }
        transform->setTransformSource(sequence);
    }
    if (_played->mNumMeshChannels > 0)
        notes.push_back("skipped the " + std::to_string(_played->mNumMeshChannels) + " mesh channels of animation " +
                        quoted(_played->mName.C_Str()));
}

// Returns null with the reason in problem when the channel cannot be converted. All checks on
// times and values come first, so a sequence is never left half filled.
zeSmartPointer<zeTransformSequence1_5> zeAnimationConverter::convertChannel(const aiNodeAnim& channel,
                                                                           const Math::zeMatrix44f& rest,
                                                                           double ticksPerSecond, double durationTicks,
                                                                           std::string& problem)
{
    std::vector<long long> positionTimes, rotationTimes, scaleTimes;
    if (!keyTimes(channel.mPositionKeys, channel.mNumPositionKeys, ticksPerSecond, positionTimes) ||
        !keyTimes(channel.mRotationKeys, channel.mNumRotationKeys, ticksPerSecond, rotationTimes) ||
        !keyTimes(channel.mScalingKeys, channel.mNumScalingKeys, ticksPerSecond, scaleTimes))
    {
        problem = "key times out of order, repeated or not finite";
        return nullptr;
    }
    if (!finiteValues(channel.mPositionKeys, channel.mNumPositionKeys) ||
        !finiteValues(channel.mRotationKeys, channel.mNumRotationKeys) ||
        !finiteValues(channel.mScalingKeys, channel.mNumScalingKeys))
    {
        problem = "key values that are not finite (NaN or infinite)";
        return nullptr;
    }
    // The three tracks may have different key times, while a sequence has one list. Position keys
    // at 0 and 100 with rotation keys at 0 and 50 give frames at 0, 50 and 100, and the position
    // at 50 is interpolated halfway.
    std::vector<long long> times;
    for (const std::vector<long long>* own : {&positionTimes, &rotationTimes, &scaleTimes})
        times.insert(times.end(), own->begin(), own->end());
    // unique removes only neighbouring duplicates, so the times must be sorted first.
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    // One track with keys is enough; the channel is refused only if all three are empty.
    if (times.empty())
    {
        problem = "no keys";
        return nullptr;
    }
    // The animation starts at 0: an earlier stretch holds the first keys.
    if (times.front() > 0)
        times.insert(times.begin(), 0);

    zeSmartPointer<zeTransformSequence1_5> sequence = zeTransformSequence1_5::_instantiateRef();
    sequence->setKeyFrameCount(static_cast<int>(times.size()));
    for (int i = 0; i < static_cast<int>(times.size()); ++i)
    {
        const long long t = times[static_cast<std::size_t>(i)];
        sequence->setTimeAsLong(i, t);
        // Each frame starts from the rest matrix and the tracks that have keys then replace their
        // part, so this call has to come before the three setters below.
        sequence->setMatrix(i, &rest);
        // The test guards vectorAt, which cannot work on a track without keys.
        if (!positionTimes.empty())
        {
            const Math::zeVec3f position = vectorAt(channel.mPositionKeys, positionTimes, t);
            sequence->setTranslation(i, &position);
        }
        if (!rotationTimes.empty())
        {
            const Math::zeQuaternionf rotation = rotationAt(channel.mRotationKeys, rotationTimes, t);
            sequence->setQuaternion(i, &rotation);
        }
        if (!scaleTimes.empty())
        {
            const Math::zeVec3f scale = vectorAt(channel.mScalingKeys, scaleTimes, t);
            sequence->setScale(i, &scale);
        }
    }
    const double end = durationTicks / ticksPerSecond * 1e9;
    // The cycle lasts at least until the last key. With 25 ticks at 25 per second and a last key
    // at 0.8 s it ends at 1 s, while an unusable duration counts as 0 and leaves the last key to
    // decide. The limit is checked before the cast, keeping the value within a long long.
    const long long cycleEnd =
        std::max(times.back(), std::isfinite(end) && end > 0 && end < kLatestTime ? static_cast<long long>(end) : 0LL);
    // Measured from the first frame, which is at 0 or earlier: a first key at -0.2 s and an end at
    // 1 s give 1.2 s. The end is not before the first frame, so the unsigned cast gets no negative
    // number.
    sequence->setDuration(static_cast<unsigned long long>(cycleEnd - times.front()));
    // Only the behaviour after the last key is consulted. Anything but repeat becomes clamp.
    sequence->setPlayMode(channel.mPostState == aiAnimBehaviour_REPEAT ? zeTransformSequence1_5::REPEAT
                                                                       : zeTransformSequence1_5::CLAMP);
    return sequence;
}

} // namespace Qel::Import
