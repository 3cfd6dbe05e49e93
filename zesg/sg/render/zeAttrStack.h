#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObjectList.h>
#include <zesg/platform/core/zeTObjectList.h>
#include <zesg/platform/utils/zeNonRefCountedObjectStack.h>
#include <zesg/sg/frame/zeSgDefs.h>

#include <cstdint>

namespace Qel::Sg {

class zeRenderPackage;

/// Called with the top attribute of a stack and the manager's pop data just before that
/// attribute is popped.
using zeAttrStackPopFunction = void (*)(Attrs::zeAttr* attribute, void* data);

/// The render state of one attribute class and unit while a traversal runs: the attributes pushed
/// on it (not owned: whoever pushes one keeps it alive until it is popped), the default it stands
/// for while nothing is pushed, and the bookkeeping of the manager's flushes and of the sorter.
///
/// The effective attribute is the lowest override while one is active, else the top, else the
/// default. An override pushed at depth d wins over everything pushed above it until the
/// stack comes back down to d.
class zeAttrStack : public Utils::zeNonRefCountedObjectStack
{
    ZE_OBJECT(zeAttrStack, Utils::zeNonRefCountedObjectStack)

public:
    /// The effective attribute.
    Attrs::zeAttr* getTopOrDefault() const
    {
        if (_cachedOverride >= 0)
            return elementAt(_cachedOverride);
        const std::int32_t count = getCount();
        return count > 0 ? elementAt(count - 1) : _default.get();
    }
    /// The attribute pushed last, overrides ignored; null when the stack is empty.
    Attrs::zeAttr* getTopAttr() const { return static_cast<Attrs::zeAttr*>(getTop()); }
    Attrs::zeAttr* getDefault() const { return _default.get(); }

    /// Pushes `attribute`; the stack does not take a reference.
    void pushAttr(const Attrs::zeAttr* attribute) { push(const_cast<Attrs::zeAttr*>(attribute)); }
    /// Pushes `attribute` as an override: unless one is active already, it becomes effective and
    /// stays so until it is popped.
    void pushOverride(const Attrs::zeAttr* attribute)
    {
        if (_cachedOverride < 0)
            _cachedOverride = getCount();
        pushAttr(attribute);
    }
    /// Pops the top element; the override ends when the stack is back below it.
    void popOverride()
    {
        pop();
        if (getCount() == _cachedOverride)
            _cachedOverride = -1;
    }
    /// True when the effective attribute is not the default (identity).
    bool isNonDefault() const { return getTopOrDefault() != _default.get(); }
    /// Empty, no override, nothing flushed but the default, no package.
    void customReset();

    zeAttrStackPopFunction getPopFunction() const { return reinterpret_cast<zeAttrStackPopFunction>(_popProc); }
    void setPopFunction(zeAttrStackPopFunction function) { _popProc = reinterpret_cast<void*>(function); }

#define zeAttrStack_FIELDS(FIELD)                                                                       \
    FIELD(zeSmartPointer<Attrs::zeAttr>, default)                                                       \
    FIELD(std::int32_t, cachedOverride, .def(-1))                                                       \
    FIELD(void*, popProc)                                                                               \
    FIELD(bool, hasChangedFromLastIncrementalFlush)                                                     \
    FIELD(Attrs::zeAttr*, lastIncrementalFlushedAttr)                                                   \
    FIELD(bool, hasChangedFromRoot)                                                                     \
    FIELD(Attrs::zeAttr*, lastFlushedAttr)                                                              \
    FIELD(zeRenderPackage*, cachedRenderPackage)
    ZE_FIELDS(zeAttrStack)

private:
    Attrs::zeAttr* elementAt(std::int32_t index) const { return static_cast<Attrs::zeAttr*>(getArray()[index]); }
};

/// The stacks of a manager, by handle.
class zeAttrStackList : public Core::zeTObjectList<zeAttrStack, Core::zeObjectList>
{
    ZE_OBJECT(zeAttrStackList, Core::zeObjectList)
};

} // namespace Qel::Sg
