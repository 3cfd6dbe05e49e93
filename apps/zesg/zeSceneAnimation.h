#pragma once

#include "apps/zesg/import/zeAnimationConverter.h"
#include <zesg/sg/nodes/zeNode.h>

#include <cstdint>
#include <vector>

namespace Qel::Apps {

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

} // namespace Qel::Apps
