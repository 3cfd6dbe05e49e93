/*
 * Handles a field slot as one untyped pointer: it is set to null, copied and compared without ever
 * being followed, so the pointed-to data is neither owned nor inspected.
 */
#include <zesg/platform/core/zeRawRefMetaField.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeRawRefMetaField)

zeRawRefMetaField* zeRawRefMetaField::getMetaField()
{
    return zeFieldDescriptor<void*>();
}

void zeRawRefMetaField::initializeValue(zeObject*, void* slot) const
{
    *static_cast<void**>(slot) = nullptr;
}

void zeRawRefMetaField::copyValue(zeObject*, void* destination, const void* source, zeCopyContext&) const
{
    *static_cast<void**>(destination) = *static_cast<void* const*>(source);
}

bool zeRawRefMetaField::isAlikeValue(const void* a, const void* b, zeCompareContext&) const
{
    return *static_cast<void* const*>(a) == *static_cast<void* const*>(b);
}

void zeRawRefMetaField::applyRow(const zeFieldRow& row)
{
    zeMetaField::applyRow(row);
    // Must follow the base call, so that whatever the row sets, the field ends up not persistent.
    setPersistent(false);
}

void zeRawRefMetaField::userCopyShallow(const zeObject* source)
{
    *this = *static_cast<const zeRawRefMetaField*>(source);
}

} // namespace Qel::Core
