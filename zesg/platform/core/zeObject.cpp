/*
 * Implements object lifetime, copying and comparison on top of the class descriptions. A count
 * that drops to zero leads to destroy(), which runs the release hooks and uses a per-thread queue
 * to flatten nested releases. copy() and isAlike() are loops over a work list: copyWith() and
 * isAlikeWith() handle one object or pair through its reflected fields, and the context carries
 * the pairs still to be visited.
 */
#include <zesg/platform/core/zeObject.h>

#include <zesg/platform/core/zeMetaField.h>
#include <zesg/platform/core/zeMetaObject.h>

#include <cstring>
#include <limits>
#include <new>

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeObject)

void zeObjectAddReference(zeObject* object)
{
    if (object != nullptr)
        object->incrementRefCount();
}

void zeObjectReleaseReference(zeObject* object)
{
    if (object != nullptr)
        object->decrementRefCount();
}

namespace {
// While an object is being destroyed, references taken and released by its hooks never bring
// the count to zero again.
constexpr std::int32_t kDestroying = std::numeric_limits<std::int32_t>::max() / 2;

// The objects waiting for destruction on this thread. Each thread releases its own graphs, so
// each has its own queue; it is plain data (no destructor), so that releases while the thread's
// or the process's statics are destroyed still find it. Its buffer is freed when the thread ends.
struct ReleaseQueue
{
    zeObject** objects;
    std::int32_t count;
    std::int32_t capacity;
    // True while a destroy() call further up this thread's stack is emptying the queue; nested
    // calls then normally just append.
    bool draining;
};
thread_local ReleaseQueue releaseQueue{};

// False when out of memory.
bool grow(ReleaseQueue& queue)
{
    // Constructed on the thread's first grow(), so its destructor frees the buffer at thread exit
    // and leaves the queue zeroed.
    thread_local struct Owner
    {
        ~Owner()
        {
            ::operator delete(releaseQueue.objects);
            releaseQueue = {};
        }
    } owner;
    const std::int32_t capacity = queue.capacity < 64 ? 64 : queue.capacity * 2;
    auto* grown = static_cast<zeObject**>(::operator new(sizeof(zeObject*) * static_cast<std::size_t>(capacity), std::nothrow));
    if (grown == nullptr)
        return false;
    if (queue.count > 0)
        std::memcpy(grown, queue.objects, sizeof(zeObject*) * static_cast<std::size_t>(queue.count));
    ::operator delete(queue.objects);
    queue.objects = grown;
    queue.capacity = capacity;
    return true;
}

void destroyNow(zeObject* object)
{
    // userRelease() comes first, while the object's fields and C++ parts are still intact.
    object->userRelease();
    object->__bootstrapDestruct();
}

} // namespace

void zeObject::decrementRefCount()
{
    // The count is a plain integer, so one object's references must not be changed from two
    // threads at once.
    if (--_refCount == 0)
        destroy();
}

void zeObject::destroy()
{
    // Objects released while another one is being destroyed wait their turn, so releasing a long
    // chain (a group holding a group holding ...) takes no stack per link.
    ReleaseQueue& queue = releaseQueue;
    _refCount = kDestroying;
    if (queue.draining)
    {
        // If the queue cannot grow, the object is destroyed on the spot, at the cost of nested
        // stack use.
        if (queue.count < queue.capacity || grow(queue))
            queue.objects[queue.count++] = this;
        else
            destroyNow(this);
        return;
    }
    queue.draining = true;
    destroyNow(this);
    // The entry is taken off before its destruction, which may append more or replace the buffer.
    // For A holding B holding C, with no other references, A's destruction queues B and B's queues
    // C, so the count goes 1, 0, 1, 0.
    while (queue.count > 0)
        destroyNow(queue.objects[--queue.count]);
    queue.draining = false;
}

void zeObject::__bootstrapDestruct()
{
    // Read first, because getMeta() is virtual and the object no longer exists when the counter is
    // lowered.
    zeMetaObject* meta = getMeta();
    userDeallocateFields();
    userDestruct();
    this->~zeObject();
    zeMemory::zeFree(this);
    meta->_liveInstances.fetch_sub(1, std::memory_order_relaxed);
}

