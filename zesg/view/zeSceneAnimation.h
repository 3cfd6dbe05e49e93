#pragma once

#include <zesg/sg/nodes/zeNode.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Qel::View {

/// One animation of a scene or model file, as `zesg info` lists it.
struct zeAnimationSummary
{
    std::string name;
    double seconds = 0;
    /// Node channels, and channels of meshes and morph targets (never played).
    std::uint32_t nodeChannels = 0;
    std::uint32_t otherChannels = 0;
    /// True for the one animation the graph plays.
    bool played = false;
};

/// The animation a graph holds: its transforms driven by transform sources.
class zeSceneAnimation
{
public:
    /// Updates every driven transform below `root` to its pose at `time` (nanoseconds), as a
    /// frame at that time does, so that cameras and bounds can be found in that pose.
    static void pose(Sg::zeNode* root, std::int64_t time);
    /// A scene file's animation as one summary (the driven transforms as channels, the longest
    /// sequence as its length); none when nothing is driven.
    static std::vector<zeAnimationSummary> summarize(Sg::zeNode* root);

private:
    template <class Visit>
    static void forEachDriven(Sg::zeNode* root, Visit visit);
};

} // namespace Qel::View
