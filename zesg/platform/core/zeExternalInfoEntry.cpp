/*
 * Builds entries that tie an object to an information object by name: the entry keeps the object
 * and the information object's name, not the information object itself.
 */
#include <zesg/platform/core/zeExternalInfoEntry.h>

#include <zesg/platform/core/zeDirectory.h>
#include <zesg/platform/core/zeInfo.h>
#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeExternalInfoEntry)
ZE_DEFINE_FIELDS(zeExternalInfoEntry)

bool zeExternalInfoEntry::addToDirectory(zeDirectory* directory, zeInfo* info, const char* name, zeObject* object)
{
    // Uniqueness is by object, so two objects may share a name.
    if (directory == nullptr || info == nullptr || name == nullptr || object == nullptr ||
        directory->findEntryOf(object) != nullptr)
        return false;
    zeSmartPointer<zeExternalInfoEntry> entry = zeExternalInfoEntry::_instantiateRef();
    entry->setName(name);
    entry->_infoName = info->getNameRef();
    entry->_object = object;
    return directory->appendShared(entry.get());
}

} // namespace Qel::Core