void zeObject::userAllocateFields(bool) {}
void zeObject::userDeallocateFields() {}
void zeObject::userCopyDeep(const zeObject*) {}
void zeObject::userCopyShallow(const zeObject*) {}
bool zeObject::userIsAlikeDeep(const zeObject*) const { return true; }
bool zeObject::userIsAlikeShallow(const zeObject*) const { return true; }
void zeObject::userInstantiate(bool) {}
void zeObject::userRelease() {}
void zeObject::userConstruct() {}
void zeObject::userDestruct() {}
void zeObject::userResetFields(bool) {}
void zeObject::preWrite() {}
void zeObject::preFileWrite() {}
void zeObject::postRead() {}
void zeObject::postFileRead() {}
void zeObject::clean() {}
void zeObject::makeAbstract(zeMetaObject*) {}
void zeObject::makeConcrete(zeMetaObject*) {}

zeMetaObject* zeObject::getMeta() const
{
    return _Meta;
}

bool zeObject::isOfType(const zeMetaObject* meta) const
{
    return meta != nullptr && getMeta()->isOfType(meta);
}

zeObject* zeObject::createCopy(CopyMethod method) const
{
    zeObject* copy = getMeta()->createInstanceToFill(getMemoryPool());
    // When copy() reports failure, the new object's only reference is dropped, which destroys it.
    if (copy != nullptr && copy->copy(this, method) != kSuccess)
    {
        copy->decrementRefCount();
        return nullptr;
    }
    return copy;
}

zeSmartPointer<zeObject> zeObject::createCopyRef(CopyMethod method) const
{
    zeSmartPointer<zeObject> copy;
    copy.adopt(createCopy(method));
    return copy;
}

zeResult zeObject::copy(const zeObject* source, CopyMethod method)
{
    zeCopyMap copies;
    // Recording the root pair first lets a reference back to source resolve to this object instead
    // of a second copy.
    copies.add(source, this);
    zeCopyContext context{method, &copies};
    zeResult result = copyWith(source, context);
    while (result == kSuccess && copies.hasWork())
    {
        auto [from, to] = copies.takeWork();
        to->copyWith(from, context);
    }
    return result;
}

zeResult zeObject::copyWith(const zeObject* source, zeCopyContext& context)
{
    if (source == nullptr)
        return kFailure;
    if (source == this)
        return kSuccess;
    // Picks the more basic of the two classes: if this has 5 fields and source is of its base
    // class with 3, indices 0 to 2 are copied. Unrelated classes fail.
    const zeMetaObject* common = isOfType(source->getMeta()) ? source->getMeta()
                               : source->isOfType(getMeta()) ? getMeta()
                                                             : nullptr;
    if (common == nullptr)
        return kFailure;
    const zeMetaObject* mine = getMeta();
    for (std::int32_t i = 0; i < common->getFieldCount(); ++i)
    {
        const zeMetaField* field = mine->getIndexedMetaField(i);
        field->copyValue(this, field->locate(this), field->locate(source), context);
    }
    // source can be of a base class here, so the hook must not assume it has this object's class.
    if (context.method == kZECopyDeep)
        userCopyDeep(source);
    else
        userCopyShallow(source);
    return kSuccess;
}

bool zeObject::isAlikeShallow(const zeObject* other) const
{
    return isAlike(other, false);
}

bool zeObject::isAlikeDeep(const zeObject* other) const
{
    return isAlike(other, true);
}

bool zeObject::isAlike(const zeObject* other, bool deep) const
{
    zeComparePairs pairs;
    zeCompareContext context{deep, &pairs};
    pairs.schedule(this, other);
    bool alike = true;
    while (alike && pairs.hasWork())
    {
        auto [a, b] = pairs.takeWork();
        alike = a->isAlikeWith(b, context);
    }
    return alike;
}

bool zeObject::isAlikeWith(const zeObject* other, zeCompareContext& context) const
{
    if (other == this)
        return true;
    // Unlike copyWith(), this asks for exactly the same class; an object of a subclass is not
    // alike.
    if (other == nullptr || other->getMeta() != getMeta())
        return false;
    const zeMetaObject* meta = getMeta();
    for (std::int32_t i = 0; i < meta->getFieldCount(); ++i)
    {
        const zeMetaField* field = meta->getIndexedMetaField(i);
        if (!field->isAlikeValue(field->locate(this), field->locate(other), context))
            return false;
    }
    // The hook is asked only once the reflected fields have all matched.
    return context.deep ? userIsAlikeDeep(other) : userIsAlikeShallow(other);
}

void zeObject::resetFields(bool fromFile)
{
    getMeta()->initializeFields(this);
    userResetFields(fromFile);
}

} // namespace Qel::Core
