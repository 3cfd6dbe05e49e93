/*
 * Gives the default answers that subclasses may override: a name resolves through the directory's
 * shared entries, null without a directory or entry, and no object is claimed for storage by name.
 */
#include <zesg/platform/core/zeInfo.h>

#include <zesg/platform/core/zeDirEntry.h>
#include <zesg/platform/core/zeDirectory.h>
#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeInfo)

void* zeInfo::resolve(const char* name, zeDirectory* directory)
{
    zeDirEntry* entry = directory != nullptr ? directory->findShared(name) : nullptr;
    return entry != nullptr ? entry->getObject() : nullptr;
}

bool zeInfo::attemptResolve(zeDirectory*, void*)
{
    return false;
}

} // namespace Qel::Core
