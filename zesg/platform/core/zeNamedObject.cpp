/*
 * Defines the reflection data of named objects and their list, and searches the list by name.
 */
#include <zesg/platform/core/zeNamedObject.h>

#include <zesg/platform/core/zeMetaObject.h>

#include <cstring>

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeNamedObject)
ZE_DEFINE_FIELDS(zeNamedObject)
ZE_DEFINE_OBJECT(zeNamedObjectList, zeNamedObject)

void zeNamedObject::setName(const char* name)
{
    // An empty name becomes null, so unnamed has one form.
    _name = zeStringRef(name != nullptr && name[0] != '\0' ? name : nullptr);
}

std::int32_t zeNamedObjectList::findByName(const char* name) const
{
    for (std::int32_t i = 0; name != nullptr && i < getCount(); ++i)
    {
        // Null elements and unnamed objects are skipped.
        const char* elementName = get(i) != nullptr ? get(i)->getName() : nullptr;
        if (elementName != nullptr && std::strcmp(elementName, name) == 0)
            return i;
    }
    return -1;
}

} // namespace Qel::Core
