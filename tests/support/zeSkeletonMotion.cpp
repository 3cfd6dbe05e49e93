/*
 * Produces skeleton motion either from sine waves on a built-in figure or from a file read through
 * assimp. Both ways fill the same layout: parents come before their children, and all frames of
 * one bone lie together, so the key of bone b at frame f is at b * frameCount + f.
 * composeModelSpace depends on the parent order, because it multiplies by a parent matrix finished
 * earlier in the same pass, and heightOf measures frame 0 through it.
 */
#include "tests/support/zeSkeletonMotion.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <unordered_map>

namespace Qel::Test {

namespace {

using Math::zeQuaternionf;
using Math::zeVec3f;

constexpr double kTwoPi = 6.283185307179586;

struct Bone
{
    std::string name;
    // Index in the same figure, lower than the bone's own, or -1 for the root.
    int parent;
    zeVec3f offset;
    /// How far the joint turns (radians) about each axis.
    float amplitude;
};

/// The rotation by the vector `v` (axis times angle in radians).
zeQuaternionf rotationBy(double x, double y, double z)
{
    const double angle = std::sqrt(x * x + y * y + z * z);
    // Dividing by an angle this small would give no usable axis, so the default quaternion is
    // returned.
    if (angle < 1e-12)
        return {};
    // Includes the division that makes (x, y, z) a unit axis. For (0, 0, pi) s is 1/pi, which
    // gives z = 1 and w = 0, a half turn.
    const double s = std::sin(angle / 2) / angle;
    return {static_cast<float>(x * s), static_cast<float>(y * s), static_cast<float>(z * s),
            static_cast<float>(std::cos(angle / 2))};
}

// Lays down a fixed body of 7 trunk, 8 arm and 8 leg bones, 23 in all, then adds fingers until
// `bones` is reached. Since each bone follows its parent, cutting the list short leaves the
// remaining parent indexes valid.
std::vector<Bone> figureOf(int bones)
{
    std::vector<Bone> figure = {
        {"pelvis", -1, {0, 1.0f, 0}, 0.1f}, {"spine1", 0, {0, 0.12f, 0}, 0.1f}, {"spine2", 1, {0, 0.12f, 0}, 0.1f},
        {"spine3", 2, {0, 0.12f, 0}, 0.1f}, {"neck", 3, {0, 0.12f, 0}, 0.2f},   {"head", 4, {0, 0.1f, 0}, 0.3f},
        {"headEnd", 5, {0, 0.18f, 0}, 0.0f},
    };
    const char* arms[2][4] = {{"l_clavicle", "l_upperarm", "l_forearm", "l_hand"},
                              {"r_clavicle", "r_upperarm", "r_forearm", "r_hand"}};
    const char* legs[2][4] = {{"l_thigh", "l_calf", "l_foot", "l_toe"}, {"r_thigh", "r_calf", "r_foot", "r_toe"}};
    int hands[2] = {};
    for (int side = 0; side < 2; ++side)
    {
        const float s = side == 0 ? 1.0f : -1.0f;
        // The index the next bone will get, from which the limb's chain of parents is counted. For
        // the left arm it is 7, so the hand kept for the fingers is 10.
        const int first = static_cast<int>(figure.size());
        figure.push_back({arms[side][0], 3, {s * 0.05f, 0.1f, 0}, 0.1f});
        figure.push_back({arms[side][1], first, {s * 0.15f, 0, 0}, 0.6f});
        figure.push_back({arms[side][2], first + 1, {s * 0.3f, 0, 0}, 0.6f});
        figure.push_back({arms[side][3], first + 2, {s * 0.25f, 0, 0}, 0.4f});
        hands[side] = first + 3;
    }
    for (int side = 0; side < 2; ++side)
    {
        const float s = side == 0 ? 1.0f : -1.0f;
        const int first = static_cast<int>(figure.size());
        figure.push_back({legs[side][0], 0, {s * 0.1f, -0.05f, 0}, 0.5f});
        figure.push_back({legs[side][1], first, {0, -0.45f, 0}, 0.6f});
        figure.push_back({legs[side][2], first + 1, {0, -0.43f, 0}, 0.3f});
        figure.push_back({legs[side][3], first + 2, {0, -0.05f, 0.15f}, 0.2f});
    }
    for (int finger = 0; static_cast<int>(figure.size()) < bones; ++finger)
    {
        // Even fingers go to the left hand and odd ones to the right. The size is tested per
        // segment as well, so 24 bones end after the first segment of finger 0.
        const int side = finger % 2;
        const float s = side == 0 ? 1.0f : -1.0f;
        int parent = hands[side];
        for (int segment = 0; segment < 3 && static_cast<int>(figure.size()) < bones; ++segment)
        {
            // finger / 2 is the finger's number on its own hand, which spreads the first segments
            // along z: fingers 0 and 1 start at -0.04, 2 and 3 at -0.02, 4 and 5 at 0.
            const zeVec3f offset = segment == 0 ? zeVec3f(s * 0.08f, 0, 0.02f * static_cast<float>(finger / 2 - 2))
                                                : zeVec3f(s * 0.03f, 0, 0);
            figure.push_back({"finger" + std::to_string(finger) + "_" + std::to_string(segment), parent, offset, 0.6f});
            parent = static_cast<int>(figure.size()) - 1;
        }
    }
    // Shortens the body when fewer than 23 bones are asked for; max keeps a negative count from
    // turning into a huge size.
    figure.resize(static_cast<std::size_t>(std::max(bones, 0)));
    return figure;
}

} // namespace

zeSkeletonMotion makeWalkingFigure(int bones, int frames, unsigned seed)
{
    const std::vector<Bone> figure = figureOf(bones);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> frequency(0.6, 1.6);
    std::uniform_real_distribution<double> phase(0.0, kTwoPi);
    zeSkeletonMotion motion;
    motion.keys.trackCount = bones;
    motion.keys.frameCount = frames;
    motion.keys.frameInterval = 1.0f / 30.0f;
    motion.keys.keys.resize(static_cast<std::size_t>(bones) * static_cast<std::size_t>(frames));
    for (int b = 0; b < bones; ++b)
    {
        const Bone& bone = figure[static_cast<std::size_t>(b)];
        motion.names.push_back(bone.name);
        motion.keys.parents.push_back(bone.parent);
        double f[3];
        double p[3];
        // The random numbers are drawn per bone, before its frames, so asking for more frames with
        // the same seed extends the motion without changing its start.
        for (int axis = 0; axis < 3; ++axis)
        {
            f[axis] = frequency(random);
            p[axis] = phase(random);
        }
        for (int frame = 0; frame < frames; ++frame)
        {
            const double t = frame / 30.0;
            double angle[3];
            for (int axis = 0; axis < 3; ++axis)
                angle[axis] = bone.amplitude * std::sin(kTwoPi * f[axis] * t + p[axis]);
            Sg::zeEnbayaKey& key = motion.keys.keys[static_cast<std::size_t>(b * frames + frame)];
            key.rotation = rotationBy(angle[0], angle[1], angle[2]);
            key.translation = bone.offset;
            // Only the root travels, its offset replaced by a path 1.2 m/s along z with a 2 cm bob
            // twice a second. At frame 30, t is 1 and the position is about (0, 1, 1.2).
            if (bone.parent < 0)
                key.translation = {0.0f, static_cast<float>(1.0 + 0.02 * std::sin(kTwoPi * 2 * t)), static_cast<float>(1.2 * t)};
        }
    }
    return motion;
}

bool loadBVHMotion(const std::string& path, int maxFrames, zeSkeletonMotion& motion)
{
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, 0);
    if (scene == nullptr || scene->mRootNode == nullptr || scene->mNumAnimations == 0)
        return false;
    const aiAnimation& animation = *scene->mAnimations[0];
    std::unordered_map<std::string, const aiNodeAnim*> channels;
    unsigned frames = 0;
    double spacing = 0.0;
    for (unsigned c = 0; c < animation.mNumChannels; ++c)
    {
        const aiNodeAnim* channel = animation.mChannels[c];
        channels[channel->mNodeName.C_Str()] = channel;
        frames = std::max(frames, channel->mNumRotationKeys);
        // The spacing comes from the first channel with two keys at different times; the frame
        // count above comes from the longest rotation channel.
        if (channel->mNumRotationKeys > 1 && spacing == 0.0)
            spacing = channel->mRotationKeys[1].mTime - channel->mRotationKeys[0].mTime;
    }
    if (frames == 0)
        return false;
    // Without a tick rate one tick counts as one second. A spacing of 1 tick at 120 ticks per
    // second gives an interval of 1/120 s.
    const double ticks = animation.mTicksPerSecond > 0.0 ? animation.mTicksPerSecond : 1.0;
    // Cleared only once the checks have passed, so a false return leaves the caller's motion as it
    // was.
    motion = zeSkeletonMotion();
    motion.keys.frameCount = static_cast<int>(std::min<unsigned>(frames, static_cast<unsigned>(maxFrames)));
    motion.keys.frameInterval = spacing > 0.0 ? static_cast<float>(spacing / ticks) : 1.0f / 30.0f;
    std::vector<const aiNode*> nodes;
    // Numbers a node before it visits the children, which puts parents first. It is a
    // std::function so that the lambda can call itself.
    const std::function<void(const aiNode*, int)> visit = [&](const aiNode* node, int parent) {
        const int index = static_cast<int>(nodes.size());
        nodes.push_back(node);
        motion.names.emplace_back(node->mName.C_Str());
        motion.keys.parents.push_back(parent);
        for (unsigned c = 0; c < node->mNumChildren; ++c)
            visit(node->mChildren[c], index);
    };
    visit(scene->mRootNode, -1);
    motion.keys.trackCount = static_cast<int>(nodes.size());
    const auto frameCount = static_cast<unsigned>(motion.keys.frameCount);
    for (const aiNode* node : nodes)
    {
        aiVector3D scaling, position;
        aiQuaternion rotation;
        // The node's own transform fills in wherever a channel has no rotation or no position
        // keys. The scaling is not used.
        node->mTransformation.Decompose(scaling, rotation, position);
        const auto found = channels.find(node->mName.C_Str());
        const aiNodeAnim* channel = found != channels.end() ? found->second : nullptr;
        for (unsigned f = 0; f < frameCount; ++f)
        {
            aiQuaternion q = rotation;
            aiVector3D p = position;
            // A channel shorter than the motion holds its last key: with 10 keys, frames from 9 on
            // use key 9.
            if (channel != nullptr && channel->mNumRotationKeys > 0)
                q = channel->mRotationKeys[std::min(f, channel->mNumRotationKeys - 1)].mValue;
            if (channel != nullptr && channel->mNumPositionKeys > 0)
                p = channel->mPositionKeys[std::min(f, channel->mNumPositionKeys - 1)].mValue;
            motion.keys.keys.push_back({{q.x, q.y, q.z, q.w}, {p.x, p.y, p.z}, 0.0f});
        }
    }
    return true;
}

float heightOf(const zeSkeletonMotion& motion)
{
    // Reads frame 0 of each bone, so a motion with bones needs at least one frame.
    const std::vector<Math::zeMatrix44f> model =
        composeModelSpace(motion.keys.parents, [&](int bone) { return motion.key(bone, 0); });
    // Element 13 is the y translation. Starting from the first bone and not from 0 keeps the
    // origin out of the range; no bones gives height 0.
    float low = model.empty() ? 0.0f : model[0].m[13];
    float high = low;
    for (const Math::zeMatrix44f& m : model)
    {
        low = std::min(low, m.m[13]);
        high = std::max(high, m.m[13]);
    }
    return high - low;
}

} // namespace Qel::Test
