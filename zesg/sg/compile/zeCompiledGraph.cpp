/*
 * Flattens the output of a compile traversal into one attribute list, then patches that list in
 * place every frame. Compiling settles the default entries before processMvms notes matrix
 * positions, because removing entries afterwards would shift them. Several lists run in parallel:
 * _mvmList with _xformInfoList by record, _srcMvmAttrIdx with _destMvmAttrPtr by use, and
 * _destRestoreAttrPtr with _restoreAttrs by restored entry. Each pair must be filled and emptied
 * together. An empty compiled list means nothing is compiled, while _lastCompileResult tells a
 * failure from a graph not yet tried.
 */
#include <zesg/sg/compile/zeCompiledGraph.h>

#include <zesg/platform/attrs/zeClearAttr.h>
#include <zesg/platform/attrs/zeLightStateAttr.h>
#include <zesg/platform/attrs/zeMatrixAttr.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeRegistry.h>
#include <zesg/platform/math/zeAABox.h>
#include <zesg/platform/utils/zeGetRegistryValue.h>
#include <zesg/sg/compile/zeCompileTraversal.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeCompiledGraph, Attrs::zeAttrList, Core::zeIntList, Attrs::zeNonRefCountedAttrList,
                 Attrs::zeModelViewMatrixAttrList, zeCompiledTransformList)
ZE_DEFINE_FIELDS(zeCompiledGraph)

namespace {

// Light states are the exception among defaults: each gets its own copy, and restorePriorState
// leaves them alone.
bool isLightState(const Attrs::zeAttr* attribute)
{
    return attribute->isOfExactType(Attrs::zeLightStateAttr::getClassMeta());
}

/// The default attributes of a traversal's stacks, sorted for lookups.
class zeDefaultSet
{
public:
    explicit zeDefaultSet(const Attrs::zeAttrList* defaults)
    {
        for (std::int32_t i = 0; i < defaults->getCount(); ++i)
            _attributes.push_back(defaults->get(i));
        // Sorted by address, the order binary_search relies on. Membership is therefore identity:
        // an equal attribute that is another object is no default.
        std::sort(_attributes.begin(), _attributes.end());
    }
    bool contains(const Attrs::zeAttr* attribute) const
    {
        return std::binary_search(_attributes.begin(), _attributes.end(), attribute);
    }

private:
    std::vector<const Attrs::zeAttr*> _attributes;
};

/// Removes the entries of `list` that `drop` selects, keeping the order of the others.
template <class Drop>
void removeEntries(Attrs::zeAttrList* list, std::int32_t from, Drop drop)
{
    // `kept` never overtakes `i`, so a slot is overwritten only after it was read. Dropping D from
    // A, D, B writes A to 0 and B to 1, then cuts the count to 2.
    std::int32_t kept = from;
    for (std::int32_t i = from; i < list->getCount(); ++i)
        if (!drop(list->get(i)))
            list->set(kept++, list->get(i));
    list->setCount(kept);
}

} // namespace

// ---- life -------------------------------------------------------------------------------------

void zeCompiledGraph::userConstruct()
{
    zeGroup::userConstruct();
    Utils::zeGetRegistryValue(nullptr, Core::zeRegistry::kCompileSection, "generateCompileGraphBounds", generateBounds,
                              generateBounds);
}

void zeCompiledGraph::freeResources()
{
    _mvmList->removeAll();
    _xformInfoList->removeAll();
    _destRestoreAttrPtr->removeAll();
    _dupDefaultAttrs->removeAll();
}

void zeCompiledGraph::reset()
{
    // This list does not count references; its entries were held by _dupDefaultAttrs, emptied just
    // above, so it must be emptied as well.
    freeResources();
    _restoreAttrs->removeAll();
    _srcMvmAttrIdx->removeAll();
    _destMvmAttrPtr->removeAll();
    _instMvmAttrPtr->removeAll();
    _compiledList->removeAll();
    // Clears a stored failure too, which is what lets traverse compile again.
    _lastCompileResult = kNone;
}

// ---- compiling --------------------------------------------------------------------------------

