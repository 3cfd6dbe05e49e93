#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeNonRefCountedObjectList.h>
#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/core/zeTObjectList.h>
#include <zesg/platform/math/zeMatrix44fMetaField.h>

namespace Qel::Utils {

/// A matrix as an object, for matrices that several holders share by reference (skinning
/// matrices that attributes point at, pooled per-frame matrices). A new one is the identity.
class zeMatrixObject : public Core::zeObject
{
    ZE_OBJECT(zeMatrixObject, Core::zeObject)

public:
    Math::zeMatrix44f& getMatrix() { return _matrix; }
    const Math::zeMatrix44f& getMatrix() const { return _matrix; }
    void setMatrix(const Math::zeMatrix44f& matrix) { _matrix = matrix; }

#define zeMatrixObject_FIELDS(FIELD) FIELD(Math::zeMatrix44f, matrix, .def(Math::zeMatrix44f::kIdentity))
    ZE_FIELDS(zeMatrixObject)
};

/// Matrix objects referred to without a reference (those of a compiled graph being drawn).
class zeNonRefCountedMatrixObjectList
    : public Core::zeTObjectList<zeMatrixObject, Core::zeNonRefCountedObjectList>
{
    ZE_OBJECT(zeNonRefCountedMatrixObjectList, Core::zeNonRefCountedObjectList)
};

} // namespace Qel::Utils
