/*
 * Chooses on every call between the bound context and the inherited generic counts, so rebinding
 * takes effect at once.
 */
#include <zesg/platform/gfx/zeVisualContextCapabilityManager.h>

namespace Qel::Gfx {

ZE_DEFINE_OBJECT(zeVisualContextCapabilityManager, zeVisualContext)
ZE_DEFINE_FIELDS(zeVisualContextCapabilityManager)

std::int32_t zeVisualContextCapabilityManager::getUnitCount(ZE_GFX_CAPABILITY kind) const
{
    return _visualContext ? _visualContext->getUnitCount(kind) : getGenericUnitCount(kind);
}

} // namespace Qel::Gfx