zeCompiledGraph::zeCompileError zeCompiledGraph::compile(Gfx::zeVisualContext* context)
{
    // The steps below append to the lists, so an earlier compilation has to be gone first.
    if (compiled())
        reset();
    const zeCompileError result = runCompile(context);
    // Nothing of a failed compilation is kept.
    if (result != kNone)
        reset();
    // Stored after the reset above, which would otherwise turn the error back into kNone.
    _lastCompileResult = result;
    return result;
}

zeCompiledGraph::zeCompileError zeCompiledGraph::runCompile(Gfx::zeVisualContext* context)
{
    if (getChildCount() == 0)
        return kNothingToCompile;
    zeSmartPointer<zeCompileTraversal> traversal;
    traversal.adopt(zeCompileTraversal::_instantiateFromPool(getMemoryPool()));
    if (traversal == nullptr)
        return kNoOutputGenerated;
    traversal->setVisualContext(context);
    // With an identity view the recorded matrices and the bound are relative to the graph; what
    // lies above it enters each frame through record 0.
    traversal->setViewMatrix(&Math::zeMatrix44f::kIdentity);
    // The traversal's row for compiled graphs records this graph as a group: its children.
    traversal->apply(this);
    const Attrs::zeDisplayListAttr* output = traversal->getOutput();
    if (traversal->getContainsShader())
        return kShaderEncountered;
    // The output ends with the clear of the device's next frame, which is no part of the children.
    appendDisplayListAttr(output,
                          traversal->getAttrStackManager()->getDefaultAttr(Attrs::zeClearAttr::getClassMetaSafe()));
    if (_compiledList->getCount() == 0)
        return kNoOutputGenerated;
    // Both lists are taken over whole and in the same order, because updateMatrices reads them
    // with one index.
    _mvmList->concatenate(traversal->getMvmList());
    _xformInfoList->concatenate(traversal->getXformInfoList());
    adoptBound(traversal.get());
    processDefaultAttrs(traversal.get());
    // Checked again because dropping defaults can empty a list that held nothing else.
    if (_compiledList->getCount() == 0)
        return kNoOutputGenerated;
    processMvms();
    return kNone;
}

void zeCompiledGraph::appendDisplayListAttr(const Attrs::zeDisplayListAttr* list, const Attrs::zeAttr* skipped)
{
    // The lists being expanded, outermost first: a list inside itself would never end.
    std::vector<std::pair<const Attrs::zeDisplayListAttr*, std::int32_t>> path{{list, 0}};
    while (!path.empty())
    {
        // These references point into `path` and may dangle once emplace_back grows it, so they
        // are not used after that.
        auto& [current, next] = path.back();
        if (next >= current->getCount())
        {
            path.pop_back();
            continue;
        }
        // The step moves on before a nested list is entered, so the outer list resumes behind it:
        // a, [b, c], d becomes a, b, c, d.
        Attrs::zeAttr* entry = current->get(next++);
        if (entry == nullptr || entry == skipped)
            continue;
        const auto* nested = Attrs::zeDisplayListAttr::dynamicCast(entry);
        // Only lists still open on the path are refused; one that appears twice side by side is
        // expanded both times.
        if (nested == nullptr)
            _compiledList->append(entry);
        else if (std::none_of(path.begin(), path.end(), [nested](const auto& step) { return step.first == nested; }))
            path.emplace_back(nested, 0);
    }
}

// The bound is made where the geometry is drawn, under the transforms inside the graph; a
// transform driven by a source is taken as it was when compiling.
void zeCompiledGraph::adoptBound(zeCompileTraversal* traversal)
{
    const Math::zeAABox* box = traversal->getBound();
    // A bound the graph already has is kept, and an empty box is not adopted.
    if (!generateBounds || getBound() != nullptr || box == nullptr || box->isEmpty())
        return;
    zeSmartPointer<Math::zeAABox> bound;
    bound.adopt(Math::zeAABox::_instantiateFromPool(getMemoryPool()));
    bound->set(box->getMin(), box->getMax());
    setBound(bound.get());
}

