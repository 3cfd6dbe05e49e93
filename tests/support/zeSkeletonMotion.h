#pragma once

// Skeletal motion for the stream tests and benchmarks: a made-up walking figure 1.8 m tall, and
// real captures read from BVH files through assimp. Keys are local (rotation and translation
// relative to the parent bone), one per frame, as the stream encoder takes them.

#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/sg/animation/zeEnbayaStream.h>

#include <string>
#include <vector>

namespace Qel::Test {

struct zeSkeletonMotion
{
    /// Bone names; keys.parents holds each bone's parent (parents come before their children).
    std::vector<std::string> names;
    Sg::zeEnbayaKeys keys;

    const Sg::zeEnbayaKey& key(int bone, int frame) const
    {
        return keys.keys[static_cast<std::size_t>(bone) * static_cast<std::size_t>(keys.frameCount) +
                         static_cast<std::size_t>(frame)];
    }
};

/// A figure of `bones` bones (at least 24: pelvis, spine, neck, head, arms, legs, then fingers
/// as needed) 1.8 m tall in metres, walking for `frames` frames 1/30 s apart: every joint turns
/// smoothly on its own frequencies, the pelvis moves forward and bobs. The same seed gives the
/// same motion.
zeSkeletonMotion makeWalkingFigure(int bones, int frames, unsigned seed);

/// The first animation of the BVH file `path` through assimp, at most `maxFrames` frames; false
/// when the file does not load or has no animation.
bool loadBVHMotion(const std::string& path, int maxFrames, zeSkeletonMotion& motion);

/// The model-space matrices (local × parent) of every bone at `frame` of `keys` given by
/// `localOf(bone)` -> zeEnbayaKey.
template <class LocalOf>
std::vector<Math::zeMatrix44f> composeModelSpace(const std::vector<int>& parents, LocalOf localOf)
{
    std::vector<Math::zeMatrix44f> model(parents.size());
    for (std::size_t bone = 0; bone < parents.size(); ++bone)
    {
        const Sg::zeEnbayaKey key = localOf(static_cast<int>(bone));
        Math::zeMatrix44f local;
        key.rotation.getMatrix(local);
        local.m[12] = key.translation.x;
        local.m[13] = key.translation.y;
        local.m[14] = key.translation.z;
        const int parent = parents[bone];
        if (parent < 0)
            model[bone] = local;
        else
            model[bone].multiply(local, model[static_cast<std::size_t>(parent)]);
    }
    return model;
}

/// The height of the figure at frame 0 (largest minus smallest model-space y of its bones).
float heightOf(const zeSkeletonMotion& motion);

} // namespace Qel::Test
