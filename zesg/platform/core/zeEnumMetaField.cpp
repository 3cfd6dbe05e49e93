/*
 * Checks a number against the names of its meta enumeration, accepting any number when the field
 * has none.
 */
#include <zesg/platform/core/zeEnumMetaField.h>

#include <zesg/platform/core/zeMetaEnum.h>
#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeEnumMetaField)

bool zeEnumMetaField::isValidValue(std::int32_t value) const
{
    const zeMetaEnum* meta = getMetaEnum();
    return meta == nullptr || meta->findValueName(value) != nullptr;
}

} // namespace Qel::Core
