#pragma once

#include <zesg/platform/core/zeMetaField.h>

#include <cstdint>

namespace Qel::Core {

/// How a copy treats one reference field; a field has one code for shallow and one for deep copies.
enum zeFieldCopyCode : std::uint8_t
{
    kZEFieldCopyDefault = 0,   ///< shallow copies share the object, deep copies copy it deeply;
                               ///< references that are not counted are shared, except that a
                               ///< deep copy points them at the copy of their target when the
                               ///< target was copied before
    kZEFieldCopyShare = 1,     ///< the copy refers to the same object
    kZEFieldCopyContents = 2,  ///< the copy keeps its own object and copies the source object's
                               ///< fields into it shallowly (an owned list gets the same elements)
    kZEFieldCopyDeep = 3,      ///< the copy refers to a deep copy of the object
    kZEFieldCopySkip = 4       ///< the copy's field is left as it was
};

/// Reads and writes one kind of reference slot (a zeSmartPointer<T> or a plain T*).
struct zeObjectRefAccess
{
    zeObject* (*get)(const void* slot);
    /// Stores `object`, taking a reference when the slot is counted and releasing the old one.
    void (*set)(void* slot, zeObject* object);
    bool counted;
};

/// A reference to a reflective object of a given class (or a subclass).
class zeObjectRefMetaField : public zeMetaField
{
    ZE_OBJECT(zeObjectRefMetaField, zeMetaField)

public:
    zeFieldKind getKind() const override { return kZEFieldObjectRef; }

    /// The class the reference must point to; may still be unregistered (a lazy meta object).
    zeMetaObject* getReferencedClass() const { return _referencedClass != nullptr ? _referencedClass() : nullptr; }
    void setReferencedClass(zeMetaGetter lazy, zeMetaGetter safe);
    bool isReferenceCounted() const { return _access != nullptr && _access->counted; }
    void setAccess(const zeObjectRefAccess* access) { _access = access; }
    /// True when a new owner creates the referenced object with itself.
    bool isConstruct() const { return _construct; }
    void setConstruct(bool construct) { _construct = construct; }
    std::uint8_t getLinkCode() const { return _linkCode; }
    void setLinkCode(std::uint8_t code) { _linkCode = code; }
    std::uint8_t getShallowCopyCode() const { return _shallowCopyCode; }
    std::uint8_t getDeepCopyCode() const { return _deepCopyCode; }
    void setCopyCodes(std::uint8_t shallow, std::uint8_t deep);

    zeObject* get(const zeObject* owner) const { return getSlot(locate(owner)); }
    /// Stores `value` in `owner`'s field; fails (changing nothing) when `value` is not of the
    /// referenced class.
    zeResult set(zeObject* owner, zeObject* value) const;
    /// True when `value` may be stored in this field (null always may).
    bool accepts(const zeObject* value) const;
    /// True when an object of class `meta` may be held.
    bool acceptsClass(const zeMetaObject* meta) const;

    zeObject* getSlot(const void* slot) const { return _access->get(slot); }
    void setSlot(void* slot, zeObject* value) const { _access->set(slot, value); }

    void initializeValue(zeObject* owner, void* slot) const override;
    void copyValue(zeObject* owner, void* destination, const void* source, zeCopyContext& context) const override;
    bool isAlikeValue(const void* a, const void* b, zeCompareContext& context) const override;
    void clearValue(void* slot) const override;
    void applyRow(const zeFieldRow& row) override;
    void userCopyShallow(const zeObject* source) override;

private:
    zeFieldCopyCode effectiveCopyCode(CopyMethod method) const;
    zeObject* sharedTarget(zeObject* from, const zeCopyContext& context) const;
    /// The destination's own object to fill from `from` (made when the slot is empty); null when
    /// there is nothing to copy or the slot holds an object of another class.
    zeObject* ownObjectFor(void* destination, const zeObject* from) const;

    zeMetaGetter _referencedClass = nullptr;
    zeMetaGetter _referencedClassSafe = nullptr;
    const zeObjectRefAccess* _access = nullptr;
    bool _construct = false;
    std::uint8_t _linkCode = 0;
    std::uint8_t _shallowCopyCode = kZEFieldCopyDefault;
    std::uint8_t _deepCopyCode = kZEFieldCopyDefault;
};

} // namespace Qel::Core
