#pragma once

#include <zesg/platform/core/zeMemoryPool.h>
#include <zesg/platform/core/zeReflection.h>
#include <zesg/platform/core/zeResult.h>
#include <zesg/platform/core/zeSmartPointer.h>

#include <cstdint>

namespace Qel::Core {

class zeMetaObject;
struct zeCopyContext;
struct zeCompareContext;

/// How `copy` treats referenced objects: a shallow copy shares them, a deep copy copies them.
/// Each reference field can refine this with its copy codes (see zeObjectRefMetaField).
enum CopyMethod : std::int32_t
{
    kZECopyShallow = 0,
    kZECopyDeep = 1
};

/// The reflective, reference-counted root of every class of the object system.
///
/// Objects are created only through their class's meta object (`X::_instantiate()`), which
/// allocates them from a memory pool and hands the caller the one first reference. The life of an
/// object, in order:
///   creation:    C++ construction, userConstruct(), field defaults (and objects of fields marked
///                construct), userAllocateFields(f), userInstantiate(f); f is true when the
///                fields are about to be filled from a file or by a copy.
///   destruction: when the count reaches zero: userRelease(), then __bootstrapDestruct(), which
///                calls userDeallocateFields(), userDestruct(), the C++ destructor (releasing
///                counted references) and frees the memory. Objects whose count reaches zero
///                during another object's destruction are destroyed after it, one at a time, so
///                releasing a long chain takes no stack per link.
class zeObject
{
    ZE_OBJECT_STATICS(zeObject)

public:
    using zeParentClass = void;
    static constexpr bool zeIsAbstractClass = false;

    // The overridable operations, in their fixed order.
    virtual void __bootstrapDestruct();
    virtual void userAllocateFields(bool fromFileOrCopy);
    virtual void userDeallocateFields();
    virtual void userCopyDeep(const zeObject* source);
    virtual void userCopyShallow(const zeObject* source);
    virtual bool userIsAlikeDeep(const zeObject* other) const;
    virtual bool userIsAlikeShallow(const zeObject* other) const;
    virtual void userInstantiate(bool fromFileOrCopy);
    virtual void userRelease();
    virtual void userConstruct();
    virtual void userDestruct();
    virtual void userResetFields(bool fromFile);
    virtual void preWrite();
    virtual void preFileWrite();
    virtual void postRead();
    virtual void postFileRead();
    virtual void clean();
    virtual void makeAbstract(zeMetaObject* storedClass);
    virtual void makeConcrete(zeMetaObject* storedClass);
    /// A new instance of this object's class (same pool) holding a copy of this object; the
    /// caller owns its one reference. Null when the class cannot be instantiated.
    virtual zeObject* createCopy(CopyMethod method) const;
    virtual zeMetaObject* getMeta() const;

    void incrementRefCount() { ++_refCount; }
    /// Releases one reference; the object is destroyed when none is left.
    void decrementRefCount();
    std::int32_t getRefCount() const { return _refCount; }

    /// True when this object's class is `meta` or derives from it.
    bool isOfType(const zeMetaObject* meta) const;
    bool isOfExactType(const zeMetaObject* meta) const { return meta != nullptr && getMeta() == meta; }

    zeMemoryPool* getMemoryPool() const { return zeMemoryPool::getPoolOf(this); }
    void* malloc(std::size_t size) const { return getMemoryPool()->malloc(size); }
    void* realloc(void* block, std::size_t size) const { return getMemoryPool()->realloc(block, size); }
    void free(void* block) const { zeMemory::zeFree(block); }

    /// Copies the reflected fields of `source`, which must be of this object's class, a subclass or
    /// a base class (then only the common fields are copied), then calls userCopyShallow or
    /// userCopyDeep. A deep copy copies every shared object once and keeps cycles.
    zeResult copy(const zeObject* source, CopyMethod method);
    zeResult copyDeep(const zeObject* source) { return copy(source, kZECopyDeep); }
    zeSmartPointer<zeObject> createCopyRef(CopyMethod method) const;

    /// Field by field comparison of two objects of the same class; references compare by identity
    /// (shallow) or by their objects' fields (deep), as their copy codes say.
    bool isAlikeShallow(const zeObject* other) const;
    bool isAlikeDeep(const zeObject* other) const;

    /// Sets every reflected field back to its default, then calls userResetFields(fromFile).
    void resetFields(bool fromFile);

    // Used by the object system's field machinery: one object's own fields (and user hook); the
    // objects they reach are scheduled in the context.
    zeResult copyWith(const zeObject* source, zeCopyContext& context);
    bool isAlikeWith(const zeObject* other, zeCompareContext& context) const;

protected:
    zeObject() = default;
    zeObject(const zeObject&) = delete;
    /// Assignment never touches the reference count (meta fields copy themselves by assignment).
    zeObject& operator=(const zeObject&) { return *this; }
    virtual ~zeObject() = default;

private:
    void destroy();
    bool isAlike(const zeObject* other, bool deep) const;

    std::int32_t _refCount = 1;
};

} // namespace Qel::Core
