#include <zesg/sg/compile/zeStaticGraph.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/nodes/zeModelViewTransformRecorder.h>
#include <zesg/sg/nodes/zeStoreTransform.h>
#include <zesg/sg/nodes/zeTextureTransformRecorder.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>

#include <utility>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeStaticGraph, Attrs::zeDisplayListAttr, Attrs::zeAttrList, zeGroup, Core::zeIntList)
ZE_DEFINE_FIELDS(zeStaticGraph)

namespace {

/// What the binding handler binds to: the list and how many recorders of each kind it bound.
struct zeBinding
{
    Attrs::zeDisplayListAttr* list = nullptr;
    std::int32_t modelViewCount = 0;
    std::int32_t textureCount = 0;
};

// Configuring is not re-entered while it binds, but a static graph inside a transform graph
// configures itself in the middle of it: each configure keeps the binding of the one outside.
zeBinding binding;

template <class Recorder>
void bind(Recorder* recorder, Gfx::ZE_GFX_MATRIX_STACK stack, std::int32_t& count)
{
    Math::zeMatrix44f* address = binding.list->getMatrixAddress(stack, count++);
    if (address == nullptr)
        return;
    recorder->setMatrix(address);
    if (binding.list->getReleasesBoundAttrs())
        recorder->_attr = nullptr;
}

ZE_TRAVERSAL_RETURN zeBindRecorder(zeTraversal*, Core::zeObject* node)
{
    if (auto* modelView = zeModelViewTransformRecorder::dynamicCast(node);
        modelView != nullptr && modelView->isOfExactType(zeModelViewTransformRecorder::getClassMeta()))
        bind(modelView, Gfx::ZE_GFX_MATRIX_STACK_MODEL_VIEW, binding.modelViewCount);
    else if (auto* texture = zeTextureTransformRecorder::dynamicCast(node);
             texture != nullptr && texture->isOfExactType(zeTextureTransformRecorder::getClassMeta()))
        bind(texture, Gfx::ZE_GFX_MATRIX_STACK_TEXTURE, binding.textureCount);
    return ZE_TRAVERSAL_CONTINUE;
}

/// Puts `handler` in `table` for the three recorder classes, returning what they had.
struct zeRecorderHandlers
{
    zeTraversalFunction store;
    zeTraversalFunction modelView;
    zeTraversalFunction texture;
};

zeRecorderHandlers swapRecorderHandlers(zeTraversalFunctionList* table, const zeRecorderHandlers& handlers)
{
    Core::zeMetaObject* store = zeStoreTransform::getClassMetaSafe();
    Core::zeMetaObject* modelView = zeModelViewTransformRecorder::getClassMetaSafe();
    Core::zeMetaObject* texture = zeTextureTransformRecorder::getClassMetaSafe();
    const zeRecorderHandlers previous{zeTraversal::_getFunction(table, store), zeTraversal::_getFunction(table, modelView),
                                      zeTraversal::_getFunction(table, texture)};
    zeTraversal::_setFunction(table, store, handlers.store);
    zeTraversal::_setFunction(table, modelView, handlers.modelView);
    zeTraversal::_setFunction(table, texture, handlers.texture);
    return previous;
}

bool isStackOf(const zeAttrStackManager* stacks, std::int32_t handle, const Attrs::zeAttr* attribute)
{
    if (handle < 0 || handle >= stacks->getNumAttrStacks())
        return false;
    const Attrs::zeAttr* defaultAttr = stacks->getStack(handle)->getDefault();
    return defaultAttr != nullptr && defaultAttr->getClassIndex() == attribute->getClassIndex();
}

} // namespace

ZE_TRAVERSAL_RETURN zeStaticGraph::configure(zeCommonTraversal* traversal)
{
    if (_cachedDirtyAttrIdList->getCount() != _dirtyAttrList->getCount())
        cacheDirtyAttrHandles(traversal);
    if (_displayListAttr != nullptr)
    {
        _displayListAttr->setVisualContext(traversal->getVisualContext());
        bindRecorders(traversal);
    }
    _configured = true;
    return ZE_TRAVERSAL_CONTINUE;
}

// An attribute whose class or unit has no stack on this device (a damaged file, another device)
// gets -1 and is not put back.
void zeStaticGraph::cacheDirtyAttrHandles(const zeCommonTraversal* traversal)
{
    const zeAttrStackManager* stacks = traversal->getAttrStackManager();
    _cachedDirtyAttrIdList->removeAll();
    for (std::int32_t i = 0; i < _dirtyAttrList->getCount(); ++i)
    {
        const Attrs::zeAttr* attribute = _dirtyAttrList->get(i);
        const std::int32_t handle = attribute != nullptr ? stacks->getAttrHandle(attribute) : -1;
        _cachedDirtyAttrIdList->append(attribute != nullptr && isStackOf(stacks, handle, attribute) ? handle : -1);
    }
}

// The transform graph is walked with the rendering traversal's own table, whose recorder rows
// bind for the time being: a derived traversal's rows (culling, compiling) would cull recorders
// away or record the transforms above them.
void zeStaticGraph::bindRecorders(zeCommonTraversal* traversal)
{
    if (_transformGraph == nullptr || _busy)
        return;
    const zeBinding outer = std::exchange(binding, zeBinding{_displayListAttr.get(), 0, 0});
    zeTraversalFunctionList* table = zeCommonTraversal::_getTraversalFunctions();
    const zeRecorderHandlers previous = swapRecorderHandlers(table, {&zeBindRecorder, &zeBindRecorder, &zeBindRecorder});
    zeSmartPointer<zeTraversalFunctionList> own = std::move(traversal->_travProcs);
    traversal->setTraversalFunctions(table);
    _busy = true;
    zeTraverseGroup(traversal, _transformGraph.get());
    _busy = false;
    traversal->_travProcs = std::move(own);
    swapRecorderHandlers(table, previous);
    binding = outer;
}

ZE_TRAVERSAL_RETURN zeStaticGraph::traverse(zeCommonTraversal* traversal)
{
    if (_busy)
        return ZE_TRAVERSAL_CONTINUE;
    _busy = true;
    if (_transformGraph != nullptr)
        zeTraverseGroup(traversal, _transformGraph.get());
    emitListOrAttributes(traversal);
    const ZE_TRAVERSAL_RETURN result = zeTraverseGroup(traversal, this);
    _busy = false;
    if (result == ZE_TRAVERSAL_STOP)
        return ZE_TRAVERSAL_STOP;
    restoreDirtyState(traversal);
    return ZE_TRAVERSAL_CONTINUE;
}

void zeStaticGraph::emitListOrAttributes(zeCommonTraversal* traversal)
{
    traversal->emitPendingState();
    zeSorter* sorter = traversal->getSorter();
    if (_displayListAttr != nullptr)
        sorter->appendAttr(_displayListAttr.get());
    else
        for (std::int32_t i = 0; i < getAttrCount(); ++i)
            if (const Attrs::zeAttr* attribute = getAttr(i))
                sorter->appendAttr(attribute);
}

void zeStaticGraph::restoreDirtyState(zeCommonTraversal* traversal)
{
    const zeAttrStackManager* stacks = traversal->getAttrStackManager();
    for (std::int32_t i = 0; i < _cachedDirtyAttrIdList->getCount(); ++i)
    {
        const std::int32_t handle = _cachedDirtyAttrIdList->get(i);
        if (handle >= 0 && handle < stacks->getNumAttrStacks())
            traversal->getSorter()->appendAttr(stacks->getTopOrDefault(handle));
    }
}

} // namespace Qel::Sg
