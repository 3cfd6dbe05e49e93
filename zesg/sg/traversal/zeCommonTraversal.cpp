/*
 * Holds the state that a walk over the scene graph builds up: attribute, time, palette and
 * segment-override stacks, along with the view and projection matrices. Class registration fills a
 * table that gives node classes their handler functions. setVisualContext() or setup() supplies
 * the managers with which the attribute stack is set up. begin() then pushes the view matrix and
 * the time, and end() pops them. Pending attributes pass from the attribute stack to the sorter,
 * which yields the output, and reset() clears the stack, sorter and pools for the next use.
 */
#include <zesg/sg/traversal/zeCommonTraversal.h>

#include <zesg/platform/attrs/zeClearAttr.h>
#include <zesg/platform/attrs/zeGenericAttrDefaultManager.h>
#include <zesg/platform/attrs/zeTextureBindAttr.h>
#include <zesg/platform/attrs/zeTextureMatrixAttr.h>
#include <zesg/platform/attrs/zeVertexBlendMatrixAttr.h>
#include <zesg/platform/attrs/zeVertexBlendMatrixListAttr.h>
#include <zesg/platform/attrs/zeVertexBlendStateAttr.h>
#include <zesg/platform/attrs/zeVertexPipelineModeAttr.h>
#include <zesg/platform/attrs/zeVisualContextAttrDefaultManager.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeTimer.h>
#include <zesg/platform/gfx/zeGenericCapabilityManager.h>
#include <zesg/platform/gfx/zeVisualContextCapabilityManager.h>
#include <zesg/sg/compile/zeCompiledGraph.h>
#include <zesg/sg/compile/zeStaticGraph.h>
#include <zesg/sg/nodes/zeAttrSet.h>
#include <zesg/sg/nodes/zeBillboard.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/nodes/zeLightSet.h>
#include <zesg/sg/nodes/zeLightStateSet.h>
#include <zesg/sg/nodes/zeLod.h>
#include <zesg/sg/nodes/zeOverrideAttrSet.h>
#include <zesg/sg/nodes/zeStoreTransform.h>
#include <zesg/sg/nodes/zeSwitch.h>
#include <zesg/sg/nodes/zeTimeSwitch.h>
#include <zesg/sg/nodes/zeTimeTransform.h>
#include <zesg/sg/nodes/zeTransform.h>
#include <zesg/sg/nodes/zeTransformRecorder.h>
#include <zesg/sg/shader/effects/zePlanarShadowShader.h>
#include <zesg/sg/shader/zeShader.h>
#include <zesg/sg/shader/zeShader2.h>
#include <zesg/sg/traversal/zeCommonTraversalGraphHandlers.h>
#include <zesg/sg/traversal/zeCommonTraversalHandlers.h>
#include <zesg/sg/traversal/zeCommonTraversalLightHandlers.h>
#include <zesg/sg/traversal/zeCommonTraversalSelectionHandlers.h>
#include <zesg/sg/traversal/zeCommonTraversalShaderHandlers.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeCommonTraversal, zeAttrStackManager, zeTransformStack, Gfx::zeVisualContext,
                 Gfx::zeCapabilityManager, Attrs::zeAttrDefaultManager, Attrs::zeNonRefCountedAttrList, zeSorter,
                 zeModelViewMatrixAttrPool, zeTimeAttrPool, zeVertexBlendMatrixAttrPool, zeTextureMatrixAttrPool,
                 zeVertexBlendMatrixListAttrPool, zeMatrixObjectPool, zeProjectionMatrixAttrPool,
                 Attrs::zeMatrixOptStateAttr, Attrs::zeNormalizeNormalsStateAttr, Utils::zeLongStack,
                 Utils::zeNonRefCountedMatrixObjectList, Core::zePointerList, Core::zeIntList, Core::zeStringObjList,
                 zeNodeListList, zeBlendMatricesAttrPool, Attrs::zeTimeAttr)
ZE_DEFINE_FIELDS(zeCommonTraversal)

