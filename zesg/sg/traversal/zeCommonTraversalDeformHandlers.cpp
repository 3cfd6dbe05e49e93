/*
 * Brings deformable geometry up to date, then draws it through the common geometry handler.
 * Invisible nodes return before the update, so they keep their earlier shape or resolution. Morphs
 * follow the traversal's time, the multi-resolution mesh its distance from the eye.
 */
#include <zesg/sg/traversal/zeCommonTraversalDeformHandlers.h>

#include <zesg/sg/deform/zeMorphInstance.h>
#include <zesg/sg/deform/zeMorphInstance2.h>
#include <zesg/sg/deform/zeMultiResolutionMeshInstance.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>
#include <zesg/sg/traversal/zeCommonTraversalHandlers.h>

namespace Qel::Sg {

ZE_TRAVERSAL_RETURN zeCommonTraverseMultiResolutionMeshInstance(zeTraversal* traversal, Core::zeObject* node)
{
    auto* mesh = static_cast<zeMultiResolutionMeshInstance*>(node);
    auto* common = static_cast<zeCommonTraversal*>(traversal);
    const Math::zeMatrix44f& modelView = common->getTopMatrix();
    if ((mesh->getFlags() & zeNode::IS_INVISIBLE) != 0)
        return ZE_TRAVERSAL_CONTINUE;
    Math::zeVec3f center = mesh->getEvaluationCenter();
    // The model-view matrix takes the center into eye space, where the eye is the origin, so the
    // length is the distance: a center landing at (3, 0, -4) gives 5.
    const float r = mesh->resolutionAt(center.transformPoint(modelView).length());
    // A negative resolution leaves the previous target in place.
    if (r >= 0)
        mesh->setTargetResolution(r);
    return zeCommonTraverseGeometry(traversal, node);
}

ZE_TRAVERSAL_RETURN zeCommonTraverseMorphInstance(zeTraversal* traversal, Core::zeObject* node)
{
    auto* instance = static_cast<zeMorphInstance*>(node);
    if ((instance->getFlags() & zeNode::IS_INVISIBLE) != 0)
        return ZE_TRAVERSAL_CONTINUE;
    instance->update(traversal->getTimeAsLong());
    return zeCommonTraverseGeometry(traversal, node);
}

ZE_TRAVERSAL_RETURN zeCommonTraverseMorphInstance2(zeTraversal* traversal, Core::zeObject* node)
{
    auto* instance = static_cast<zeMorphInstance2*>(node);
    if ((instance->getFlags() & zeNode::IS_INVISIBLE) != 0)
        return ZE_TRAVERSAL_CONTINUE;
    instance->update(traversal->getTimeAsLong());
    auto* common = static_cast<zeCommonTraversal*>(traversal);
    zeAttrStackManager* stacks = common->getAttrStackManager();
    const Attrs::zeNormalizeNormalsStateAttr* normalize = common->getNormalizeNormalsEnable();
    // A negative handle means there is nothing to push; the same test guards the pop, so the two
    // stay paired.
    const std::int32_t handle = normalize != nullptr ? stacks->getAttrHandle(normalize) : -1;
    if (handle >= 0)
        stacks->fastPushAttr(normalize, handle);
    // Geometry is handed to the sorter with the state of this moment, so the attribute has to be
    // on its stack during this call.
    const ZE_TRAVERSAL_RETURN result = zeCommonTraverseGeometry(traversal, node);
    if (handle >= 0)
        stacks->fastPopAttr(handle);
    return result;
}

} // namespace Qel::Sg
