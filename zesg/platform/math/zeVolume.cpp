/*
 * Defines the reflection of volumes and builds a list with one instance of each registered
 * concrete volume class.
 */
#include <zesg/platform/math/zeVolume.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/math/zeAABox.h>
#include <zesg/platform/math/zeSphere.h>

namespace Qel::Math {

ZE_DEFINE_OBJECT(zeVolume)
ZE_DEFINE_OBJECT(zeVolumeList, zeVolume)

Qel::zeSmartPointer<zeVolumeList> zeVolume::getRegisteredVolumesCopy(Core::zeMemoryPool* pool)
{
    // Both must be registered before the loop reads the class count, or they could lack an entry.
    zeAABox::arkRegister();
    zeSphere::arkRegister();
    zeSmartPointer<zeVolumeList> volumes = zeVolumeList::_instantiateRefFromPool(pool);
    const Core::zeMetaObject* volumeClass = getClassMetaSafe();
    for (std::int32_t index = 0; index < Core::zeMetaObject::getRegisteredClassCount(); ++index)
    {
        Core::zeMetaObject* meta = Core::zeMetaObject::getRegisteredClass(index);
        if (meta->isAbstract() || !meta->isOfType(volumeClass))
            continue;
        zeSmartPointer<zeObject> volume;
        volume.adopt(meta->createInstance(pool));
        // Grows only up to the last matching class: matches at 3 and 7 need 8 entries.
        if (index >= volumes->getCount())
            volumes->setCount(index + 1);
        // The isOfType test above is what makes this downcast valid.
        volumes->set(index, static_cast<zeVolume*>(volume.get()));
    }
    return volumes;
}

} // namespace Qel::Math