namespace {

// The handler rows, most derived classes first: a node class takes the handler of the first row
// whose class it is or derives from, and keeps the rule of zeTraversal when it matches none.
const zeTraversalRule kHandlerRows[] = {
    {&zeLod::getClassTypeLazy, &zeCommonTraverseLod},
    {&zeLightStateSet::getClassTypeLazy, &zeCommonTraverseLightStateSet},
    {&zeLightSet::getClassTypeLazy, &zeCommonTraverseLightSet},
    {&zeGeometry::getClassTypeLazy, &zeCommonTraverseGeometry},
    {&zeStaticGraph::getClassTypeLazy, &zeCommonTraverseStaticGraph},
    {&zePlanarShadowShader::getClassTypeLazy, &zeCommonTraversePlanarShadowShader},
    {&zeOverrideAttrSet::getClassTypeLazy, &zeCommonTraverseOverrideAttributeSet},
    {&zeAttrSet::getClassTypeLazy, &zeCommonTraverseAttributeSet},
    {&zeTransform::getClassTypeLazy, &zeCommonTraverseTransform},
    {&zeBillboard::getClassTypeLazy, &zeCommonTraverseBillboard},
    {&zeSwitch::getClassTypeLazy, &zeCommonTraverseSwitch},
    {&zeTransformRecorder::getClassTypeLazy, &zeCommonTraverseTransformRecorder},
    {&zeStoreTransform::getClassTypeLazy, &zeCommonTraverseTransformRecorder},
    {&zeTimeTransform::getClassTypeLazy, &zeCommonTraverseTimeTransform},
    {&zeTimeSwitch::getClassTypeLazy, &zeCommonTraverseTimeSwitch},
    {&zeCompiledGraph::getClassTypeLazy, &zeCommonTraverseCompiledGraph},
    {&zeShader::getClassTypeLazy, &zeCommonTraverseShader},
    {&zeShader2::getClassTypeLazy, &zeCommonTraverseShader2},
};

// Registered first, so that they are the first attribute classes and take the first handles of
// every attribute-stack manager.
constexpr Core::zeArkRegisterFunction kLeadingAttributeClasses[] = {
    &Attrs::zeAttr::arkRegister,
    &Attrs::zeTextureBindAttr::arkRegister,
    &Attrs::zeModelViewMatrixAttr::arkRegister,
    &Attrs::zeVertexBlendMatrixAttr::arkRegister,
    &Attrs::zeTextureMatrixAttr::arkRegister,
    &Attrs::zeVertexBlendStateAttr::arkRegister,
    &Attrs::zeVertexBlendMatrixListAttr::arkRegister,
    &Attrs::zeVertexPipelineModeAttr::arkRegister,
};

// Pi divided by 180, so 90 degrees become about 1.5708 radians.
constexpr float kRadiansPerDegree = 0.017453292f;

} // namespace

// ---- class table ----------------------------------------------------------------------------

void zeCommonTraversal::arkRegisterUser()
{
    for (Core::zeArkRegisterFunction registerClass : kLeadingAttributeClasses)
        registerClass();
    // The table is installed with registerClass() as its callback, and userUnregister() must
    // release it with the same pair.
    installClassTable(travProcs, &registerClass);
    _Meta->registerClassDestructor(&userUnregister);
}

void zeCommonTraversal::userUnregister()
{
    releaseClassTable(travProcs, &registerClass);
}

// Fits the table's callback, which receives only a node class, by supplying travProcs as the
// table.
void zeCommonTraversal::registerClass(Core::zeMetaObject* nodeClass)
{
    _registerClass(travProcs, nodeClass);
}

void zeCommonTraversal::_registerClass(zeTraversalFunctionList* table, Core::zeMetaObject* nodeClass)
{
    // The base rules go in first so that a matching row below can replace them; in the other order
    // the base handler would win.
    zeTraversal::_registerClass(table, nodeClass);
    _applyRules(table, nodeClass, kHandlerRows);
}

void zeCommonTraversal::_setTraversalFunctions(zeTraversalFunctionList* table)
{
    // The new table gains its reference before the old one loses its own. If both are the same
    // table, the count therefore cannot fall to zero in between. Null is accepted on either side.
    if (table != nullptr)
        table->incrementRefCount();
    if (travProcs != nullptr)
        travProcs->decrementRefCount();
    travProcs = table;
}

