/*
 * Treats a whole element block as one field value by pairing two helpers: the access table counts,
 * resizes and clears the raw block, while the element field initialises, copies and compares the
 * single elements. Every size change that can add elements goes through resizeSlot, so new
 * elements get the element field's default.
 */
#include <zesg/platform/core/zeMemoryRefMetaField.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeMemoryRefMetaField)

bool zeMemoryRefMetaField::resizeSlot(void* slot, std::int32_t count, zeMemoryPool* pool) const
{
    // Read before the resize, since only the elements from here on are new: going from 2 to 5
    // initialises 2, 3 and 4, and shrinking initialises none.
    std::int32_t old = countOf(slot);
    if (!_access->resize(slot, count, pool))
        return false;
    for (std::int32_t i = old; i < count; ++i)
        _elementField->initializeValue(nullptr, elementOf(slot, i));
    return true;
}

zeResult zeMemoryRefMetaField::allocateFieldMemory(zeObject* owner, std::int32_t count) const
{
    void* slot = locate(owner);
    // Emptying first makes the old count 0, so every element is given its default;
    // reallocateFieldMemory skips this step to keep the elements.
    _access->clear(slot);
    return resizeSlot(slot, count, owner->getMemoryPool()) ? kSuccess : kFailure;
}

zeResult zeMemoryRefMetaField::reallocateFieldMemory(zeObject* owner, std::int32_t count) const
{
    return resizeSlot(locate(owner), count, owner->getMemoryPool()) ? kSuccess : kFailure;
}

zeResult zeMemoryRefMetaField::resetFieldMemory(zeObject* owner) const
{
    _access->clear(locate(owner));
    return kSuccess;
}

void zeMemoryRefMetaField::initializeValue(zeObject*, void* slot) const
{
    _access->clear(slot);
}

void zeMemoryRefMetaField::copyValue(zeObject* owner, void* destination, const void* source,
                                     zeCopyContext& context) const
{
    std::int32_t count = countOf(source);
    // The old elements go first, so the copies are made into freshly defaulted ones.
    _access->clear(destination);
    if (!resizeSlot(destination, count, owner->getMemoryPool()))
        return;
    for (std::int32_t i = 0; i < count; ++i)
        _elementField->copyValue(owner, elementOf(destination, i), elementOf(source, i), context);
}

bool zeMemoryRefMetaField::isAlikeValue(const void* a, const void* b, zeCompareContext& context) const
{
    std::int32_t count = countOf(a);
    if (count != countOf(b))
        return false;
    for (std::int32_t i = 0; i < count; ++i)
        if (!_elementField->isAlikeValue(elementOf(a, i), elementOf(b, i), context))
            return false;
    return true;
}

void zeMemoryRefMetaField::userCopyShallow(const zeObject* source)
{
    *this = *static_cast<const zeMemoryRefMetaField*>(source);
}

void zeMemoryRefMetaField::clearValue(void* slot) const
{
    _access->clear(slot);
}

} // namespace Qel::Core
