#pragma once

#include <cstdint>

namespace Qel::Core {
class zeMetaObject;
}

namespace Qel::Sg {

/// The number of hardware units an attribute type occupies: 1 for lights, the maximum light-state
/// count for light states (the integer "maxLightStateCount" of the registry's scene-graph section,
/// 256 when absent), 0 for every other type and for null. The registry is read once per process,
/// on the first request.
std::int32_t zeGetNumUnits(const Core::zeMetaObject* attributeType);

/// The registry's "disableBumpDotProduct" (false when absent), read with the light-state count.
bool zeIsBumpDotProductDisabled();

} // namespace Qel::Sg