void zeCommonTraversal::userInstantiate(bool fromFileOrCopy)
{
    zeTraversal::userInstantiate(fromFileOrCopy);
    // A loaded or copied object returns here, so the two defaults below apply only to a newly made
    // one and do not overwrite settings it brings along.
    if (fromFileOrCopy)
        return;
    _matrixOptimization->setEnable(false);
    _normalizeNormalsEnable->setEnable(true);
}

// ---- binding ----------------------------------------------------------------------------------

void zeCommonTraversal::setVisualContext(Gfx::zeVisualContext* context)
{
    // A null context replaces both managers with generic ones. A real context only fills in
    // managers that are missing; when both exist, nothing but _vc changes and the attribute stack
    // is not set up again. Managers from setup() or from an earlier null binding therefore stay in
    // use.
    _vc = context;
    if (context == nullptr)
        makeGenericManagers();
    else if (_defaultManager != nullptr && _capabilityManager != nullptr)
        return;
    else
        makeMissingManagers(context);
    // Reached only when a manager was created above, since the stack has to be given the new one.
    _attrStack->setup(Attrs::zeAttr::getClassMetaSafe(), _defaultManager, _capabilityManager);
}

// Replaces both managers even if they are already set, unlike makeMissingManagers().
void zeCommonTraversal::makeGenericManagers()
{
    _defaultManager.adopt(Attrs::zeGenericAttrDefaultManager::_instantiateFromPool(getMemoryPool()));
    _capabilityManager.adopt(Gfx::zeGenericCapabilityManager::_instantiateFromPool(getMemoryPool()));
}

// Tests each manager separately, so one that was set through setup() is kept while the other is
// created for the context.
void zeCommonTraversal::makeMissingManagers(Gfx::zeVisualContext* context)
{
    if (_defaultManager == nullptr)
    {
        // Held by its concrete type first, because the context is set on that type before the
        // manager is stored in the general member.
        zeSmartPointer<Attrs::zeVisualContextAttrDefaultManager> defaults;
        defaults.adopt(Attrs::zeVisualContextAttrDefaultManager::_instantiateFromPool(getMemoryPool()));
        defaults->setVisualContext(context);
        _defaultManager = defaults.get();
    }
    if (_capabilityManager == nullptr)
    {
        zeSmartPointer<Gfx::zeVisualContextCapabilityManager> capabilities;
        capabilities.adopt(Gfx::zeVisualContextCapabilityManager::_instantiateFromPool(getMemoryPool()));
        capabilities->setVisualContext(context);
        _capabilityManager = capabilities.get();
    }
}

// Replaces both managers at once and sets up the stack with them. A later setVisualContext() with
// a real context keeps those that are not null.
void zeCommonTraversal::setup(Attrs::zeAttrDefaultManager* defaults, Gfx::zeCapabilityManager* capabilities)
{
    _defaultManager = defaults;
    _capabilityManager = capabilities;
    _attrStack->setup(Attrs::zeAttr::getClassMetaSafe(), defaults, capabilities);
}

// ---- frame ------------------------------------------------------------------------------------

void zeCommonTraversal::begin(zeNode*)
{
    // Without a context the default clear and projection attributes are left as they are.
    if (_vc != nullptr)
    {
        _attrStack->getDefaultAttr(Attrs::zeClearAttr::getClassMetaSafe())->setVisualContext(_vc);
        _attrStack->getDefaultAttr(Attrs::zeProjectionMatrixAttr::getClassMetaSafe())->setVisualContext(_vc);
    }
    // The view matrix forms the bottom of the model-view stack for this walk, so setViewMatrix()
    // has to be called before begin() to affect it.
    pushMatrix(&_viewMat);
    if (_userTimeState)
        pushTime(_timeLong);
    // The default time attribute gets the time now in force, so this follows the optional
    // pushTime().
    _defaultTimeAttr->setTime(getTimeAsLong());
    _attrStack->pushAttr(_defaultTimeAttr.get());
}

