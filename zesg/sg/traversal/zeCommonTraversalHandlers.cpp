#include <zesg/sg/traversal/zeCommonTraversalHandlers.h>

#include <zesg/platform/attrs/zeTextureMatrixAttr.h>
#include <zesg/platform/attrs/zeVertexBlendMatrixAttr.h>
#include <zesg/platform/attrs/zeVertexBlendMatrixListAttr.h>
#include <zesg/platform/attrs/zeVertexBlendStateAttr.h>
#include <zesg/platform/attrs/zeVertexPipelineModeAttr.h>
#include <zesg/sg/nodes/zeAttrSet.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/nodes/zeStoreTransform.h>
#include <zesg/sg/nodes/zeTransform.h>
#include <zesg/sg/nodes/zeTransformRecorder.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>

namespace Qel::Sg {

namespace {

using Attrs::zeAttr;
using Attrs::zeMatrixAttr;

// ---- attribute sets -----------------------------------------------------------------------------

// An attribute whose unit the device lacks (or a file made up) has no stack and is skipped, both
// ways: the checked pushes and pops below cost two compares an attribute.
template <bool kOverride>
void pushAttributes(zeAttrStackManager* stacks, const zeAttrSet* set)
{
    for (std::int32_t i = 0; i < set->getAttrCount(); ++i)
        if (const zeAttr* attribute = set->getAttr(i))
        {
            if constexpr (kOverride)
                stacks->pushOverride(attribute);
            else
                stacks->pushAttr(attribute);
        }
}

template <bool kOverride>
void popAttributes(zeAttrStackManager* stacks, const zeAttrSet* set)
{
    for (std::int32_t i = set->getAttrCount() - 1; i >= 0; --i)
        if (const zeAttr* attribute = set->getAttr(i))
        {
            if constexpr (kOverride)
                stacks->popOverride(attribute);
            else
                stacks->popAttr(attribute);
        }
}

template <bool kOverride>
ZE_TRAVERSAL_RETURN traverseAttributeSet(zeTraversal* traversal, Core::zeObject* node)
{
    auto* common = static_cast<zeCommonTraversal*>(traversal);
    const auto* set = static_cast<const zeAttrSet*>(node);
    zeAttrStackManager* stacks = common->getAttrStackManager();
    pushAttributes<kOverride>(stacks, set);
    if (set->_trigger)
        common->emitPendingState();
    const ZE_TRAVERSAL_RETURN result = zeTraverseGroup(traversal, node);
    popAttributes<kOverride>(stacks, set);
    return result;
}

// ---- transforms ---------------------------------------------------------------------------------

/// The stack a transform combines into: a class of matrix attribute and a unit.
struct zeTransformTarget
{
    const Core::zeMetaObject* attrClass;
    std::int32_t unit;
};

// A target outside the enumeration (code may set any number) names unit -1, which has no stack.
zeTransformTarget targetOf(std::int32_t target)
{
    if (target == zeTransform::MODEL_VIEW_MATRIX)
        return {Attrs::zeModelViewMatrixAttr::getClassMeta(), 0};
    if (target >= zeTransform::TEXTURE_MATRIX_0 && target <= zeTransform::TEXTURE_MATRIX_7)
        return {Attrs::zeTextureMatrixAttr::getClassMeta(), target - zeTransform::TEXTURE_MATRIX_0};
    if (target >= zeTransform::VERTEX_BLEND_MATRIX_0 && target <= zeTransform::VERTEX_BLEND_MATRIX_7)
        return {Attrs::zeVertexBlendMatrixAttr::getClassMeta(), target - zeTransform::VERTEX_BLEND_MATRIX_0};
    return {Attrs::zeVertexBlendMatrixAttr::getClassMeta(), -1};
}

// A pooled attribute for the target, with every member the handler relies on set.
zeMatrixAttr* takeMatrixAttr(zeCommonTraversal* common, const zeTransformTarget& target)
{
    if (target.attrClass == Attrs::zeModelViewMatrixAttr::getClassMeta())
        return common->_matrixPool->allocateScaled();
    if (target.attrClass == Attrs::zeTextureMatrixAttr::getClassMeta())
    {
        Attrs::zeTextureMatrixAttr* texture = common->_texMatPool->allocateScaled();
        texture->setCoordinateCount(Attrs::zeTextureMatrixAttr::kAllCoordinates);
        texture->setProjected(false);
        texture->setUnit(static_cast<std::uint16_t>(target.unit));
        return texture;
    }
    Attrs::zeVertexBlendMatrixAttr* blend = common->_blendMatrixPool->allocateScaled();
    blend->setUnit(static_cast<std::uint16_t>(target.unit));
    return blend;
}

/// Pushes the node's matrix combined with the one on top of its target's stack and keeps the
/// pushed attribute in the node; returns the stack's handle.
std::int32_t pushTransform(zeCommonTraversal* common, zeTransform* transform, const zeTransformTarget& target)
{
    zeAttrStackManager* stacks = common->getAttrStackManager();
    const std::int32_t handle = stacks->getAttrHandle(target.attrClass, target.unit);
    zeMatrixAttr* attribute = takeMatrixAttr(common, target);
    if (const zeAttr* parent = stacks->getTop(handle))
        attribute->getMatrix().multiply(transform->_m, static_cast<const zeMatrixAttr*>(parent)->getMatrix());
    else
        attribute->setMatrix(transform->_m);
    stacks->fastPushAttr(attribute, handle);
    transform->_mvm = attribute;
    return handle;
}

// ---- geometry -----------------------------------------------------------------------------------

std::int32_t modelViewHandle(const zeAttrStackManager* stacks)
{
    return stacks->getAttrHandle(Attrs::zeModelViewMatrixAttr::getClassMeta());
}

/// The centre of the geometry's bound in eye space; false without a bound or a model-view matrix.
bool findEyePosition(const zeAttrStackManager* stacks, const zeGeometry* geometry, Math::zeVec3f& eye)
{
    const zeAttr* modelView = stacks->getTop(modelViewHandle(stacks));
    const Math::zeVolume* bound = geometry->getBound();
    if (modelView == nullptr || bound == nullptr)
        return false;
    eye = bound->getCenter();
    eye.transformPoint(static_cast<const zeMatrixAttr*>(modelView)->getMatrix());
    return true;
}

// Drawing may happen after the traversal has moved the bones on: the geometry is packaged with
// copies of the bone matrices of this moment.
Attrs::zeVertexBlendMatrixListAttr* snapshotBones(zeCommonTraversal* common,
                                                  const Attrs::zeVertexBlendMatrixListAttr* bones)
{
    Attrs::zeVertexBlendMatrixListAttr* snapshot = common->_vertexBlendMatListPool->allocateScaled();
    const std::int32_t count = bones->getMatrixCount();
    snapshot->setUnit(0);
    snapshot->setMatrixCount(count);
    snapshot->setSkeletonTransform(bones->getSkeletonTransform(), bones->getSkeletonInverseTransform());
    for (std::int32_t i = 0; i < count; ++i)
    {
        Utils::zeMatrixObject* copy = nullptr;
        if (const Utils::zeMatrixObject* bone = bones->getMatrixPointer(i))
        {
            copy = common->_matrixObjectPool->allocateScaled();
            copy->setMatrix(bone->getMatrix());
        }
        snapshot->setMatrixPointer(i, copy);
    }
    return snapshot;
}

// Skinned vertices reach eye space through their bone matrices, so the model-view matrix is the
// identity.
void drawSkinned(zeCommonTraversal* common, zeGeometry* geometry, const Attrs::zeVertexBlendMatrixListAttr* bones,
                 std::int32_t bonesHandle)
{
    zeAttrStackManager* stacks = common->getAttrStackManager();
    Math::zeVec3f eye;
    const bool hasEye = findEyePosition(stacks, geometry, eye);
    const std::int32_t modelView = modelViewHandle(stacks);
    stacks->fastPushAttr(Attrs::zeModelViewMatrixAttr::getIdentityAttr(), modelView);
    stacks->fastPushAttr(snapshotBones(common, bones), bonesHandle);
    common->getSorter()->addGeometry(geometry, stacks, hasEye ? &eye : nullptr);
    stacks->fastPopAttr(bonesHandle);
    stacks->fastPopAttr(modelView);
}

bool isVertexBlendingOn(const zeAttrStackManager* stacks)
{
    const auto* blendState = static_cast<const Attrs::zeVertexBlendStateAttr*>(
        stacks->getTopOrDefault(Attrs::zeVertexBlendStateAttr::getClassMeta()));
    if (blendState->isEnabled())
        return true;
    const auto* pipeline = static_cast<const Attrs::zeVertexPipelineModeAttr*>(
        stacks->getTopOrDefault(Attrs::zeVertexPipelineModeAttr::getClassMeta()));
    return pipeline->getMode() == Attrs::ZE_ATTR_PIPELINE_PROGRAMMABLE;
}

// Geometry blended by the device itself: under a bone palette its model-view matrix is the
// palette's first matrix.
void drawBlended(zeCommonTraversal* common, zeGeometry* geometry)
{
    zeAttrStackManager* stacks = common->getAttrStackManager();
    Math::zeVec3f eye;
    const bool hasEye = findEyePosition(stacks, geometry, eye);
    const Math::zeMatrix44f* palette = common->getCurrentBoneMatrixPalette();
    const std::int32_t modelView = modelViewHandle(stacks);
    if (palette != nullptr)
    {
        Attrs::zeModelViewMatrixAttr* first = common->_matrixPool->allocateScaled();
        first->setMatrix(palette[0]);
        stacks->fastPushAttr(first, modelView);
    }
    common->getSorter()->addGeometry(geometry, stacks, hasEye ? &eye : nullptr);
    if (palette != nullptr)
        stacks->fastPopAttr(modelView);
}

} // namespace

ZE_TRAVERSAL_RETURN zeCommonTraverseAttributeSet(zeTraversal* traversal, Core::zeObject* node)
{
    return traverseAttributeSet<false>(traversal, node);
}

ZE_TRAVERSAL_RETURN zeCommonTraverseOverrideAttributeSet(zeTraversal* traversal, Core::zeObject* node)
{
    return traverseAttributeSet<true>(traversal, node);
}

ZE_TRAVERSAL_RETURN zeCommonTraverseTransform(zeTraversal* traversal, Core::zeObject* node)
{
    auto* common = static_cast<zeCommonTraversal*>(traversal);
    auto* transform = static_cast<zeTransform*>(node);
    // A plain transform without a source has nothing to update, and the clock is not read for it.
    if (transform->_transformInput != nullptr || !transform->isOfExactType(zeTransform::getClassMeta()))
        transform->update(common->getTimeAsLong());
    const zeTransformTarget target = targetOf(transform->_target);
    // Unit 0 of every attribute class has a stack; other units only those the device has.
    if (target.unit != 0 && !common->hasStack(target.attrClass, target.unit))
    {
        common->getAttrStackManager()->reportMissingStack(target.attrClass, target.unit);
        transform->_mvm = nullptr;
        return zeTraverseGroup(traversal, node);
    }

    const std::int32_t handle = pushTransform(common, transform, target);
    const ZE_TRAVERSAL_RETURN result = zeTraverseGroup(traversal, node);
    common->getAttrStackManager()->fastPopAttr(handle);
    return result;
}

ZE_TRAVERSAL_RETURN zeCommonTraverseGeometry(zeTraversal* traversal, Core::zeObject* node)
{
    auto* geometry = static_cast<zeGeometry*>(node);
    if (!geometry->_trigger || (geometry->getFlags() & zeNode::IS_INVISIBLE) != 0)
        return ZE_TRAVERSAL_CONTINUE;
    auto* common = static_cast<zeCommonTraversal*>(traversal);
    zeAttrStackManager* stacks = common->getAttrStackManager();
    const std::int32_t bonesHandle = stacks->getAttrHandle(Attrs::zeVertexBlendMatrixListAttr::getClassMeta());
    if (const zeAttr* bones = stacks->getTop(bonesHandle))
        drawSkinned(common, geometry, static_cast<const Attrs::zeVertexBlendMatrixListAttr*>(bones), bonesHandle);
    else if (isVertexBlendingOn(stacks))
        drawBlended(common, geometry);
    else
        common->getSorter()->addGeometry(geometry, stacks, nullptr);
    return ZE_TRAVERSAL_CONTINUE;
}

// The row of either class may hold this handler (or a subclass's row inherit it), so the node's
// own class decides which recorder it is.
ZE_TRAVERSAL_RETURN zeCommonTraverseTransformRecorder(zeTraversal* traversal, Core::zeObject* node)
{
    auto* common = static_cast<zeCommonTraversal*>(traversal);
    if (auto* recorder = zeTransformRecorder::dynamicCast(node))
        recorder->traverse(common);
    else if (auto* store = zeStoreTransform::dynamicCast(node))
        store->traverse(common);
    return zeTraverseGroup(traversal, node);
}

} // namespace Qel::Sg
