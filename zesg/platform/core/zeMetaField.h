#pragma once

#include <zesg/platform/core/zeCopyContext.h>
#include <zesg/platform/core/zeObject.h>

#include <cstdint>

namespace Qel::Core {

struct zeFieldRow;
class zeMetaField;

/// What a field holds; the file reader and writer treat each kind in its own way.
enum zeFieldKind : std::int32_t
{
    kZEFieldValue = 0,  ///< plain numbers: a scalar type times a count
    kZEFieldEnum,       ///< a 32-bit value of a meta enumeration
    kZEFieldString,     ///< shared text (zeStringRef)
    kZEFieldObjectRef,  ///< a reference to a reflective object, counted or not
    kZEFieldRawRef,     ///< a plain pointer that is never stored
    kZEFieldMemoryRef   ///< a block of elements, each described by an element field
};

using zeFieldChangeCallback = void (*)(zeObject* owner, const zeMetaField* field);
using zeFieldLocator = void* (*)(zeObject* owner);

/// Describes one reflected field of a class: its name, where it lives in an instance and how its
/// value is given a default, copied and compared. Meta fields are shared by a class and its
/// subclasses; a subclass that changes one replaces it with a copy (zeMetaObject).
class zeMetaField : public zeObject
{
    ZE_ABSTRACT_OBJECT(zeMetaField, zeObject)

public:
    const char* getName() const { return _name; }
    std::int32_t getIndex() const { return _index; }
    virtual zeFieldKind getKind() const = 0;

    bool isPersistent() const { return _persistent; }
    void setPersistent(bool persistent) { _persistent = persistent; }
    zeFieldChangeCallback getChangeCallback() const { return _onChange; }
    void setChangeCallback(zeFieldChangeCallback callback) { _onChange = callback; }

    /// The field's storage inside `owner` (null for a descriptor, which has no owner).
    void* locate(zeObject* owner) const { return _locate(owner); }
    const void* locate(const zeObject* owner) const { return _locate(const_cast<zeObject*>(owner)); }
    bool hasLocation() const { return _locate != nullptr; }

    /// Gives the field of a new instance its default.
    virtual void initializeValue(zeObject* owner, void* slot) const = 0;
    virtual void copyValue(zeObject* owner, void* destination, const void* source,
                           zeCopyContext& context) const = 0;
    virtual bool isAlikeValue(const void* a, const void* b, zeCompareContext& context) const = 0;
    /// Drops what the value holds (references, blocks, text); plain numbers are left alone. Used to
    /// break the references of objects that are thrown away together.
    virtual void clearValue(void* slot) const;

    /// Takes the table properties that do not depend on the member's type.
    virtual void applyRow(const zeFieldRow& row);
    /// Calls the change callback, if any, after `owner`'s field was changed through reflection.
    void notifyChanged(zeObject* owner) const;

    /// Set by the meta object when the field is appended to a class.
    void bind(const char* name, zeFieldLocator locator, std::int32_t index);
    void setIndex(std::int32_t index) { _index = index; }

private:
    const char* _name = "";
    zeFieldLocator _locate = nullptr;
    std::int32_t _index = -1;
    bool _persistent = true;
    zeFieldChangeCallback _onChange = nullptr;
};

} // namespace Qel::Core