// Takes back what begin() pushed. _userTimeState must not change between the two calls, or the
// time stack would be pushed without a pop or popped without a push.
void zeCommonTraversal::end(zeNode*)
{
    popMatrix();
    if (_userTimeState)
        popTime();
    _attrStack->popAttr(_defaultTimeAttr.get());
}

Attrs::zeDisplayListAttr* zeCommonTraversal::getOutput()
{
    return _sorter->getOutput(_attrStack);
}

void zeCommonTraversal::reset()
{
    // If the output was never created, the display list is closed first. That step works with the
    // attribute stack, so it has to come before the stack is reset.
    if (!_sorter->getOutputCreated())
        _sorter->closeDisplayList(_attrStack);
    // Makes the next request for the time take a new sample.
    _timeBuffered = false;
    _attrStack->reset();
    _sorter->reset();
    // Comes after the stack reset because the stack can still hold attributes allocated from these
    // pools.
    resetPools();
    _boneMatrixPaletteList->removeAll();
    _blendMatrixPaletteList->removeAll();
    _blendMatrixPaletteLengths->removeAll();
}

// Gives back everything taken from the pools at once. An attribute returned by pushMatrix() or
// pushProjectionMatrix() must not be used after this.
void zeCommonTraversal::resetPools()
{
    _matrixPool->reset();
    _blendMatrixPool->reset();
    _texMatPool->reset();
    _vertexBlendMatListPool->reset();
    _blendMatricesAttrPool->reset();
    _matrixObjectPool->reset();
    _projectionMatrixPool->reset();
    _timePool->reset();
}

// The list belongs to the traversal and is handed to every flush, so a caller should finish
// reading it before flushing again.
Attrs::zeNonRefCountedAttrList* zeCommonTraversal::flushUpdateAttrs()
{
    _attrStack->flushUpdateAttrs(_flushedAttrs);
    return _flushedAttrs.get();
}

// Moves the flushed attributes to the sorter in list order, so that the state reaches it ahead of
// whatever the caller appends next.
void zeCommonTraversal::emitPendingState()
{
    const Attrs::zeNonRefCountedAttrList* flushed = flushUpdateAttrs();
    for (std::int32_t i = 0; i < flushed->getCount(); ++i)
        _sorter->appendAttr(flushed->get(i));
}

// ---- time -------------------------------------------------------------------------------------

std::int64_t zeCommonTraversal::getTimeAsLong() const
{
    // A pushed time takes precedence. Only when the stack has no top does the time of the frame
    // apply.
    if (const std::int64_t* top = _timeStack->top())
        return *top;
    // Sampling the clock once per frame only fills a cache: the traversal's state is unchanged.
    return const_cast<zeCommonTraversal*>(this)->sampleFrameTime();
}

// Keeps the time constant until reset() or setTimeAsLong() drops the cached value: two requests in
// one frame get the same answer even though the global clock has moved on.
std::int64_t zeCommonTraversal::sampleFrameTime()
{
    if (!_timeBuffered)
    {
        // The stored time counts only while _userTimeState is set; otherwise the global clock is
        // read.
        _timeLongBuf = _userTimeState ? _timeLong : Core::zeTimer::getGlobalTimeAsLong();
        _timeBuffered = true;
    }
    return _timeLongBuf;
}

void zeCommonTraversal::setTimeAsLong(std::int64_t time)
{
    // With a pushed time only the top entry changes, and the frame time underneath stays as it
    // was.
    if (std::int64_t* top = _timeStack->top())
    {
        *top = time;
        return;
    }
    _timeLong = time;
    // Drops the cached sample, which would otherwise hide the new time until the next reset().
    _timeBuffered = false;
}

// ---- matrices ---------------------------------------------------------------------------------

Attrs::zeModelViewMatrixAttr* zeCommonTraversal::pushMatrix(const Math::zeMatrix44f* m)
{
    // The attribute comes from a pool and is not freed by popping; it becomes reusable when
    // resetPools() runs. The matrix pointer is dereferenced, so it must not be null.
    Attrs::zeModelViewMatrixAttr* attribute = _matrixPool->allocateScaled();
    attribute->setMatrix(*m);
    _attrStack->pushAttr(attribute);
    return attribute;
}

