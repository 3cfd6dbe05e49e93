/*
 * Picks which children are drawn, and under which matrix or time. The switch, level-of-detail and
 * time-switch handlers push nothing and dispatch the chosen children directly. The billboard and
 * time-transform handlers push a pooled attribute, visit the node as a group and pop before they
 * return, also when the result is STOP. The current time comes from the traversal, so a time
 * transform affects the time switches below it.
 */
#include <zesg/sg/traversal/zeCommonTraversalSelectionHandlers.h>

#include <zesg/platform/attrs/zeModelViewMatrixAttr.h>
#include <zesg/platform/attrs/zeTimeAttr.h>
#include <zesg/sg/nodes/zeBillboard.h>
#include <zesg/sg/nodes/zeLod.h>
#include <zesg/sg/nodes/zeSwitch.h>
#include <zesg/sg/nodes/zeTimeSwitch.h>
#include <zesg/sg/nodes/zeTimeTransform.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>

#include <algorithm>

namespace Qel::Sg {

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr std::int32_t kMaskWordBits = 32;

// Keeps a child's PRUNE from reaching this node's caller; STOP passes through.
ZE_TRAVERSAL_RETURN mapped(ZE_TRAVERSAL_RETURN result)
{
    return result == ZE_TRAVERSAL_STOP ? ZE_TRAVERSAL_STOP : ZE_TRAVERSAL_CONTINUE;
}

// Whole seconds and the rest converted apart, so that large times keep their nanoseconds.
double toSeconds(std::int64_t time)
{
    // Division and remainder both truncate towards zero, so negative times work too:
    // -1'500'000'000 gives -1 and -500'000'000, together -1.5.
    return static_cast<double>(time / kNanosecondsPerSecond) +
           static_cast<double>(time % kNanosecondsPerSecond) * 1e-9;
}

/// The parent's world matrix: the model-view matrix pushed last (overrides ignored) out of eye
/// space; the identity when none is pushed.
Math::zeMatrix44f parentWorldMatrix(const zeCommonTraversal* common, std::int32_t modelViewHandle)
{
    Math::zeMatrix44f world;
    if (const Attrs::zeAttr* top = common->getAttrStackManager()->getTop(modelViewHandle))
        world.multiply(static_cast<const Attrs::zeMatrixAttr*>(top)->getMatrix(), *common->getInverseViewMatrix());
    return world;
}

} // namespace

ZE_TRAVERSAL_RETURN zeCommonTraverseSwitch(zeTraversal* traversal, Core::zeObject* node)
{
    const auto* switchNode = static_cast<const zeSwitch*>(node);
    const zeNodeList* children = switchNode->getChildList();
    const Core::zeBitMask* mask = switchNode->getChildMask();
    if (children == nullptr || mask == nullptr)
        return ZE_TRAVERSAL_CONTINUE;
    const std::uint32_t* words = mask->getWords();
    // A child without a mask bit is not visited, and bits past the last child are ignored: 40
    // children with a one-word mask give a count of 32.
    const std::int32_t count = std::min(children->getCount(), mask->getWordCount() * kMaskWordBits);
    const zeSmartPointer<Core::zeObject>* child = children->getArray();
    for (std::int32_t i = 0; i < count; ++i)
    {
        // Child 37 is tested by bit 5 of word 1.
        if ((words[i / kMaskWordBits] >> (i % kMaskWordBits) & 1u) == 0)
            continue;
        const ZE_TRAVERSAL_RETURN result = traversal->dispatch(static_cast<zeNode*>(child[i].get()));
        if (result == ZE_TRAVERSAL_PRUNE)
            return ZE_TRAVERSAL_CONTINUE;
        if (result == ZE_TRAVERSAL_STOP)
            return ZE_TRAVERSAL_STOP;
    }
    return ZE_TRAVERSAL_CONTINUE;
}

ZE_TRAVERSAL_RETURN zeCommonTraverseLod(zeTraversal* traversal, Core::zeObject* node)
{
    auto* common = static_cast<zeCommonTraversal*>(traversal);
    auto* lod = static_cast<zeLod*>(node);
    // In eye space the eye is at the origin, so the squared length of the transformed centre is
    // the squared distance: (0, 3, 4) gives 25, and no square root is taken.
    Math::zeVec3f center = lod->getCenter();
    center.transformPoint(common->getTopMatrix());
    zeNode* child = lod->select(center.length2());
    return child != nullptr ? mapped(common->dispatch(child)) : ZE_TRAVERSAL_CONTINUE;
}

ZE_TRAVERSAL_RETURN zeCommonTraverseBillboard(zeTraversal* traversal, Core::zeObject* node)
{
    auto* common = static_cast<zeCommonTraversal*>(traversal);
    auto* billboard = static_cast<zeBillboard*>(node);
    zeAttrStackManager* stacks = common->getAttrStackManager();
    const std::int32_t handle = stacks->getAttrHandle(Attrs::zeModelViewMatrixAttr::getClassMeta());
    // Taken before the push below, while the top of the stack is still the parent's matrix.
    const Math::zeMatrix44f parentWorld = parentWorldMatrix(common, handle);
    Math::zeMatrix44f world;
    billboard->computeTransform(&world, &parentWorld, common->getInverseViewMatrix());
    Attrs::zeModelViewMatrixAttr* attribute = common->_matrixPool->allocateScaled();
    // The billboard's matrix is in world space; world × view makes it a model-view matrix like the
    // others on the stack.
    attribute->getMatrix().multiply(world, *common->getViewMatrix());
    billboard->setCachedAttr(attribute);
    stacks->fastPushAttr(attribute, handle);
    const ZE_TRAVERSAL_RETURN result = zeTraverseGroup(traversal, node);
    stacks->fastPopAttr(handle);
    return result;
}

ZE_TRAVERSAL_RETURN zeCommonTraverseTimeSwitch(zeTraversal* traversal, Core::zeObject* node)
{
    auto* timeSwitch = static_cast<zeTimeSwitch*>(node);
    // Held while it is visited: what it draws may change the switch.
    const zeSmartPointer<zeNode> child = timeSwitch->getNode(toSeconds(traversal->getTimeAsLong()));
    // The result is not mapped, so a child's PRUNE reaches the caller; a switch above would then
    // skip its remaining children.
    return child != nullptr ? traversal->dispatch(child.get()) : ZE_TRAVERSAL_CONTINUE;
}

ZE_TRAVERSAL_RETURN zeCommonTraverseTimeTransform(zeTraversal* traversal, Core::zeObject* node)
{
    auto* common = static_cast<zeCommonTraversal*>(traversal);
    const auto* timeTransform = static_cast<const zeTimeTransform*>(node);
    zeAttrStackManager* stacks = common->getAttrStackManager();
    // The input is the time on top of the stack, so nested time transforms compose: the inner one
    // transforms the outer one's result.
    const std::int64_t time = timeTransform->getTransformedTime(common->getTimeAsLong());
    Attrs::zeTimeAttr* attribute = common->_timePool->allocateScaled();
    attribute->setTime(time);
    const std::int32_t handle = stacks->getAttrHandle(attribute);
    // The time stack serves handlers that ask the traversal for the time, while the attribute
    // carries the same time in the render state; both must cover the same sub-graph.
    common->pushTime(time);
    stacks->fastPushAttr(attribute, handle);
    const ZE_TRAVERSAL_RETURN result = zeTraverseGroup(traversal, node);
    stacks->fastPopAttr(handle);
    common->popTime();
    return result;
}

} // namespace Qel::Sg
