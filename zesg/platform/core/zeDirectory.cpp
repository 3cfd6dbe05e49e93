/*
 * Keeps two lists, shared entries and information objects, and searches both linearly, so the
 * first match in list order wins. Objects come in through addObject, which can walk the reference
 * graph, or as ready-made entries through appendShared. toContents and setContents convert the
 * lists to and from the form a file stores; external entries are left out on the way. The lists
 * are created with the directory, and the methods use them without a null test.
 */
#include <zesg/platform/core/zeDirectory.h>

#include <zesg/platform/core/zeInfo.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeObjectDirEntry.h>
#include <zesg/platform/core/zeReferenceWalk.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeDirectory, zeObjectList)
ZE_DEFINE_FIELDS(zeDirectory)

zeDirEntry* zeDirectory::getShared(std::int32_t index) const
{
    // The cast relies on the shared list holding nothing but zeDirEntry objects, which is what the
    // adding methods here put in.
    return index >= 0 && index < getSharedCount() ? static_cast<zeDirEntry*>(_sharedList->get(index)) : nullptr;
}

zeDirEntry* zeDirectory::findShared(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    // Unnamed entries are skipped, and names are compared case-sensitively.
    for (std::int32_t i = 0; i < getSharedCount(); ++i)
        if (const char* entryName = getShared(i)->getName(); entryName != nullptr && std::strcmp(entryName, name) == 0)
            return getShared(i);
    return nullptr;
}

zeDirEntry* zeDirectory::findEntryOf(const zeObject* object) const
{
    for (std::int32_t i = 0; i < getSharedCount(); ++i)
        if (getShared(i)->getObject() == object)
            return getShared(i);
    return nullptr;
}

bool zeDirectory::appendShared(zeDirEntry* entry)
{
    // Only the same entry is refused here; whether another entry already names the object is for
    // the caller to check with findEntryOf.
    if (entry == nullptr || _sharedList->find(entry) >= 0)
        return false;
    return _sharedList->append(entry) >= 0;
}

zeObjectDirEntry* zeDirectory::addObject(zeObject* object, const char* name, AddMethod method)
{
    if (object == nullptr)
        return nullptr;
    // A set of the objects already entered spares a scan of the list for each object the walk
    // reaches.
    std::unordered_set<const zeObject*> entered;
    for (std::int32_t i = 0; i < getSharedCount(); ++i)
        entered.insert(getShared(i)->getObject());
    zeObjectDirEntry* first = nullptr;
    std::vector<zeObject*> stack{object};
    while (!stack.empty())
    {
        zeObject* next = stack.back();
        stack.pop_back();
        // Objects are marked when popped, so one that waits on the stack twice is entered once,
        // and reference cycles end. An object entered earlier also stops the walk there, leaving
        // its references unvisited.
        if (next == nullptr || !entered.insert(next).second)
            continue;
        zeSmartPointer<zeObjectDirEntry> entry = zeObjectDirEntry::_instantiateRef();
        entry->setObject(next);
        if (next == object)
        {
            entry->setName(name);
            first = entry.get();
        }
        _sharedList->append(entry.get());
        if (method == kAddReachable)
        {
            std::size_t top = stack.size();
            zeForEachCountedReference(next, false, [&](zeObject* child) { stack.push_back(child); });
            // Reversing the new children makes the first one pop first. If A refers to B and C,
            // the stack becomes C, B, and the entries follow as A, B, whatever B reaches, then C.
            std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(top), stack.end());
        }
    }
    // `first` stays null when the object was entered before; its existing entry is returned then,
    // and `name` is not applied to it.
    return first != nullptr ? first : zeObjectDirEntry::dynamicCast(findEntryOf(object));
}

zeResult zeDirectory::appendInfo(zeInfo* info)
{
    if (info == nullptr || _infoList->find(info) >= 0)
        return kFailure;
    return _infoList->append(info) >= 0 ? kSuccess : kFailure;
}

zeResult zeDirectory::removeInfo(zeInfo* info)
{
    return _infoList->removeByValue(info);
}

zeInfo* zeDirectory::getInfoByType(const zeMetaObject* meta) const
{
    for (std::int32_t i = 0; i < _infoList->getCount(); ++i)
        if (zeObject* info = _infoList->get(i); info != nullptr && info->isOfType(meta))
            return static_cast<zeInfo*>(info);
    return nullptr;
}

zeInfo* zeDirectory::findInfo(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (std::int32_t i = 0; i < _infoList->getCount(); ++i)
    {
        auto* info = static_cast<zeInfo*>(_infoList->get(i));
        if (info != nullptr && info->getName() != nullptr && std::strcmp(info->getName(), name) == 0)
            return info;
    }
    return nullptr;
}

zeZEBContents zeDirectory::toContents() const
{
    zeZEBContents contents;
    for (std::int32_t i = 0; i < _infoList->getCount(); ++i)
        contents.infos.emplace_back(_infoList->get(i));
    // External entries fail this cast and are not stored as objects.
    for (std::int32_t i = 0; i < getSharedCount(); ++i)
        if (zeObjectDirEntry* entry = zeObjectDirEntry::dynamicCast(getShared(i)))
            contents.entries.push_back({entry->getNameRef(), entry->getObject()});
    return contents;
}

void zeDirectory::setContents(const zeZEBContents& contents)
{
    _sharedList->removeAll();
    _infoList->removeAll();
    // Objects that are not a zeInfo are dropped here, and appendInfo drops repeats.
    for (const zeSmartPointer<zeObject>& info : contents.infos)
        if (zeInfo* typed = zeInfo::dynamicCast(info.get()))
            appendInfo(typed);
    for (const zeZEBEntry& stored : contents.entries)
    {
        // Entries are rebuilt one for one in stored order, without walking references as addObject
        // does.
        zeSmartPointer<zeObjectDirEntry> entry = zeObjectDirEntry::_instantiateRef();
        entry->setObject(stored.object.get());
        entry->setName(stored.name.c_str());
        _sharedList->append(entry.get());
    }
}

} // namespace Qel::Core
