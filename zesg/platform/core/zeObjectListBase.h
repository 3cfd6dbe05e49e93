#pragma once

#include <zesg/platform/core/zeMemoryRefEditing.h>
#include <zesg/platform/core/zeMetaField.h>
#include <zesg/platform/core/zeMetaObject.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

namespace Qel::Core {

/// Order of two objects for sorted lists: negative, zero or positive, as for qsort.
using zeObjectOrderFunction = int (*)(const zeObject* a, const zeObject* b);

/// The operations shared by the counted and the uncounted object list. `List` is the list class;
/// its one reflected field `_array` (a zeMemoryRef<Element>) holds the elements, so copying,
/// comparing and files go through the field machinery. Elements may be null and an object may
/// appear more than once. Nothing allocates while the capacity suffices.
template <class List, class Element>
class zeObjectListBase : public zeObject
{
public:
    std::int32_t getCount() const { return items().count(); }
    /// The number of elements the list holds without allocating.
    std::int32_t getCapacity() const { return items().capacity(); }
    /// The elements themselves, getCount() of them; valid until the list changes.
    Element* getArray() const { return items().data(); }
    /// The element at `index`, which must be below getCount().
    zeObject* get(std::int32_t index) const { return objectOf(items()[index]); }
    /// The first or last element; null when the list is empty.
    zeObject* getFirst() const { return getCount() > 0 ? get(0) : nullptr; }
    zeObject* getLast() const { return getCount() > 0 ? get(getCount() - 1) : nullptr; }

    /// The class every element must belong to; typed lists narrow it, so that reading a file can
    /// reject elements of another class.
    virtual zeMetaObject* getElementClass() const { return zeObject::getClassMetaSafe(); }
    /// True when `object` may be an element (null always may).
    bool accepts(const zeObject* object) const { return object == nullptr || object->isOfType(getElementClass()); }
    /// True when every element may be one.
    bool acceptsAll() const
    {
        for (std::int32_t i = 0; i < getCount(); ++i)
            if (!accepts(get(i)))
                return false;
        return true;
    }

    /// Appends `object`; returns its index, or -1 when out of memory.
    std::int32_t append(zeObject* object)
    {
        const std::int32_t index = getCount();
        // Within the capacity the element is made in place; only growing takes the general path.
        if (index < items().capacity())
        {
            new (items().data() + index) Element(object);
            items().setCountUnchecked(index + 1);
            return index;
        }
        return insert(index, object) == kSuccess ? index : -1;
    }
    /// Inserts `object` before the element at `index` (0 to getCount()).
    zeResult insert(std::int32_t index, zeObject* object) { return insert(index, 1, &object); }
    /// Inserts `count` objects before the element at `index`; `objects` must not be this list's
    /// own array. Fails for an index outside 0 to getCount() or when out of memory.
    template <class U>
        requires std::is_base_of_v<zeObject, U>
    zeResult insert(std::int32_t index, std::int32_t count, U* const* objects)
    {
        if (index < 0 || index > getCount() || count < 0 || (count > 0 && objects == nullptr))
            return kFailure;
        if (!zeMemoryRefOpenGap(items(), index, count, getMemoryPool()))
            return kFailure;
        for (std::int32_t i = 0; i < count; ++i)
            items()[index + i] = static_cast<zeObject*>(objects[i]);
        return kSuccess;
    }
    /// Replaces the element at `index`.
    zeResult set(std::int32_t index, zeObject* object)
    {
        if (index < 0 || index >= getCount())
            return kFailure;
        items()[index] = object;
        return kSuccess;
    }
    zeResult remove(std::int32_t index) { return remove(index, 1); }
    /// Removes `count` elements from `index`; fails unless the whole range is inside the list.
    zeResult remove(std::int32_t index, std::int32_t count)
    {
        if (index < 0 || count < 0 || index > getCount() - count)
            return kFailure;
        zeMemoryRefErase(items(), index, count);
        return kSuccess;
    }
    /// Removes the first occurrence of `object`; fails when it is not in the list.
    zeResult removeByValue(const zeObject* object) { return remove(find(object)); }
    /// Removes every element, keeping the capacity for reuse.
    void removeAll() { zeMemoryRefErase(items(), 0, getCount()); }
    /// Shortens the list, or lengthens it with null elements.
    zeResult setCount(std::int32_t count)
    {
        if (count < 0)
            return kFailure;
        if (count <= getCount())
            return remove(count, getCount() - count);
        return zeMemoryRefOpenGap(items(), getCount(), count - getCount(), getMemoryPool()) ? kSuccess : kFailure;
    }
    /// Makes room for `capacity` elements, so that filling the list up to it allocates nothing.
    zeResult setCapacity(std::int32_t capacity)
    {
        return capacity >= 0 && items().reserve(capacity, getMemoryPool()) ? kSuccess : kFailure;
    }
    /// Appends the elements of `other` (which may be this list) in order.
    zeResult concatenate(const List* other)
    {
        if (other == nullptr)
            return kFailure;
        const std::int32_t start = getCount();
        const std::int32_t count = other->getCount();
        if (!zeMemoryRefOpenGap(items(), start, count, getMemoryPool()))
            return kFailure;
        for (std::int32_t i = 0; i < count; ++i)
            items()[start + i] = other->get(i);
        return kSuccess;
    }

