#pragma once

#include <zesg/platform/core/zeTDataList.h>
#include <zesg/platform/gfx/zeGfxTypes.h>

#include <cstdint>

namespace Qel::Gfx {

/// One piece of device state a vertex shader wants in its constant registers: `element` of
/// unit `unit` (the light, texture or blend matrix it belongs to), written from register
/// `firstRegister` on.
struct zeTrackedElement
{
    ZE_GFX_TRACKED_ELEMENT element = ZE_GFX_TRACKED_MODEL_VIEW;
    std::int32_t unit = 0;
    std::int32_t firstRegister = 0;

    bool operator==(const zeTrackedElement&) const = default;
};

/// The state a vertex shader tracks, in the order the device writes it.
class zeTrackedElementList : public Core::zeTDataList<zeTrackedElement>
{
    ZE_OBJECT(zeTrackedElementList, Core::zeDataList)
};

} // namespace Qel::Gfx
