/*
 * Keeps names and objects in two parallel arrays, where equal indexes belong together. Lookups
 * scan from the front with an exact, case-sensitive compare. Additions and removals touch both
 * arrays to keep them equally long, and postFileRead restores that after a file is read.
 */
#include <zesg/platform/core/zeObjectStringMap.h>

#include <zesg/platform/core/zeMemoryRefEditing.h>
#include <zesg/platform/core/zeMetaObject.h>

#include <algorithm>
#include <cstring>

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeObjectStringMap)
ZE_DEFINE_FIELDS(zeObjectStringMap)

std::int32_t zeObjectStringMap::getCount() const
{
    // The shorter array decides, so an index below the count is valid in both.
    return std::min(_names.count(), _objects.count());
}

std::int32_t zeObjectStringMap::findIndex(const char* name) const
{
    for (std::int32_t i = 0; name != nullptr && i < getCount(); ++i)
        if (!_names[i].isNull() && std::strcmp(_names[i].c_str(), name) == 0)
            return i;
    return -1;
}

zeObject* zeObjectStringMap::find(const char* name) const
{
    const std::int32_t index = findIndex(name);
    return index >= 0 ? getObject(index) : nullptr;
}

zeResult zeObjectStringMap::set(const char* name, zeObject* object)
{
    const std::int32_t index = findIndex(name);
    if (index < 0)
        return append(name, object);
    // A null object is refused, as in append, and the old one stays.
    if (object == nullptr)
        return kFailure;
    _objects[index] = object;
    return kSuccess;
}

zeResult zeObjectStringMap::add(const char* name, zeObject* object)
{
    return findIndex(name) < 0 ? append(name, object) : kFailure;
}

zeResult zeObjectStringMap::append(const char* name, zeObject* object)
{
    if (name == nullptr || name[0] == '\0' || object == nullptr)
        return kFailure;
    const std::int32_t index = getCount();
    if (!zeMemoryRefOpenGap(_names, index, 1, getMemoryPool()))
        return kFailure;
    if (!zeMemoryRefOpenGap(_objects, index, 1, getMemoryPool()))
    {
        // Closes the gap already opened in the names, so a failed append leaves both arrays as
        // long as before.
        zeMemoryRefErase(_names, index, 1);
        return kFailure;
    }
    _names[index] = zeStringRef(name);
    _objects[index] = object;
    return kSuccess;
}

zeResult zeObjectStringMap::remove(const char* name)
{
    const std::int32_t index = findIndex(name);
    if (index < 0)
        return kFailure;
    zeMemoryRefErase(_names, index, 1);
    zeMemoryRefErase(_objects, index, 1);
    return kSuccess;
}

void zeObjectStringMap::removeAll()
{
    zeMemoryRefErase(_names, 0, _names.count());
    zeMemoryRefErase(_objects, 0, _objects.count());
}

void zeObjectStringMap::postFileRead()
{
    // With 5 names and 3 objects the count is 3: two names are erased from index 3 on, and no
    // objects.
    const std::int32_t count = getCount();
    zeMemoryRefErase(_names, count, _names.count() - count);
    zeMemoryRefErase(_objects, count, _objects.count() - count);
}

} // namespace Qel::Core
