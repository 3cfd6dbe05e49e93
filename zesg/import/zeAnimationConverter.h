#pragma once

#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/view/zeSceneAnimation.h>
#include <zesg/sg/animation/zeTransformSequence1_5.h>
#include <zesg/sg/nodes/zeNode.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct aiAnimation;
struct aiNode;
struct aiNodeAnim;
struct aiScene;

namespace Qel::Import {

using View::zeAnimationSummary;

/// Brings a model's node animation in: each channel of the first animation becomes a keyframe
/// sequence (translation, quaternion rotation, scale) on the transform of the node it drives,
/// played on the traversal's time from 0.
///
/// assimp gives each of the three channels keys of its own; the sequence has one key list, so the
/// keys are merged: every channel is given a value at every key time of the others, taken on its
/// own linear (rotation: spherical) interpolation, which draws exactly the same motion. Quaternion
/// keys stay quaternions; a channel without keys keeps the node's own value. Before its first key
/// a channel holds that key's value; after the animation's end it repeats when the file says so
/// and otherwise holds the last pose. A channel whose key times are out of order, whose values are
/// not finite, or whose node is missing is left out with a note; the rest still plays.
class zeAnimationConverter
{
public:
    explicit zeAnimationConverter(const aiScene& scene);

    /// True when the played animation drives the node (which must then become a transform).
    bool drives(const aiNode& node) const;
    /// Gives the transforms below `hierarchy` (the first of each name, depth first) their
    /// sequences and adds a note for every channel left out and every animation not played.
    void attach(Sg::zeNode* hierarchy, std::vector<std::string>& notes) const;
    const std::vector<zeAnimationSummary>& getSummaries() const { return _summaries; }

    /// The sequence of one channel, the node's own matrix `rest` filling the channels without
    /// keys; null with the reason in `problem`.
    static zeSmartPointer<Sg::zeTransformSequence1_5> convertChannel(const aiNodeAnim& channel, const Math::zeMatrix44f& rest,
                                                                     double ticksPerSecond, double durationTicks,
                                                                     std::string& problem);

private:
    const aiAnimation* _played = nullptr;
    std::set<std::string> _driven;
    std::vector<zeAnimationSummary> _summaries;
};

} // namespace Qel::Import
