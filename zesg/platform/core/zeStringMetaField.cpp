/*
 * Handles text fields through untyped slots that each hold a zeStringRef, so initializing, copying
 * and clearing a value only assigns a handle.
 */
#include <zesg/platform/core/zeStringMetaField.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeStringMetaField)

zeStringMetaField* zeStringMetaField::getMetaField()
{
    return zeFieldDescriptor<zeStringRef>();
}

void zeStringMetaField::initializeValue(zeObject*, void* slot) const
{
    *static_cast<zeStringRef*>(slot) = _default;
}

void zeStringMetaField::copyValue(zeObject*, void* destination, const void* source, zeCopyContext&) const
{
    *static_cast<zeStringRef*>(destination) = *static_cast<const zeStringRef*>(source);
}

bool zeStringMetaField::isAlikeValue(const void* a, const void* b, zeCompareContext&) const
{
    // Equal texts share one handle, so this compares pointers and reads no characters.
    return *static_cast<const zeStringRef*>(a) == *static_cast<const zeStringRef*>(b);
}

void zeStringMetaField::applyRow(const zeFieldRow& row)
{
    zeMetaField::applyRow(row);
    // A row without a default leaves the current one in place.
    if (row.hasDefault)
        setDefault(row.defaultText);
}

// The cast is unchecked: source must be a zeStringMetaField.
void zeStringMetaField::userCopyShallow(const zeObject* source)
{
    *this = *static_cast<const zeStringMetaField*>(source);
}

void zeStringMetaField::clearValue(void* slot) const
{
    *static_cast<zeStringRef*>(slot) = zeStringRef();
}

} // namespace Qel::Core
