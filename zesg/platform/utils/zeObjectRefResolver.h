#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>

namespace Qel::Core {
class zeMetaField;
}

namespace Qel::Utils {

/// Stands for an object that is named rather than held (a node in another scene file, say) and
/// finds it when it is needed.
///
/// A subclass stores what names the object in its own persistent fields and implements
/// resolveObject. The object found is the resolved object: it is held with a reference, shared by
/// copies and never stored in files, so a resolver read from a file resolves again on demand.
class zeObjectRefResolver : public Core::zeObject
{
    ZE_ABSTRACT_OBJECT(zeObjectRefResolver, Core::zeObject)

public:
    /// Finds the object and makes it the resolved object, or clears the resolved object when
    /// nothing is found; true when an object was found. `owner` and `field` name the reference
    /// being resolved (either may be null); a resolver need not consult them.
    virtual bool resolveObject(Core::zeObject* owner, Core::zeMetaField* field) = 0;

    /// The resolved object, resolving first when none is held (a failed resolution is tried
    /// again on the next call); null when nothing is found.
    Core::zeObject* resolve(Core::zeObject* owner, Core::zeMetaField* field)
    {
        if (_resolvedObject == nullptr)
            resolveObject(owner, field);
        return _resolvedObject;
    }

    Core::zeObject* getResolvedObject() const { return _resolvedObject; }
    /// Replaces the resolved object, taking a reference on it; null clears it.
    void setResolvedObject(Core::zeObject* object) { _resolvedObject = object; }

#define zeObjectRefResolver_FIELDS(FIELD)                                                               \
    FIELD(zeSmartPointer<Core::zeObject>, resolvedObject,                                               \
          .notPersistent().copyCodes(Core::kZEFieldCopyShare, Core::kZEFieldCopyShare))
    ZE_FIELDS(zeObjectRefResolver)
};

} // namespace Qel::Utils
