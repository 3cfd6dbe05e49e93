/*
 * Records a graph as flat lists of model-view attributes and transform records, and bounds the
 * geometry met on the way. A run goes from begin, which creates record 0, through pushRecord and
 * popRecord around each recorded transform, to end; reset clears the results for another run.
 * Attributes, records and world matrices are appended together, so one index addresses all three,
 * while a separate stack tracks which records are currently open. A static class table sends
 * selected node classes to compile handlers and leaves the others with the common ones.
 */
#include <zesg/sg/compile/zeCompileTraversal.h>

#include <zesg/platform/attrs/zeClearAttr.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/compile/zeCompileTraversalHandlers.h>
#include <zesg/sg/compile/zeCompiledGraph.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/shader/effects/zePlanarShadowShader.h>
#include <zesg/sg/shader/zeShader.h>
#include <zesg/sg/shader/zeShader2.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeCompileTraversal, Attrs::zeModelViewMatrixAttrList, zeCompiledTransformList, Math::zeAABox,
                 zeNonRefCountedTransformList, Math::zeMatrix44fList, Core::zeIntList)
ZE_DEFINE_FIELDS(zeCompileTraversal)

namespace {

// The compile rows, most derived classes first; a class that matches none keeps the rendering
// traversal's handler. Multi-pass shaders cannot be recorded once: compiling stops at them.
const zeTraversalRule kCompileRows[] = {
    {&zePlanarShadowShader::getClassTypeLazy, &zeCompileTraverseShader},
    {&zeShader::getClassTypeLazy, &zeCompileTraverseShader},
    {&zeShader2::getClassTypeLazy, &zeCompileTraverseShader},
    {&zeGeometry::getClassTypeLazy, &zeCompileTraverseGeometry},
    {&zeTransform::getClassTypeLazy, &zeCompileTraverseTransform},
    {&zeCompiledGraph::getClassTypeLazy, &zeCompileTraverseCompiledGraph},
};

} // namespace

// ---- class table ----------------------------------------------------------------------------

void zeCompileTraversal::arkRegisterUser()
{
    installClassTable(travProcs, &registerClass);
    // userUnregister releases the same table and callback that were installed above, so the two
    // calls must stay matched.
    _Meta->registerClassDestructor(&userUnregister);
}

void zeCompileTraversal::userUnregister()
{
    releaseClassTable(travProcs, &registerClass);
}

void zeCompileTraversal::registerClass(Core::zeMetaObject* nodeClass)
{
    zeCommonTraversal::_registerClass(travProcs, nodeClass);
    // Runs after the common registration so that a matching compile row replaces the handler
    // entered there.
    _applyRules(travProcs, nodeClass, kCompileRows);
}

void zeCompileTraversal::_setTraversalFunctions(zeTraversalFunctionList* table)
{
    // The new table is retained before the old one is released, so setting the current table again
    // cannot destroy it.
    if (table != nullptr)
        table->incrementRefCount();
    if (travProcs != nullptr)
        travProcs->decrementRefCount();
    travProcs = table;
}

// ---- frame ------------------------------------------------------------------------------------

void zeCompileTraversal::begin(zeNode*)
{
    if (_vc != nullptr)
        _attrStack->getDefaultAttr(Attrs::zeClearAttr::getClassMetaSafe())->setVisualContext(_vc);
    zeSmartPointer<Attrs::zeModelViewMatrixAttr> root;
    root.adopt(Attrs::zeModelViewMatrixAttr::_instantiateFromPool(getMemoryPool()));
    zeSmartPointer<zeCompiledTransform> record;
    record.adopt(zeCompiledTransform::_instantiateFromPool(getMemoryPool()));
    // A parent of -1 makes pushRecord take the view matrix as the world matrix unchanged.
    record->_parentIdx = -1;
    record->_boneIndex = 0;
    root->setMatrix(_viewMat);
    pushRecord(root.get(), record.get(), _viewMat);
    // Record 0 has taken bone index 0, so the next free one is 1. reset leaves this counter alone
    // because it is set here on every run.
    _currentBoneIndex = 1;
    if (_userTimeState)
        pushTime(_timeLong);
}

void zeCompileTraversal::end(zeNode*)
{
    // The root attribute is popped before the pending state is emitted. The time pop depends on
    // the same flag as the push in begin, so the flag must not change during a run.
    popRecord();
    emitPendingState();
    if (_userTimeState)
        popTime();
}

void zeCompileTraversal::reset()
{
    zeCommonTraversal::reset();
    _mvmList->removeAll();
    _xformInfoList->removeAll();
    _transformList->removeAll();
    _worldMatrices->removeAll();
    _recordStack->removeAll();
    _containsShader = false;
    // Only the reference is dropped, so a box still held elsewhere survives the reset.
    _bound = nullptr;
}

// ---- records ----------------------------------------------------------------------------------

std::int32_t zeCompileTraversal::pushRecord(Attrs::zeModelViewMatrixAttr* attribute, zeCompiledTransform* record,
                                            const Math::zeMatrix44f& local)
{
    // The parent's world matrix is looked up by index, so a parent must be pushed before its
    // children. It already includes all its own ancestors, so one multiplication is enough.
    Math::zeMatrix44f world = local;
    if (record->_parentIdx >= 0)
        world.multiply(local, _worldMatrices->get(record->_parentIdx));
    const std::int32_t index = _mvmList->append(attribute);
    _xformInfoList->append(record);
    _worldMatrices->append(world);
    _recordStack->append(index);
    _attrStack->pushAttr(attribute);
    return index;
}

void zeCompileTraversal::popRecord()
{
    // Only the stack shrinks; the record, attribute and matrix stay in their lists as output.
    // Pushing records 0, 1, popping, then pushing again therefore yields index 2, not 1.
    _recordStack->setCount(_recordStack->getCount() - 1);
    _attrStack->popAttr(Attrs::zeModelViewMatrixAttr::getClassMeta());
}

// The records pushed form a stack beside the model-view stack; a model-view matrix pushed by
// another node (a billboard) stands above the record pushed last.
std::int32_t zeCompileTraversal::getTopRecordIndex() const
{
    const std::int32_t depth = _recordStack->getCount();
    if (depth == 0)
        return -1;
    const std::int32_t record = _recordStack->get(depth - 1);
    const Attrs::zeAttr* top = _attrStack->getTop(Attrs::zeModelViewMatrixAttr::getClassMeta());
    // Comparing attributes shows whether the last record is really on top; if another node has
    // pushed its own matrix above it, the answer is -1.
    return top == _mvmList->get(record) ? record : -1;
}

void zeCompileTraversal::extendBound(const Math::zeVec3f& min, const Math::zeVec3f& max)
{
    zeSmartPointer<Math::zeAABox> box;
    box.adopt(Math::zeAABox::_instantiateFromPool(getMemoryPool()));
    box->set(min, max);
    const std::int32_t record = getTopRecordIndex();
    // Each box is placed before merging, because boxes from different transforms are only
    // comparable in the root's space. With no record on top the box is merged as given.
    if (record >= 0)
        box->transform(_worldMatrices->get(record));
    if (_bound == nullptr)
    {
        _bound = box;
        return;
    }
    _bound->extendBy(*box);
}

} // namespace Qel::Sg
