/*
 * Creates, copies, compares and clears one object reference inside an owner, reaching the slot
 * through the access functions, which must be set before any slot is touched. Copying and
 * comparing both turn on effectiveCopyCode, so a value is judged by the same rule that copies it.
 * Deep copies and deep comparisons do not recurse here: each new pair is handed to the context's
 * schedule, and the context's map of copies keeps a shared target shared.
 */
#include <zesg/platform/core/zeObjectRefMetaField.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeObjectRefMetaField)

void zeObjectRefMetaField::setReferencedClass(zeMetaGetter lazy, zeMetaGetter safe)
{
    // The type checks and construction below call the safe getter; the lazy one only serves
    // getReferencedClass.
    _referencedClass = lazy;
    _referencedClassSafe = safe;
}

void zeObjectRefMetaField::setCopyCodes(std::uint8_t shallow, std::uint8_t deep)
{
    _shallowCopyCode = shallow;
    _deepCopyCode = deep;
}

bool zeObjectRefMetaField::accepts(const zeObject* value) const
{
    return value == nullptr || _referencedClassSafe == nullptr || value->isOfType(_referencedClassSafe());
}

bool zeObjectRefMetaField::acceptsClass(const zeMetaObject* meta) const
{
    return _referencedClassSafe == nullptr || meta->isOfType(_referencedClassSafe());
}

zeResult zeObjectRefMetaField::set(zeObject* owner, zeObject* value) const
{
    if (!accepts(value))
        return kFailure;
    // The owner is notified after the store, so whatever reacts finds the new value in the slot.
    setSlot(locate(owner), value);
    notifyChanged(owner);
    return kSuccess;
}

void zeObjectRefMetaField::initializeValue(zeObject* owner, void* slot) const
{
    zeObject* object = nullptr;
    if (_construct && _referencedClassSafe != nullptr && isReferenceCounted())
        object = _referencedClassSafe()->createInstance(owner->getMemoryPool());
    setSlot(slot, object);
    // The slot took its own reference in setSlot, so the one from creation is dropped and the
    // owner's slot alone keeps the object alive.
    if (object != nullptr)
        object->decrementRefCount();
}

zeFieldCopyCode zeObjectRefMetaField::effectiveCopyCode(CopyMethod method) const
{
    // For example, code 0 on a counted field gives Share for a shallow copy and Deep for a deep
    // one, while code 3 on an uncounted field gives Share.
    auto code = static_cast<zeFieldCopyCode>(method == kZECopyDeep ? _deepCopyCode : _shallowCopyCode);
    // Only a counted reference can own a copy.
    if (!isReferenceCounted() && (code == kZEFieldCopyDeep || code == kZEFieldCopyContents))
        return kZEFieldCopyShare;
    if (code == kZEFieldCopyDefault)
        return method == kZECopyDeep && isReferenceCounted() ? kZEFieldCopyDeep : kZEFieldCopyShare;
    return code;
}

namespace {

// Returns the copy of a source together with one reference that the caller must drop, whether the
// copy is new or was found in the map.
zeObject* copyOf(const zeObject* source, zeCopyContext& context)
{
    if (zeObject* done = context.copies->find(source))
    {
        done->incrementRefCount();
        return done;
    }
    zeObject* copy = source->getMeta()->createInstanceToFill(source->getMemoryPool());
    if (copy == nullptr)
        return nullptr;
    // Registered while its fields are still unfilled, so a later reference to the same source,
    // even one inside a cycle, finds this copy instead of making another.
    context.copies->add(source, copy);
    context.copies->schedule(source, copy);
    return copy;
}

} // namespace

zeObject* zeObjectRefMetaField::sharedTarget(zeObject* from, const zeCopyContext& context) const
{
    // A deep copy points back-references at the copies of their targets when those are copied.
    if (isReferenceCounted() || context.method != kZECopyDeep || from == nullptr)
        return from;
    zeObject* copy = context.copies->find(from);
    return copy != nullptr ? copy : from;
}

zeObject* zeObjectRefMetaField::ownObjectFor(void* destination, const zeObject* from) const
{
    if (from == nullptr)
        return nullptr;
    zeObject* own = getSlot(destination);
    // An own object of another class cannot take the source's fields; null makes copyValue replace
    // it with a copy instead.
    if (own != nullptr)
        return own->getMeta() == from->getMeta() ? own : nullptr;
    // An owner that makes the object only when it needs one (a group's child list) gets its own
    // now, as the source has one.
    own = from->getMeta()->createInstanceToFill(from->getMemoryPool());
    if (own == nullptr)
        return nullptr;
    setSlot(destination, own);
    own->decrementRefCount();
    return own;
}

void zeObjectRefMetaField::copyValue(zeObject*, void* destination, const void* source, zeCopyContext& context) const
{
    zeObject* from = getSlot(source);
    zeFieldCopyCode code = effectiveCopyCode(context.method);
    // An object made with its owner is copied into the copy's own object.
    if (code == kZEFieldCopyDeep && _construct)
        code = kZEFieldCopyContents;
    switch (code)
    {
    case kZEFieldCopySkip:
        return;
    case kZEFieldCopyContents:
        if (zeObject* own = ownObjectFor(destination, from); own != nullptr)
        {
            // Owned objects are filled at once, so the owner's copy hook sees them complete.
            own->copyWith(from, context);
            return;
        }
        // Reached with a null source, which empties the slot, or when the own object has another
        // class or could not be made.
        [[fallthrough]];
    case kZEFieldCopyDeep:
    {
        zeObject* copy = from != nullptr ? copyOf(from, context) : nullptr;
        setSlot(destination, copy);
        if (copy != nullptr)
            copy->decrementRefCount();
        return;
    }
    default:
        // Also stores a null source as null, so the destination drops what it held before.
        setSlot(destination, sharedTarget(from, context));
        return;
    }
}

bool zeObjectRefMetaField::isAlikeValue(const void* a, const void* b, zeCompareContext& context) const
{
    zeObject* first = getSlot(a);
    zeObject* second = getSlot(b);
    switch (effectiveCopyCode(context.deep ? kZECopyDeep : kZECopyShallow))
    {
    case kZEFieldCopySkip:
        return true;
    case kZEFieldCopyShare:
    case kZEFieldCopyDefault:
        // Back-references of two deeply compared graphs match when they point at objects
        // that are compared with each other.
        return first == second || (context.deep && !isReferenceCounted() && context.pairs->contains(first, second));
    default:
        // Null matches only null here. Two distinct objects need exactly the same class, and true
        // is then provisional: their contents are settled by the scheduled pair.
        if (first == nullptr || second == nullptr || first == second)
            return first == second;
        if (first->getMeta() != second->getMeta())
            return false;
        context.pairs->schedule(first, second);
        return true;
    }
}

void zeObjectRefMetaField::applyRow(const zeFieldRow& row)
{
    zeMetaField::applyRow(row);
    _construct = row.construct;
    _linkCode = row.linkCode;
    setCopyCodes(row.shallowCopyCode, row.deepCopyCode);
}

void zeObjectRefMetaField::userCopyShallow(const zeObject* source)
{
    *this = *static_cast<const zeObjectRefMetaField*>(source);
}

void zeObjectRefMetaField::clearValue(void* slot) const
{
    setSlot(slot, nullptr);
}

} // namespace Qel::Core
