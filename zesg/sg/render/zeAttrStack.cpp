/*
 * Returns a stack to its start-of-frame state but keeps its default and its pop function.
 */
#include <zesg/sg/render/zeAttrStack.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/render/zeRenderPackage.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeAttrStack, Attrs::zeAttr, zeRenderPackage)
ZE_DEFINE_FIELDS(zeAttrStack)
ZE_DEFINE_OBJECT(zeAttrStackList, zeAttrStack)

void zeAttrStack::customReset()
{
    removeAll();
    _cachedOverride = -1;
    _lastIncrementalFlushedAttr = _default.get();
    // These flags mirror membership in the manager's update lists, so the manager's reset empties
    // those lists as well.
    _hasChangedFromLastIncrementalFlush = false;
    _hasChangedFromRoot = false;
    _cachedRenderPackage = nullptr;
}

} // namespace Qel::Sg