void zeCompiledGraph::processDefaultAttrs(zeCompileTraversal* traversal)
{
    const zeDefaultSet defaults(traversal->getAttrStackManager()->_attrDefaults.get());
    const auto isDefault = [&defaults](const Attrs::zeAttr* attribute) { return defaults.contains(attribute); };
    // No position is recorded in this mode, so restorePriorState has nothing to do.
    if (_priorStateUsage == kNotUsed)
    {
        removeEntries(_compiledList.get(), 0, isDefault);
        return;
    }
    if (_priorStateUsage == kUsed)
    {
        // Cuts only the unbroken run of defaults at the end: with default D, the list D, a, D, D
        // becomes D, a, and the leading D is handled below.
        std::int32_t end = _compiledList->getCount();
        while (end > 0 && isDefault(_compiledList->get(end - 1)))
            --end;
        _compiledList->setCount(end);
    }
    for (std::int32_t i = 0; i < _compiledList->getCount(); ++i)
    {
        Attrs::zeAttr* entry = _compiledList->get(i);
        if (!isDefault(entry))
            continue;
        Attrs::zeAttr* copy = nullptr;
        // Alike defaults share one copy, except light states, for which this search is skipped.
        for (std::int32_t k = 0; k < _dupDefaultAttrs->getCount() && copy == nullptr && !isLightState(entry); ++k)
        {
            Attrs::zeAttr* candidate = _dupDefaultAttrs->get(k);
            if (candidate->getMeta() == entry->getMeta() && candidate->isAlikeShallow(entry))
                copy = candidate;
        }
        if (copy == nullptr)
        {
            zeSmartPointer<Core::zeObject> made = entry->createCopyRef(Core::kZECopyShallow);
            copy = static_cast<Attrs::zeAttr*>(made.get());
            // Without a copy the default stays in the list, and its position is not recorded for
            // the frame update.
            if (copy == nullptr)
                continue;
            // This list keeps the copy alive when `made` goes out of scope and after a frame has
            // replaced it in the compiled list.
            _dupDefaultAttrs->append(copy);
        }
        _compiledList->set(i, copy);
        _destRestoreAttrPtr->append(i);
        _restoreAttrs->append(copy);
    }
}

// Works only on a freshly compiled list: once updateMatrices has run, pooled matrices stand where
// the recorded attributes were, and the lookup would miss them.
void zeCompiledGraph::processMvms()
{
    std::unordered_map<const Attrs::zeAttr*, std::int32_t> records;
    for (std::int32_t i = 0; i < _mvmList->getCount(); ++i)
        records.emplace(_mvmList->get(i), i);
    std::vector<std::pair<std::int32_t, std::int32_t>> uses;
    for (std::int32_t position = 0; position < _compiledList->getCount(); ++position)
        if (const auto found = records.find(_compiledList->get(position)); found != records.end())
            uses.emplace_back(found->second, position);
    // updateMatrices goes through the uses with a single forward cursor, so they must be ordered
    // by record. Record 2 at position 1, record 1 at 4 and record 2 at 7 become sources 1, 2, 2
    // and destinations 4, 1, 7.
    std::stable_sort(uses.begin(), uses.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [record, position] : uses)
    {
        _srcMvmAttrIdx->append(record);
        _destMvmAttrPtr->append(position);
    }
}

// ---- every frame ------------------------------------------------------------------------------

zeCompiledGraph::zeCompileError zeCompiledGraph::traverse(zeCommonTraversal* traversal)
{
    // A failure is returned unchanged every frame, without another attempt, until reset() clears
    // it.
    if (_lastCompileResult != kNone)
        return _lastCompileResult;
    if (!compiled())
        if (const zeCompileError result = compile(traversal->getVisualContext()); result != kNone)
            return result;
    const zeAttrStackManager* stacks = traversal->getAttrStackManager();
    const Attrs::zeAttr* top = stacks->getTop(Attrs::zeModelViewMatrixAttr::getClassMeta());
    // Without a model-view attribute on the stack, the traversal's own top matrix serves as the
    // parent.
    const Math::zeMatrix44f& parent =
        top != nullptr ? static_cast<const Attrs::zeMatrixAttr*>(top)->getMatrix() : traversal->getTopMatrix();
    // The two updates write to different positions: former defaults here, recorded transforms in
    // the next call.
    restorePriorState(traversal);
    updateMatrices(traversal, parent, traversal->getTimeAsLong());
    return kNone;
}

