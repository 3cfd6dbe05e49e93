#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/math/zeMatrix44fMetaField.h>

namespace Qel::Attrs {

/// Skinning matrices held by value (a snapshot of a palette taken while drawing), in the order
/// of the geometry's blend indices. Applied, they become the device's vertex-blend matrices 0,
/// 1, ... Taken from per-frame pools: configuring within the room it had allocates nothing.
class zeBlendMatricesAttr : public zeAttr
{
    ZE_OBJECT(zeBlendMatricesAttr, zeAttr)

public:
    /// Sets the number of matrices; matrices that are new are the identity, the others keep
    /// their values. False for a negative count or no memory.
    bool configure(std::int32_t count);
    std::int32_t getMatrixCount() const { return _matrices.count(); }
    Math::zeMatrix44f* getMatrices() { return _matrices.data(); }
    const Math::zeMatrix44f* getMatrices() const { return _matrices.data(); }
    /// Copies `matrix` into entry `index`; false outside the array.
    bool setMatrix(std::int32_t index, const Math::zeMatrix44f& matrix);

#define zeBlendMatricesAttr_FIELDS(FIELD) FIELD(Core::zeMemoryRef<Math::zeMatrix44f>, matrices)
    ZE_FIELDS(zeBlendMatricesAttr)
};

} // namespace Qel::Attrs
