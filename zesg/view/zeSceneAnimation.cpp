/*
 * Finds the transforms that have a transform source, then either updates them to a time or counts
 * them for a summary. Both jobs go through forEachDriven, which walks the graph with its own stack
 * and hands over each driven transform once, however many parents it has.
 */
#include <zesg/view/zeSceneAnimation.h>

#include <zesg/sg/animation/zeTransformSequence.h>
#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/sg/nodes/zeTransform.h>

#include <algorithm>
#include <set>

namespace Qel::View {

template <class Visit>
void zeSceneAnimation::forEachDriven(Sg::zeNode* root, Visit visit)
{
    std::vector<Sg::zeNode*> pending = {root};
    std::set<Sg::zeNode*> seen;
    while (!pending.empty())
    {
        Sg::zeNode* node = pending.back();
        pending.pop_back();
        // Null roots and null children are dropped here, and the set also ends the walk on a
        // cycle.
        if (node == nullptr || !seen.insert(node).second)
            continue;
        if (auto* transform = Sg::zeTransform::dynamicCast(node); transform != nullptr && transform->getTransformSource())
            visit(*transform);
        if (const auto* group = Sg::zeGroup::dynamicCast(node))
            for (std::int32_t i = 0; i < group->getChildCount(); ++i)
                pending.push_back(group->getChild(i));
    }
}

void zeSceneAnimation::pose(Sg::zeNode* root, std::int64_t time)
{
    forEachDriven(root, [time](Sg::zeTransform& transform) { transform.update(time); });
}

std::vector<zeAnimationSummary> zeSceneAnimation::summarize(Sg::zeNode* root)
{
    zeAnimationSummary summary;
    summary.name = "keyframe sequences";
    summary.played = true;
    long long longest = 0;
    forEachDriven(root, [&](Sg::zeTransform& transform) {
        ++summary.nodeChannels;
        // A source of another kind still counts as a channel but adds no length.
        if (auto* sequence = Sg::zeTransformSequence::dynamicCast(transform.getTransformSource()))
            longest = std::max(longest, sequence->getDuration());
    });
    // Durations are in nanoseconds, so 2500000000 becomes 2.5 seconds.
    summary.seconds = static_cast<double>(longest) / 1e9;
    if (summary.nodeChannels == 0)
        return {};
    return {summary};
}

} // namespace Qel::View
