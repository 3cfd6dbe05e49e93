#include <zesg/platform/core/zeNamedObject.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeNamedObject)
ZE_DEFINE_FIELDS(zeNamedObject)

void zeNamedObject::setName(const char* name)
{
    _name = zeStringRef(name != nullptr && name[0] != '\0' ? name : nullptr);
}

} // namespace Qel::Core
