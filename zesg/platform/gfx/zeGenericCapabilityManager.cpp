/*
 * Looks up a fixed count by enum value, answering 0 for values outside 0 to 8 before the table is
 * indexed.
 */
#include <zesg/platform/gfx/zeGenericCapabilityManager.h>

namespace Qel::Gfx {

ZE_DEFINE_OBJECT(zeGenericCapabilityManager)

std::int32_t zeGenericCapabilityManager::getGenericUnitCount(ZE_GFX_CAPABILITY kind)
{
    // In the order of ZE_GFX_CAPABILITY.
    static constexpr std::int32_t counts[kZECapabilityKindCount] = {8, 6, 4, 96, 8, 1, 8, 8, 4};
    return kind >= 0 && kind < kZECapabilityKindCount ? counts[kind] : 0;
}

} // namespace Qel::Gfx
