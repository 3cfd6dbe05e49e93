/*
 * Turns a walk over a compiled graph's children into transform records, a bound and sorter output.
 * Each model-view transform pushes a record and an attribute, walks its children and pops again,
 * so geometry met in between is handed to the sorter with the stacks as they stand there. The
 * handlers cast the traversal without a check and therefore belong only in the table of a
 * zeCompileTraversal. A shader's stop travels up through the transforms, which still pop what they
 * pushed.
 */
#include <zesg/sg/compile/zeCompileTraversalHandlers.h>

#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/attrs/zeGeometryAttr2.h>
#include <zesg/platform/attrs/zeVertexBlendMatrixListAttr.h>
#include <zesg/sg/compile/zeBoundingBoxesMaker.h>
#include <zesg/sg/compile/zeCompileTraversal.h>
#include <zesg/sg/compile/zeCompiledGraph.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/nodes/zeTransform.h>
#include <zesg/sg/traversal/zeCommonTraversalHandlers.h>

namespace Qel::Sg {

namespace {

constexpr float kFar = 1e20f;

// Only a stop is passed upward; whatever else the children return becomes a plain continue.
ZE_TRAVERSAL_RETURN mapped(ZE_TRAVERSAL_RETURN result)
{
    return result == ZE_TRAVERSAL_STOP ? ZE_TRAVERSAL_STOP : ZE_TRAVERSAL_CONTINUE;
}

// A negative parent makes updateMatrices take the record's local matrix as it is, without
// multiplying.
zeSmartPointer<zeCompiledTransform> newRecord(zeCompileTraversal* compile, std::int32_t parent)
{
    zeSmartPointer<zeCompiledTransform> record;
    record.adopt(zeCompiledTransform::_instantiateFromPool(compile->getMemoryPool()));
    record->_parentIdx = parent;
    return record;
}

// Each record needs an attribute of its own, because processMvms finds a record by the attribute's
// address.
zeSmartPointer<Attrs::zeModelViewMatrixAttr> newModelView(zeCompileTraversal* compile)
{
    zeSmartPointer<Attrs::zeModelViewMatrixAttr> attribute;
    attribute.adopt(Attrs::zeModelViewMatrixAttr::_instantiateFromPool(compile->getMemoryPool()));
    return attribute;
}

/// The box of the geometry's attributes that bound themselves; false when none has positions.
bool boundAttributes(const zeGeometry* geometry, Math::zeVec3f& min, Math::zeVec3f& max)
{
    // The box starts inside out, so the first real box replaces both ends: x from 2 to 5 gives min
    // 2 and max 5.
    min = Math::zeVec3f(kFar, kFar, kFar);
    max = Math::zeVec3f(-kFar, -kFar, -kFar);
    for (std::int32_t i = 0; i < geometry->getAttrCount(); ++i)
    {
        Attrs::zeAttr* attribute = geometry->getAttr(i);
        Math::zeVec3f low;
        Math::zeVec3f high;
        if (auto* interleaved = Attrs::zeGeometryAttr::dynamicCast(attribute))
            zeBoundingBoxesMaker::computeBound(interleaved, &low, &high);
        else if (auto* streams = Attrs::zeGeometryAttr2::dynamicCast(attribute))
            zeBoundingBoxesMaker::computeBound(streams, &low, &high);
        else
            continue;
        // An inside-out box means the attribute gave no bound; it is skipped.
        if (low.x > high.x)
            continue;
        min = Math::zeVec3f(std::min(min.x, low.x), std::min(min.y, low.y), std::min(min.z, low.z));
        max = Math::zeVec3f(std::max(max.x, high.x), std::max(max.y, high.y), std::max(max.z, high.z));
    }
    // Still inside out when no attribute contributed, which gives false.
    return min.x <= max.x;
}

// Skinned vertices reach eye space through their bone matrices: they get an identity record of
// their own, and the bone matrices themselves (not a copy of this moment) are recorded, so the
// compiled list follows the bones.
void drawSkinned(zeCompileTraversal* compile, zeGeometry* geometry, const Attrs::zeAttr* bones)
{
    zeAttrStackManager* stacks = compile->getAttrStackManager();
    zeSmartPointer<zeCompiledTransform> record = newRecord(compile, -2);
    // The identity is no bone: it gets -1 and does not advance the traversal's bone counter.
    record->_boneIndex = -1;
    record->_isNode = false;
    zeSmartPointer<Attrs::zeModelViewMatrixAttr> identity = newModelView(compile);
    compile->pushRecord(identity.get(), record.get(), Math::zeMatrix44f::kIdentity);
    stacks->pushAttr(bones);
    // Must run between the pushes and the pops, while the identity and the bones are both current.
    compile->getSorter()->addGeometry(geometry, stacks, nullptr);
    stacks->popAttr(bones);
    compile->popRecord();
}

} // namespace

ZE_TRAVERSAL_RETURN zeCompileTraverseTransform(zeTraversal* traversal, Core::zeObject* node)
{
    auto* compile = static_cast<zeCompileTraversal*>(traversal);
    auto* transform = static_cast<zeTransform*>(node);
    // Transforms of other targets get no record and use up no bone index.
    if (transform->_target != zeTransform::MODEL_VIEW_MATRIX)
        return zeCommonTraverseTransform(traversal, node);
    // Has to come before _m is read below, for the matrix to match the traversal's time.
    transform->update(compile->getTimeAsLong());

    // The parent is whatever record is on top now, so this is read before pushRecord puts the new
    // one there.
    zeSmartPointer<zeCompiledTransform> record = newRecord(compile, compile->getTopRecordIndex());
    record->_source = transform->_transformInput;
    record->_name->set(transform->getName());
    record->_boneIndex = compile->getCurrentBoneIndex();
    compile->incrementCurrentBoneIndex();
    zeSmartPointer<Attrs::zeModelViewMatrixAttr> attribute = newModelView(compile);
    // With a source the matrix is left alone here, since updateMatrices samples it into this
    // attribute every frame.
    if (transform->_transformInput == nullptr)
        attribute->setMatrix(transform->_m);
    compile->getTransformList()->append(transform);
    compile->pushRecord(attribute.get(), record.get(), transform->_m);
    transform->_mvm = attribute.get();

    // The result is kept rather than returned at once, so that the record is popped after a stop
    // too.
    const ZE_TRAVERSAL_RETURN result = zeTraverseGroup(traversal, node);
    compile->popRecord();
    return mapped(result);
}

ZE_TRAVERSAL_RETURN zeCompileTraverseGeometry(zeTraversal* traversal, Core::zeObject* node)
{
    auto* compile = static_cast<zeCompileTraversal*>(traversal);
    auto* geometry = static_cast<zeGeometry*>(node);
    if (!geometry->_trigger)
        return ZE_TRAVERSAL_CONTINUE;
    Math::zeVec3f min;
    Math::zeVec3f max;
    // Done before the visibility test, so invisible geometry still enlarges the bound.
    if (boundAttributes(geometry, min, max))
        compile->extendBound(min, max);
    if ((geometry->getFlags() & zeNode::IS_INVISIBLE) != 0)
        return ZE_TRAVERSAL_CONTINUE;
    zeAttrStackManager* stacks = compile->getAttrStackManager();
    if (const Attrs::zeAttr* bones = stacks->getTop(Attrs::zeVertexBlendMatrixListAttr::getClassMeta()))
        drawSkinned(compile, geometry, bones);
    else
        compile->getSorter()->addGeometry(geometry, stacks, nullptr);
    return ZE_TRAVERSAL_CONTINUE;
}

ZE_TRAVERSAL_RETURN zeCompileTraverseCompiledGraph(zeTraversal* traversal, Core::zeObject* node)
{
    auto* graph = static_cast<zeCompiledGraph*>(node);
    // A graph whose compilation failed has an empty list, so it is not reset and keeps its error.
    if (graph->compiled())
        graph->reset();
    return zeTraverseGroup(traversal, node);
}

ZE_TRAVERSAL_RETURN zeCompileTraverseShader(zeTraversal* traversal, Core::zeObject*)
{
    // runCompile checks this flag before it uses the output, which the stop leaves incomplete.
    static_cast<zeCompileTraversal*>(traversal)->setContainsShader();
    return ZE_TRAVERSAL_STOP;
}

} // namespace Qel::Sg
