/*
 * Resets the attributes of a set, skipping empty list entries, and defines the run-time class data
 * of both classes.
 */
#include <zesg/sg/nodes/zeAttrSet.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeAttrSet, Attrs::zeAttrList)
ZE_DEFINE_FIELDS(zeAttrSet)
ZE_DEFINE_OBJECT(zeNonRefCountedAttrSetList, zeAttrSet)

void zeAttrSet::reset()
{
    for (std::int32_t i = 0; i < getAttrCount(); ++i)
        if (Attrs::zeAttr* attribute = getAttr(i))
            attribute->reset();
}

} // namespace Qel::Sg
