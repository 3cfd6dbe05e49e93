#pragma once

#include <cstdint>

namespace Qel {

/// Outcome of operations that can fail without it being a programmer error.
using zeResult = std::int32_t;
inline constexpr zeResult kSuccess = 0;
inline constexpr zeResult kFailure = -1;

} // namespace Qel
