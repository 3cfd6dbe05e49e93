#pragma once

#include <zesg/platform/gfx/zeCapabilityManager.h>

namespace Qel::Gfx {

/// The capabilities of a modest device, for work done without one (compiling, tools, tests):
///
///     lights 8, clip planes 6, vertex blend matrices 4, vertex shader constants 96,
///     pixel shader constants 8, render destinations 1, texture coordinate sets 8,
///     texture image units 8, texture units 4.
class zeGenericCapabilityManager : public zeCapabilityManager
{
    ZE_OBJECT(zeGenericCapabilityManager, zeCapabilityManager)

public:
    std::int32_t getUnitCount(ZE_GFX_CAPABILITY kind) const override { return getGenericUnitCount(kind); }

    /// The generic count of `kind` (the table above); 0 for an unknown kind.
    static std::int32_t getGenericUnitCount(ZE_GFX_CAPABILITY kind);
};

} // namespace Qel::Gfx
