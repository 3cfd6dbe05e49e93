#pragma once

#include <zesg/platform/core/zeMetaField.h>

#include <cstdint>

namespace Qel::Core {

/// Reads and resizes one kind of element block (a zeMemoryRef<T>).
struct zeMemoryRefAccess
{
    std::int32_t (*count)(const void* slot);
    void* (*element)(const void* slot, std::int32_t index);
    /// Sets the element count, keeping the first elements; false when out of memory.
    bool (*resize)(void* slot, std::int32_t count, zeMemoryPool* pool);
    void (*clear)(void* slot);
};

/// A block of elements owned by the object, each element described by an element field (a
/// number, a vector, a matrix, text or an object reference).
class zeMemoryRefMetaField : public zeMetaField
{
    ZE_OBJECT(zeMemoryRefMetaField, zeMetaField)

public:
    zeFieldKind getKind() const override { return kZEFieldMemoryRef; }
    const zeMetaField* getElementField() const { return _elementField.get(); }
    void setElementField(zeMetaField* element) { _elementField = element; }
    void setAccess(const zeMemoryRefAccess* access) { _access = access; }

    /// Replaces `owner`'s block with `count` new default elements.
    zeResult allocateFieldMemory(zeObject* owner, std::int32_t count) const;
    /// Changes the element count of `owner`'s block, keeping the elements that remain.
    zeResult reallocateFieldMemory(zeObject* owner, std::int32_t count) const;
    /// Frees `owner`'s block.
    zeResult resetFieldMemory(zeObject* owner) const;
    std::int32_t getFieldCount(const zeObject* owner) const { return countOf(locate(owner)); }

    std::int32_t countOf(const void* slot) const { return _access->count(slot); }
    void* elementOf(const void* slot, std::int32_t index) const { return _access->element(slot, index); }
    bool resizeSlot(void* slot, std::int32_t count, zeMemoryPool* pool) const;

    void initializeValue(zeObject* owner, void* slot) const override;
    void copyValue(zeObject* owner, void* destination, const void* source, zeCopyContext& context) const override;
    bool isAlikeValue(const void* a, const void* b, zeCompareContext& context) const override;
    void clearValue(void* slot) const override;
    void userCopyShallow(const zeObject* source) override;

private:
    zeSmartPointer<zeMetaField> _elementField;
    const zeMemoryRefAccess* _access = nullptr;
};

} // namespace Qel::Core