    /// The index of the first occurrence of `object` at or after `start`, or -1.
    std::int32_t find(const zeObject* object, std::int32_t start = 0) const
    {
        for (std::int32_t i = start < 0 ? 0 : start; i < getCount(); ++i)
            if (get(i) == object)
                return i;
        return -1;
    }
    /// Appends `object` unless it is in the list already; true when it was appended.
    bool appendUnique(zeObject* object) { return find(object) < 0 && append(object) >= 0; }
    /// Inserts `object` first unless it is in the list already; true when it was inserted.
    bool prependUnique(zeObject* object) { return find(object) < 0 && insert(0, object) == kSuccess; }

    /// The index of the first element at or after `start` whose field `field` (a field of the
    /// element's class or a base class) holds the value at `value`, which is laid out as that
    /// field's member (an int32_t for an int field, a zeStringRef for a string field, a pointer
    /// for a reference). Values compare as a shallow comparison does; -1 when none matches.
    std::int32_t search(const zeMetaField* field, const void* value, std::int32_t start = 0) const
    {
        for (std::int32_t i = start < 0 ? 0 : start; field != nullptr && i < getCount(); ++i)
            if (holds(get(i), field, value))
                return i;
        return -1;
    }
    /// The index of the first element at or after `start` whose class is `meta` or derives from
    /// it, or -1.
    std::int32_t searchMetas(const zeMetaObject* meta, std::int32_t start = 0) const
    {
        for (std::int32_t i = start < 0 ? 0 : start; i < getCount(); ++i)
            if (get(i) != nullptr && get(i)->isOfType(meta))
                return i;
        return -1;
    }

    // Sorted lists: the elements are kept in the order of `order`.

    /// Inserts `object` after the elements that do not order after it; returns its index, or -1
    /// when out of memory.
    std::int32_t sortedAdd(zeObject* object, zeObjectOrderFunction order)
    {
        const std::int32_t index = sortedPosition(object, order, true);
        return insert(index, object) == kSuccess ? index : -1;
    }
    /// Inserts `object` at its sorted place unless an element compares equal to it; returns its
    /// index, or -1 when nothing was added.
    std::int32_t sortedAddUnique(zeObject* object, zeObjectOrderFunction order)
    {
        const std::int32_t index = sortedPosition(object, order, false);
        if (index < getCount() && order(get(index), object) == 0)
            return -1;
        return insert(index, object) == kSuccess ? index : -1;
    }
    /// The index of an element that compares equal to `object`, or -1.
    std::int32_t sortedFind(const zeObject* object, zeObjectOrderFunction order) const
    {
        const std::int32_t index = sortedPosition(object, order, false);
        return index < getCount() && order(get(index), object) == 0 ? index : -1;
    }
    /// Removes an element that compares equal to `object`; fails when there is none.
    zeResult sortedRemoveByValue(const zeObject* object, zeObjectOrderFunction order)
    {
        return remove(sortedFind(object, order));
    }

private:
    zeMemoryRef<Element>& items() { return static_cast<List*>(this)->_array; }
    const zeMemoryRef<Element>& items() const { return static_cast<const List*>(this)->_array; }

    static zeObject* objectOf(const zeSmartPointer<zeObject>& element) { return element.get(); }
    static zeObject* objectOf(zeObject* element) { return element; }

    // The first index whose element orders after `object` (or, without `afterEqual`, does not
    // order before it).
    std::int32_t sortedPosition(const zeObject* object, zeObjectOrderFunction order, bool afterEqual) const
    {
        std::int32_t low = 0;
        std::int32_t high = getCount();
        while (low < high)
        {
            const std::int32_t middle = low + (high - low) / 2;
            const int side = order(get(middle), object);
            if (side < 0 || (afterEqual && side == 0))
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    }

    // A subclass may replace an inherited field; the element's own field at that index is the
    // one that locates and compares its value.
    static bool holds(const zeObject* object, const zeMetaField* field, const void* value)
    {
        if (object == nullptr)
            return false;
        const zeMetaField* own = object->getMeta()->getIndexedMetaField(field->getIndex());
        if (own == nullptr || own->getKind() != field->getKind() || std::strcmp(own->getName(), field->getName()) != 0)
            return false;
        zeComparePairs pairs;
        zeCompareContext context{false, &pairs};
        return own->isAlikeValue(own->locate(object), value, context);
    }
};

} // namespace Qel::Core
