#pragma once

#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/gfx/zeGfxTypes.h>

#include <cstdint>

namespace Qel::Gfx {

/// Answers how many units of a kind (lights, texture units, blend matrices...) a device has;
/// attributes ask it how many stacks their class needs.
class zeCapabilityManager : public Core::zeObject
{
    ZE_ABSTRACT_OBJECT(zeCapabilityManager, Core::zeObject)

public:
    /// The number of units of `kind`; 0 for an unknown kind.
    virtual std::int32_t getUnitCount(ZE_GFX_CAPABILITY kind) const = 0;
};

} // namespace Qel::Gfx