// Pops by class, for callers that did not keep the attribute returned by pushMatrix().
void zeCommonTraversal::popMatrix()
{
    _attrStack->popAttr(Attrs::zeModelViewMatrixAttr::getClassMeta());
}

void zeCommonTraversal::popMatrix(const Attrs::zeModelViewMatrixAttr* attribute)
{
    _attrStack->popAttr(attribute);
}

Attrs::zeProjectionMatrixAttr* zeCommonTraversal::pushProjectionMatrix(const Math::zeMatrix44f* m)
{
    // Works like pushMatrix(), but with its own pool and on the projection stack, so the two kinds
    // can be pushed and popped independently.
    Attrs::zeProjectionMatrixAttr* attribute = _projectionMatrixPool->allocateScaled();
    attribute->setMatrix(*m);
    _attrStack->pushAttr(attribute);
    return attribute;
}

void zeCommonTraversal::popProjectionMatrix()
{
    _attrStack->popAttr(Attrs::zeProjectionMatrixAttr::getClassMeta());
}

const Math::zeMatrix44f* zeCommonTraversal::getTopTextureMatrix(std::int32_t unit) const
{
    const Core::zeMetaObject* textureMatrix = Attrs::zeTextureMatrixAttr::getClassMeta();
    // Checks for a stack on this unit before asking for its top. The result is null both when
    // there is no such stack and when it has no top.
    if (!hasStack(textureMatrix, unit))
        return nullptr;
    const Attrs::zeAttr* top = _attrStack->getTop(textureMatrix, unit);
    // The pointer leads into the attribute on the stack, so it should not outlive that attribute's
    // use.
    return top != nullptr ? &static_cast<const Attrs::zeMatrixAttr*>(top)->getMatrix() : nullptr;
}

bool zeCommonTraversal::hasStack(const Core::zeMetaObject* attrClass, std::int32_t unit) const
{
    // A negative handle means that the manager has no stack for this class and unit.
    return _attrStack->getAttrHandle(attrClass, unit) >= 0;
}

void zeCommonTraversal::setViewMatrix(const Math::zeMatrix44f* m)
{
    _viewMat = *m;
    // A matrix that cannot be inverted gives the identity as inverse, so no result from an earlier
    // view matrix remains.
    if (!_viewMatInv.invert(*m))
        _viewMatInv.makeIdentity();
}

void zeCommonTraversal::setFrustum(float left, float right, float bottom, float top, float zNear, float zFar)
{
    // Only stores the projection; nothing is pushed on the attribute stack here.
    _projMat.makePerspectiveProjection(left, right, bottom, top, zNear, zFar);
}

// Takes both angles in degrees and converts them, as the matrix function used here expects
// radians.
void zeCommonTraversal::setPerspective(float fovX, float fovY, float aspect, float zNear, float zFar)
{
    _projMat.makePerspectiveProjectionRadians(fovX * kRadiansPerDegree, fovY * kRadiansPerDegree, aspect, zNear, zFar);
}

// ---- palettes ---------------------------------------------------------------------------------

void zeCommonTraversal::pushBlendMatrixPalette(Math::zeMatrix44f* palette, std::int32_t length)
{
    _blendMatrixPaletteList->append(palette);
    _blendMatrixPaletteLengths->append(length);
}

void zeCommonTraversal::popBlendMatrixPalette()
{
    // Each call must match an earlier push, as the counts are lowered without a test for empty
    // lists.
    _blendMatrixPaletteList->setCount(_blendMatrixPaletteList->getCount() - 1);
    _blendMatrixPaletteLengths->setCount(_blendMatrixPaletteLengths->getCount() - 1);
}

std::int32_t zeCommonTraversal::getCurrentBlendMatrixPaletteLength() const
{
    const std::int32_t count = _blendMatrixPaletteLengths->getCount();
    // -1 means that no palette is pushed, which keeps that case apart from a palette of length 0.
    return count > 0 ? _blendMatrixPaletteLengths->get(count - 1) : -1;
}

