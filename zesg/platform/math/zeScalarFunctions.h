#pragma once

#include <algorithm>
#include <cmath>

namespace Qel::Math {

inline constexpr float kZEPi = 3.14159265358979323846f;

inline float zeSqrtf(float value) { return std::sqrt(value); }
inline float zeTanf(float radians) { return std::tan(radians); }
inline float zeCosf(float radians) { return std::cos(radians); }
inline float zeAtanf(float value) { return std::atan(value); }

/// Arc cosine in radians. The argument is clamped to [-1, 1] first, so a cosine that rounding
/// pushed just past the range gives 0 or pi instead of NaN.
inline float zeAcosf(float cosine) { return std::acos(std::clamp(cosine, -1.0f, 1.0f)); }

} // namespace Qel::Math
