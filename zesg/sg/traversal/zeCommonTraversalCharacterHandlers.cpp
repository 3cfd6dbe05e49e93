/*
 * Draws character sub-graphs under matrices picked from the traversal's current bone or blend
 * palette, and handles joints and replaceable segments. The two select handlers test the node's
 * indices against the palette, push one pooled attribute, traverse the node and pop again, so
 * siblings find the stacks as they were. A joint instead receives the top model-view matrix and
 * the frame's time. Segments work on the override stacks and push no attribute themselves.
 */
#include <zesg/sg/traversal/zeCommonTraversalCharacterHandlers.h>

#include <zesg/platform/core/zeReportWarning.h>
#include <zesg/platform/attrs/zeModelViewMatrixAttr.h>
#include <zesg/sg/character/zeBlendMatrixSelect.h>
#include <zesg/sg/character/zeJoint.h>
#include <zesg/sg/character/zeModelViewMatrixBoneSelect.h>
#include <zesg/sg/character/zeSegment.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>
#include <zesg/sg/traversal/zeCommonTraversalHandlers.h>

namespace Qel::Sg {

namespace {

ZE_TRAVERSAL_RETURN stopOrContinue(ZE_TRAVERSAL_RETURN result)
{
    return result == ZE_TRAVERSAL_STOP ? ZE_TRAVERSAL_STOP : ZE_TRAVERSAL_CONTINUE;
}

// Tests the upper bound alone; the caller has to reject negative indices first. With 20 bones,
// index 19 passes and 20 fails; an unknown length of -1 fails for index 0 too.
bool fitsBonePalette(zeCommonTraversal* common, zeModelViewMatrixBoneSelect* select)
{
    if (select->_matrixIndex < common->getCurrentBoneMatrixPaletteLength())
        return true;
    if (!select->_reportedUnfit)
        Core::zeReportWarning("bone select \"%s\" names bone %d, beyond the %d bones drawing it: not drawn",
                              select->getName(), select->_matrixIndex, common->getCurrentBoneMatrixPaletteLength());
    // Nothing here clears the flag, so a node that fits again and later fails stays silent.
    select->_reportedUnfit = true;
    return false;
}

bool fitsBlendPalette(zeCommonTraversal* common, zeBlendMatrixSelect* select)
{
    // A missing palette is folded into length -1, so it takes the same rejection as an unknown
    // length, and the warning then shows -1.
    const std::int32_t length =
        common->getCurrentBlendMatrixPalette() != nullptr ? common->getCurrentBlendMatrixPaletteLength() : -1;
    if (length >= 0 && select->fitsPalette(length))
        return true;
    if (!select->_reportedUnfit)
        Core::zeReportWarning("blend select \"%s\": %d blend matrices do not fit the blend palette of %d matrices "
                              "drawing it: not drawn",
                              select->getName(), select->getBlendMatrixIndexCount(), length);
    select->_reportedUnfit = true;
    return false;
}

} // namespace

ZE_TRAVERSAL_RETURN zeCommonTraverseModelViewMatrixBoneSelect(zeTraversal* traversal, Core::zeObject* node)
{
    auto* common = static_cast<zeCommonTraversal*>(traversal);
    auto* select = static_cast<zeModelViewMatrixBoneSelect*>(node);
    const Math::zeMatrix44f* palette = common->getCurrentBoneMatrixPalette();
    // The order matters: an index of -1 would pass the bound test in fitsBonePalette. A missing
    // palette or negative index returns without a warning.
    if (palette == nullptr || select->_matrixIndex < 0 || !fitsBonePalette(common, select))
        return ZE_TRAVERSAL_CONTINUE;
    zeAttrStackManager* stacks = common->getAttrStackManager();
    Attrs::zeModelViewMatrixAttr* bone = common->_matrixPool->allocateScaled();
    // The index is at least 0 and below the length here, so entry 0 exists as well. The current
    // top matrix takes no part in the product: the pushed attribute replaces it for the children.
    bone->getMatrix().multiply(palette[select->_matrixIndex], palette[0]);
    const std::int32_t handle = stacks->getAttrHandle(Attrs::zeModelViewMatrixAttr::getClassMeta());
    stacks->fastPushAttr(bone, handle);
    const ZE_TRAVERSAL_RETURN result = zeTraverseGroup(traversal, node);
    stacks->fastPopAttr(handle);
    return stopOrContinue(result);
}

ZE_TRAVERSAL_RETURN zeCommonTraverseBlendMatrixSelect(zeTraversal* traversal, Core::zeObject* node)
{
    auto* common = static_cast<zeCommonTraversal*>(traversal);
    auto* select = static_cast<zeBlendMatrixSelect*>(node);
    if (!fitsBlendPalette(common, select))
        return ZE_TRAVERSAL_CONTINUE;
    const Math::zeMatrix44f* palette = common->getCurrentBlendMatrixPalette();
    const std::int32_t count = select->getBlendMatrixIndexCount();
    Attrs::zeBlendMatricesAttr* matrices = common->_blendMatricesAttrPool->allocateScaled();
    // Leaving before the push keeps the stacks balanced.
    if (!matrices->configure(count))
        return ZE_TRAVERSAL_CONTINUE;
    // Copies: geometry the sorter keeps for later draws with the matrices of this moment.
    for (std::int32_t k = 0; k < count; ++k)
        matrices->getMatrices()[k] = palette[select->getBlendMatrixIndex(k)];
    zeAttrStackManager* stacks = common->getAttrStackManager();
    stacks->pushAttr(matrices);
    const ZE_TRAVERSAL_RETURN result = zeCommonTraverseAttributeSet(traversal, node);
    stacks->fastPopAttr(stacks->getAttrHandle(matrices));
    return stopOrContinue(result);
}

ZE_TRAVERSAL_RETURN zeCommonTraverseJoint(zeTraversal* traversal, Core::zeObject* node)
{
    auto* common = static_cast<zeCommonTraversal*>(traversal);
    // An empty stack gives null here, hence the identity below.
    const auto* top = static_cast<const Attrs::zeMatrixAttr*>(
        common->getAttrStackManager()->getTop(Attrs::zeModelViewMatrixAttr::getClassMeta()));
    const Math::zeMatrix44f& parent = top != nullptr ? top->getMatrix() : Math::zeMatrix44f::kIdentity;
    static_cast<zeJoint*>(node)->traverseJoint(common, parent, common->getTimeAsLong());
    return ZE_TRAVERSAL_CONTINUE;
}

ZE_TRAVERSAL_RETURN zeCommonTraverseSegment(zeTraversal* traversal, Core::zeObject* node)
{
    auto* common = static_cast<zeCommonTraversal*>(traversal);
    const char* name = static_cast<zeSegment*>(node)->getName();
    zeNode* replacement = common->getSegmentOverride(name);
    if (replacement == nullptr)
        return zeTraverseGroup(traversal, node);
    // Keeps the replacement alive while it is drawn, even if its override entry is removed
    // meanwhile.
    const zeSmartPointer<zeNode> held = replacement;
    // Must be paired with the pop after dispatch; otherwise the null entry would keep hiding the
    // real override from later segments of that name.
    common->pushSegmentOverride(name, nullptr);
    const ZE_TRAVERSAL_RETURN result = common->dispatch(replacement);
    common->popSegmentOverride(name);
    return result;
}

} // namespace Qel::Sg