// ---- segment overrides ------------------------------------------------------------------------

std::int32_t zeCommonTraversal::findSegment(const char* name) const
{
    // The names are kept lower-cased in byte order, so a case-blind comparison orders them too.
    std::int32_t low = 0;
    // The search keeps the range from low up to but not including high, so an empty list skips the
    // loop and gives insertion point 0.
    std::int32_t high = _segmentOverrideNames->getCount();
    while (low < high)
    {
        const std::int32_t middle = low + (high - low) / 2;
        // Negative when the stored name sorts before the wanted one, in which case the search goes
        // on in the upper half.
        const int side = _segmentOverrideNames->get(middle)->compareI(name);
        if (side == 0)
            return middle;
        if (side < 0)
            low = middle + 1;
        else
            high = middle;
    }
    // A miss returns the insertion point in a form that is always negative: place 0 becomes -1 and
    // place 2 becomes -3. Without the extra 1, place 0 would look like a hit on the first name.
    return -low - 1;
}

// Reduces every miss to -1 for callers that do not insert, so none of them can take an encoded
// insertion point for an index. A null or empty name counts as a miss.
std::int32_t zeCommonTraversal::lookupSegment(const char* name) const
{
    if (name == nullptr || name[0] == '\0')
        return -1;
    const std::int32_t index = findSegment(name);
    return index >= 0 ? index : -1;
}

void zeCommonTraversal::pushSegmentOverride(const char* name, zeNode* node)
{
    if (name == nullptr || name[0] == '\0')
        return;
    std::int32_t index = findSegment(name);
    if (index < 0)
    {
        // Undoes the encoding of findSegment(): -3 gives place 2, where the new name keeps the
        // list sorted.
        index = -index - 1;
        zeSmartPointer<Core::zeStringObj> lowered;
        lowered.adopt(Core::zeStringObj::_instantiateFromPool(getMemoryPool()));
        lowered->set(name);
        // Names are stored in lower case because the binary search relies on one consistent order,
        // whatever case callers use.
        lowered->toLower();
        zeSmartPointer<zeNodeList> overrides;
        overrides.adopt(zeNodeList::_instantiateFromPool(getMemoryPool()));
        // The name and its stack go in at the same index, since the two lists are matched by
        // position alone.
        _segmentOverrideNames->insert(index, lowered.get());
        _segmentOverrideStacks->insert(index, overrides.get());
    }
    _segmentOverrideStacks->get(index)->append(node);
}

zeSmartPointer<zeNode> zeCommonTraversal::popSegmentOverride(const char* name)
{
    const std::int32_t index = lookupSegment(name);
    if (index < 0)
        return nullptr;
    zeNodeList* overrides = _segmentOverrideStacks->get(index);
    // The smart pointer takes hold of the node before the list lets go of it, so the caller
    // receives a live object.
    zeSmartPointer<zeNode> node = overrides->getLast();
    overrides->remove(overrides->getCount() - 1);
    // An emptied stack is removed together with its name. Every listed name thus has at least one
    // override, which getSegmentOverride() relies on when it takes the last one.
    if (overrides->getCount() == 0)
    {
        _segmentOverrideNames->remove(index);
        _segmentOverrideStacks->remove(index);
    }
    return node;
}

// Returns the latest override without removing it, or null if the name has none. The caller gets a
// plain pointer and no reference of its own.
zeNode* zeCommonTraversal::getSegmentOverride(const char* name) const
{
    const std::int32_t index = lookupSegment(name);
    return index >= 0 ? _segmentOverrideStacks->get(index)->getLast() : nullptr;
}

std::int32_t zeCommonTraversal::getSegmentOverrideCount(const char* name) const
{
    const std::int32_t index = lookupSegment(name);
    // An unknown name gives 0, the same as having no overrides.
    return index >= 0 ? _segmentOverrideStacks->get(index)->getCount() : 0;
}

} // namespace Qel::Sg
