/*
 * Supplies the object-system definitions for an abstract interface that answers device unit
 * counts.
 */
#include <zesg/platform/gfx/zeCapabilityManager.h>

namespace Qel::Gfx {

ZE_DEFINE_OBJECT(zeCapabilityManager)

} // namespace Qel::Gfx
