#pragma once

#include <zesg/platform/gfx/zeGfxTypes.h>

#include <cstdint>

namespace Qel::Gfx {

/// A lock on one component of vertex data (or on the indices of an index array) for editing in
/// place. The caller names the component and, for components with several values per vertex,
/// the value (`index`: texture coordinate set, blend weight...); a successful lock fills in the
/// address of the first element, the distance in bytes from one element to the next, and the
/// number of elements. The address stays valid until the array is unlocked, configured or
/// reformatted.
struct zeComponentEditInfo
{
    ZE_GFX_COMPONENT component = ZE_GFX_COMPONENT_POSITION;
    std::int32_t index = 0;
    void* data = nullptr;
    std::int32_t stride = 0;
    std::int32_t count = 0;
};

} // namespace Qel::Gfx
