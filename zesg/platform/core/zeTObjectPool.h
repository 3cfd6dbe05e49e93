#pragma once

#include <zesg/platform/core/zeObjectPool.h>

#include <cstdint>

namespace Qel::Core {

/// Types an object pool to items of class T, which is its item class from the start. A typed pool
/// class names the registered base as its parent:
///
///     class zeTimeAttrPool : public zeTObjectPool<zeTimeAttr>
///     {
///         ZE_OBJECT(zeTimeAttrPool, zeObjectPool)
///     };
template <class T>
class zeTObjectPool : public zeObjectPool
{
public:
    /// Creates items of class T until there are `count`.
    zeResult setPoolCapacity(std::int32_t count) { return setPoolCapacityByMeta(T::getClassMetaSafe(), count); }
    T* allocate() { return static_cast<T*>(zeObjectPool::allocate()); }
    T* allocateScaled() { return static_cast<T*>(zeObjectPool::allocateScaled()); }
    T* getItem(std::int32_t index) const { return static_cast<T*>(zeObjectPool::getItem(index)); }

    void userInstantiate(bool fromFileOrCopy) override
    {
        zeObjectPool::userInstantiate(fromFileOrCopy);
        _itemClass = T::getClassMetaSafe();
    }
};

} // namespace Qel::Core
