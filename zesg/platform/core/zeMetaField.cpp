/*
 * Holds what the field kinds share: bind sets name, locator and index, applyRow takes persistence
 * and the change callback from the table row, and clearValue does nothing unless a subclass
 * overrides it.
 */
#include <zesg/platform/core/zeMetaField.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeMetaField)

void zeMetaField::applyRow(const zeFieldRow& row)
{
    _persistent = row.persistent;
    _onChange = row.onChange;
}

void zeMetaField::clearValue(void*) const {}

void zeMetaField::notifyChanged(zeObject* owner) const
{
    if (_onChange != nullptr)
        _onChange(owner, this);
}

void zeMetaField::bind(const char* name, zeFieldLocator locator, std::int32_t index)
{
    _name = name;
    _locate = locator;
    _index = index;
}

} // namespace Qel::Core