void zeCompiledGraph::restorePriorState(const zeCommonTraversal* traversal)
{
    const zeAttrStackManager* stacks = traversal->getAttrStackManager();
    for (std::int32_t k = 0; k < _destRestoreAttrPtr->getCount(); ++k)
    {
        // Read from _restoreAttrs because the list's entry may already be an earlier frame's
        // state; this copy still tells which stack the position belongs to.
        Attrs::zeAttr* own = _restoreAttrs->get(k);
        if (isLightState(own))
            continue;
        const std::int32_t handle = stacks->getAttrHandleSafe(own);
        // A device with fewer units than the one compiled for keeps the list's own reset.
        if (handle >= 0 && handle < stacks->getNumAttrStacks())
            _compiledList->set(_destRestoreAttrPtr->get(k), stacks->getTopOrDefault(handle));
    }
}

void zeCompiledGraph::updateMatrices(zeCommonTraversal* traversal, const Math::zeMatrix44f& parent, std::int64_t time)
{
    // Holds the final matrices of this frame only, indexed by record, without owning them.
    _instMvmAttrPtr->removeAll();
    const std::int32_t uses = _srcMvmAttrIdx->getCount();
    std::int32_t use = 0;
    for (std::int32_t i = 0; i < _xformInfoList->getCount(); ++i)
    {
        const zeCompiledTransform* record = _xformInfoList->get(i);
        // Even a record that nothing in the list uses gets a matrix, since its children may need
        // it as their parent.
        Attrs::zeModelViewMatrixAttr* matrix = traversal->_matrixPool->allocateScaled();
        // A reference into the stored attribute: a sampled source overwrites it, while a matrix
        // given by setTransform stays from frame to frame.
        Math::zeMatrix44f& local = _mvmList->get(i)->getMatrix();
        // Record 0 takes the parent matrix directly; its local matrix and source are not read.
        if (i == 0)
            matrix->setMatrix(parent);
        else
        {
            if (record->_source != nullptr)
                record->_source->getMatrix(local, time);
            // A parent must come earlier in the list, so that its matrix for this frame is ready.
            // Record 3 with parent 1 becomes its local matrix times matrix 1; with parent -2 it is
            // the local matrix alone.
            const std::int32_t up = record->_parentIdx;
            if (up >= 0 && up < i)
                matrix->getMatrix().multiply(
                    local, static_cast<const Attrs::zeMatrixAttr*>(_instMvmAttrPtr->get(up))->getMatrix());
            else
                matrix->setMatrix(local);
        }
        _instMvmAttrPtr->append(matrix);
        // Writes the matrix to each position of this record and leaves the cursor at the next
        // one's first use: with sources 1, 2, 2, record 1 fills one position and record 2 two.
        for (; use < uses && _srcMvmAttrIdx->get(use) == i; ++use)
            _compiledList->set(_destMvmAttrPtr->get(use), matrix);
    }
}

// ---- transforms -------------------------------------------------------------------------------

bool zeCompiledGraph::isSourceless(std::int32_t index) const
{
    // Records with a source are refused because the next frame's sampling would overwrite a matrix
    // set by hand.
    return index >= 0 && index < _xformInfoList->getCount() && _xformInfoList->get(index)->_source == nullptr;
}

bool zeCompiledGraph::setTransform(std::int32_t index, const Math::zeMatrix44f* m)
{
    if (m == nullptr || !isSourceless(index))
        return false;
    // Reaches the compiled list at the next traverse, when the final matrices are rebuilt.
    _mvmList->get(index)->setMatrix(*m);
    return true;
}

bool zeCompiledGraph::getTransform(std::int32_t index, Math::zeMatrix44f*& m) const
{
    if (!isSourceless(index))
        return false;
    // Points at the stored matrix itself, so writing through it acts like setTransform; a reset
    // drops the list's hold on it.
    m = &_mvmList->get(index)->getMatrix();
    return true;
}

bool zeCompiledGraph::setTransformSource(std::int32_t index, zeTransformSource* source)
{
    if (index < 0 || index >= _xformInfoList->getCount())
        return false;
    // Null is accepted and makes the record sourceless; it then keeps the last sampled matrix,
    // which setTransform may change.
    _xformInfoList->get(index)->_source = source;
    return true;
}

bool zeCompiledGraph::getTransformSource(std::int32_t index, zeTransformSource*& source) const
{
    if (index < 0 || index >= _xformInfoList->getCount())
        return false;
    // May be null although true is returned: the result only tells that the index is valid.
    source = _xformInfoList->get(index)->_source.get();
    return true;
}

} // namespace Qel::Sg
