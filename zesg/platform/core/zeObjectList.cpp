/*
 * Tries the counted list class first, then the uncounted one; an object that is neither passes,
 * since it has no list elements to check.
 */
#include <zesg/platform/core/zeObjectList.h>

#include <zesg/platform/core/zeNonRefCountedObjectList.h>

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeObjectList)
ZE_DEFINE_FIELDS(zeObjectList)

bool zeListAcceptsItsElements(const zeObject* object)
{
    if (const zeObjectList* counted = zeObjectList::dynamicCast(object))
        return counted->acceptsAll();
    const zeNonRefCountedObjectList* uncounted = zeNonRefCountedObjectList::dynamicCast(object);
    return uncounted == nullptr || uncounted->acceptsAll();
}

} // namespace Qel::Core
