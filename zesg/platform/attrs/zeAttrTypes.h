#pragma once

// Enumerations shared by several attribute classes. Their values are stored in scene files and
// named by the libraries above, so they never change; new entries go at the end.

#include <zesg/platform/core/zeMetaEnum.h>
#include <zesg/platform/core/zeReflection.h>

#include <cstdint>

namespace Qel::Attrs {

/// When a comparison test (depth, alpha, stencil) passes: the new value against the stored one.
ZE_NAMESPACE_ENUM(ZE_ATTR_COMPARE, ZE_ATTR_COMPARE_NEVER = 0, ZE_ATTR_COMPARE_LESS = 1, ZE_ATTR_COMPARE_EQUAL = 2,
                  ZE_ATTR_COMPARE_LESS_EQUAL = 3, ZE_ATTR_COMPARE_GREATER = 4, ZE_ATTR_COMPARE_NOT_EQUAL = 5,
                  ZE_ATTR_COMPARE_GREATER_EQUAL = 6, ZE_ATTR_COMPARE_ALWAYS = 7)

/// The factors of blending: result = source × source factor + target × destination factor.
ZE_NAMESPACE_ENUM(ZE_ATTR_BLEND_FACTOR, ZE_ATTR_BLEND_ZERO = 0, ZE_ATTR_BLEND_ONE = 1, ZE_ATTR_BLEND_SOURCE_COLOR = 2,
                  ZE_ATTR_BLEND_ONE_MINUS_SOURCE_COLOR = 3, ZE_ATTR_BLEND_SOURCE_ALPHA = 4,
                  ZE_ATTR_BLEND_ONE_MINUS_SOURCE_ALPHA = 5, ZE_ATTR_BLEND_DESTINATION_COLOR = 6,
                  ZE_ATTR_BLEND_ONE_MINUS_DESTINATION_COLOR = 7, ZE_ATTR_BLEND_DESTINATION_ALPHA = 8,
                  ZE_ATTR_BLEND_ONE_MINUS_DESTINATION_ALPHA = 9, ZE_ATTR_BLEND_SOURCE_ALPHA_SATURATE = 10)

/// What the stencil test does to the stored value.
ZE_NAMESPACE_ENUM(ZE_ATTR_STENCIL_OPERATION, ZE_ATTR_STENCIL_KEEP = 0, ZE_ATTR_STENCIL_ZERO = 1,
                  ZE_ATTR_STENCIL_REPLACE = 2, ZE_ATTR_STENCIL_INCREMENT = 3, ZE_ATTR_STENCIL_DECREMENT = 4,
                  ZE_ATTR_STENCIL_INVERT = 5, ZE_ATTR_STENCIL_INCREMENT_WRAP = 6, ZE_ATTR_STENCIL_DECREMENT_WRAP = 7)

/// Which pipeline a stage of the device runs: the fixed functions or the bound shader.
ZE_NAMESPACE_ENUM(ZE_ATTR_PIPELINE_MODE, ZE_ATTR_PIPELINE_FIXED = 0, ZE_ATTR_PIPELINE_PROGRAMMABLE = 1)

} // namespace Qel::Attrs
