#pragma once

#include <zesg/platform/core/zeNonRefCountedObjectList.h>
#include <zesg/platform/core/zeObjectList.h>

#include <cstdint>

namespace Qel::Core {

/// Types an object list to elements of class T: `Base` is zeObjectList (counted) or
/// zeNonRefCountedObjectList. The typed operations hide the untyped ones, so only objects of
/// class T go in through them; getArray() stays the untyped element array. A typed list class
/// names the registered base as its parent:
///
///     class zeNodeList : public zeTObjectList<zeNode, zeObjectList>
///     {
///         ZE_OBJECT(zeNodeList, zeObjectList)
///     };
template <class T, class Base>
class zeTObjectList : public Base
{
public:
    T* get(std::int32_t index) const { return static_cast<T*>(Base::get(index)); }
    T* getFirst() const { return static_cast<T*>(Base::getFirst()); }
    T* getLast() const { return static_cast<T*>(Base::getLast()); }
    zeMetaObject* getElementClass() const override { return T::getClassMetaSafe(); }

    std::int32_t append(T* object) { return Base::append(object); }
    zeResult insert(std::int32_t index, T* object) { return Base::insert(index, object); }
    zeResult insert(std::int32_t index, std::int32_t count, T* const* objects) { return Base::insert(index, count, objects); }
    zeResult set(std::int32_t index, T* object) { return Base::set(index, object); }
    zeResult concatenate(const zeTObjectList* other) { return Base::concatenate(other); }
    std::int32_t find(const T* object, std::int32_t start = 0) const { return Base::find(object, start); }
    zeResult removeByValue(const T* object) { return Base::removeByValue(object); }
    bool appendUnique(T* object) { return Base::appendUnique(object); }
    bool prependUnique(T* object) { return Base::prependUnique(object); }

    std::int32_t sortedAdd(T* object, zeObjectOrderFunction order) { return Base::sortedAdd(object, order); }
    std::int32_t sortedAddUnique(T* object, zeObjectOrderFunction order) { return Base::sortedAddUnique(object, order); }
    std::int32_t sortedFind(const T* object, zeObjectOrderFunction order) const { return Base::sortedFind(object, order); }
    zeResult sortedRemoveByValue(const T* object, zeObjectOrderFunction order)
    {
        return Base::sortedRemoveByValue(object, order);
    }
};

} // namespace Qel::Core
