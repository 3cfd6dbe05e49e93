/*
 * Publishes one registry of shader factories in the system directory and translates between
 * factories and their names. Class registration creates the instance and appends it; the class
 * destructor registered there takes it out again. attemptResolve offers a listed factory to a
 * directory under its name, and resolve turns a name back into a factory through findFactory,
 * fallback included.
 */
#include <zesg/sg/shader/zeShaderInfo.h>

#include <zesg/platform/core/zeExternalInfoEntry.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeResource.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeShaderInfo, zeShaderFactoryList)
ZE_DEFINE_FIELDS(zeShaderInfo)

namespace {

constexpr const char* kFallbackFactoryName = "empty";

// The instance this class put into the system directory; released when the class unregisters.
zeShaderInfo* gSystemShaderInfo = nullptr;

void removeSystemShaderInfo()
{
    if (gSystemShaderInfo == nullptr)
        return;
    // The directory lets go first, while the reference held here still keeps the instance alive.
    Core::zeGetZEBResource().getSystemDirectory()->removeInfo(gSystemShaderInfo);
    gSystemShaderInfo->decrementRefCount();
    gSystemShaderInfo = nullptr;
}

} // namespace

void zeShaderInfo::arkRegisterUser()
{
    gSystemShaderInfo = _instantiateFromPool(Core::zeGetMemoryPool(Core::kZEMemoryPoolStatic));
    gSystemShaderInfo->setName(kInfoName);
    Core::zeGetZEBResource().getSystemDirectory()->appendInfo(gSystemShaderInfo);
    _Meta->registerClassDestructor(removeSystemShaderInfo);
}

zeShaderInfo* zeShaderInfo::getSystemShaderInfo()
{
    getClassMetaSafe();
    return gSystemShaderInfo;
}

zeShaderFactory* zeShaderInfo::findFactory(const char* name) const
{
    std::int32_t index = _factoryList->findByName(name);
    if (index < 0)
        index = _factoryList->findByName(kFallbackFactoryName);
    return index >= 0 ? _factoryList->get(index) : nullptr;
}

void* zeShaderInfo::resolve(const char* name, Core::zeDirectory*)
{
    return findFactory(name);
}

bool zeShaderInfo::attemptResolve(Core::zeDirectory* directory, void* object)
{
    // The cast from void* is unchecked, so the caller must pass a pointer to a zeObject;
    // dynamicCast then filters out objects that are not factories.
    auto* candidate = static_cast<Core::zeObject*>(object);
    zeShaderFactory* factory = zeShaderFactory::dynamicCast(candidate);
    // An unlisted factory is refused because resolve could not find it by name later. A
    // PERSISTENT_CACHE factory is refused so that the file stores it whole, together with its
    // cache.
    if (factory == nullptr || _factoryList->find(factory) < 0 ||
        factory->getFileCachingMode() == zeShaderFactory::PERSISTENT_CACHE)
        return false;
    return Core::zeExternalInfoEntry::addToDirectory(directory, this, factory->getName(), factory);
}

} // namespace Qel::Sg
