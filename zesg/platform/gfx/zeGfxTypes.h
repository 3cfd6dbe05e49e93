#pragma once

// The enumerations of the graphics layer. Their values are stored in scene files and named by
// the libraries above, so they never change; new entries go at the end.

#include <zesg/platform/core/zeMetaEnum.h>
#include <zesg/platform/core/zeReflection.h>

#include <cstdint>

namespace Qel::Gfx {

/// How the vertices (or indices) of a geometry form primitives.
ZE_NAMESPACE_ENUM(ZE_GFX_DRAW, ZE_GFX_DRAW_POINTS = 0, ZE_GFX_DRAW_LINES = 1, ZE_GFX_DRAW_LINE_STRIPS = 2,
                  ZE_GFX_DRAW_TRIANGLES = 3, ZE_GFX_DRAW_TRIANGLE_STRIPS = 4, ZE_GFX_DRAW_TRIANGLE_FANS = 5)

/// Pixel layouts of images. Multi-byte pixels are little-endian words with the first named
/// channel in the highest bits (ARGB8888 is 0xAARRGGBB); RGB888 is three bytes blue, green, red.
/// Formats 0 to 3 carry no alpha, formats 4 and up do. P8 pixels index the image's colour table.
ZE_NAMESPACE_ENUM(ZE_GFX_TEXTURE_FORMAT, ZE_GFX_TEXTURE_FORMAT_RGB565 = 0, ZE_GFX_TEXTURE_FORMAT_RGB888 = 1,
                  ZE_GFX_TEXTURE_FORMAT_XRGB8888 = 2, ZE_GFX_TEXTURE_FORMAT_L8 = 3,
                  ZE_GFX_TEXTURE_FORMAT_ARGB1555 = 4, ZE_GFX_TEXTURE_FORMAT_ARGB4444 = 5,
                  ZE_GFX_TEXTURE_FORMAT_ARGB8888 = 6, ZE_GFX_TEXTURE_FORMAT_A8 = 7,
                  ZE_GFX_TEXTURE_FORMAT_AL88 = 8, ZE_GFX_TEXTURE_FORMAT_P8 = 9)

/// The matrix stacks of the device, one per kind of matrix attribute.
ZE_NAMESPACE_ENUM(ZE_GFX_MATRIX_STACK, ZE_GFX_MATRIX_STACK_MODEL_VIEW = 0, ZE_GFX_MATRIX_STACK_PROJECTION = 1,
                  ZE_GFX_MATRIX_STACK_TEXTURE = 2, ZE_GFX_MATRIX_STACK_TEXTURE_GENERATION = 3,
                  ZE_GFX_MATRIX_STACK_VERTEX_BLEND = 4)

/// What an argument of a multi-texture combining function reads. COMPLEMENT (1 − x) and
/// ALPHA_REPLICATE (the alpha in every channel) are modifier bits or'ed onto a source.
ZE_NAMESPACE_ENUM(ZE_GFX_TEXTURE_ARGUMENT, ZE_GFX_TEXTURE_ARGUMENT_TEXTURE = 0, ZE_GFX_TEXTURE_ARGUMENT_CURRENT = 1,
                  ZE_GFX_TEXTURE_ARGUMENT_DIFFUSE = 2, ZE_GFX_TEXTURE_ARGUMENT_SPECULAR = 3,
                  ZE_GFX_TEXTURE_ARGUMENT_CONSTANT = 4, ZE_GFX_TEXTURE_ARGUMENT_COMPLEMENT = 16,
                  ZE_GFX_TEXTURE_ARGUMENT_ALPHA_REPLICATE = 32)

/// Where a texture unit takes its coordinates from: a coordinate set of the vertices, or
/// coordinates generated from eye-space data.
ZE_NAMESPACE_ENUM(ZE_GFX_TEXTURE_COORD_SOURCE, ZE_GFX_TEXTURE_COORD_SOURCE_VERTEX = 0,
                  ZE_GFX_TEXTURE_COORD_SOURCE_CAMERA_POSITION = 1, ZE_GFX_TEXTURE_COORD_SOURCE_CAMERA_NORMAL = 2,
                  ZE_GFX_TEXTURE_COORD_SOURCE_CAMERA_REFLECTION = 3, ZE_GFX_TEXTURE_COORD_SOURCE_SPHERE_MAP = 4)

/// The components of vertex data (and, for locking, the indices of an index array).
ZE_NAMESPACE_ENUM(ZE_GFX_COMPONENT, ZE_GFX_COMPONENT_POSITION = 0, ZE_GFX_COMPONENT_NORMAL = 1,
                  ZE_GFX_COMPONENT_COLOR = 2, ZE_GFX_COMPONENT_TEXTURE_COORD = 3, ZE_GFX_COMPONENT_EXTRA = 4,
                  ZE_GFX_COMPONENT_BLEND_WEIGHT = 5, ZE_GFX_COMPONENT_BLEND_INDEX = 6,
                  ZE_GFX_COMPONENT_TANGENT = 7, ZE_GFX_COMPONENT_BINORMAL = 8, ZE_GFX_COMPONENT_INDEX = 9)

/// The width of the indices of an index array.
ZE_NAMESPACE_ENUM(ZE_GFX_INDEX_WIDTH, ZE_GFX_INDEX_16 = 0, ZE_GFX_INDEX_32 = 1)

/// Usage flags of vertex and index arrays (bits): DYNAMIC data changes often; WRITE_ONLY data is
/// never read back, so a device may drop its own copy; KEEP_DATA data is read or rewritten on the
/// CPU, so the array keeps it readable after a device took it.
ZE_NAMESPACE_ENUM(ZE_GFX_USAGE, ZE_GFX_USAGE_DYNAMIC = 1, ZE_GFX_USAGE_WRITE_ONLY = 2, ZE_GFX_USAGE_KEEP_DATA = 4)

/// The kinds of units a device has a number of (see zeCapabilityManager). TEXTURE_UNITS are the
/// stages of the fixed texture pipeline, TEXTURE_IMAGE_UNITS the slots textures are bound to.
ZE_NAMESPACE_ENUM(ZE_GFX_CAPABILITY, ZE_GFX_CAPABILITY_LIGHTS = 0, ZE_GFX_CAPABILITY_CLIP_PLANES = 1,
                  ZE_GFX_CAPABILITY_VERTEX_BLEND_MATRICES = 2, ZE_GFX_CAPABILITY_VERTEX_SHADER_CONSTANTS = 3,
                  ZE_GFX_CAPABILITY_PIXEL_SHADER_CONSTANTS = 4, ZE_GFX_CAPABILITY_RENDER_DESTINATIONS = 5,
                  ZE_GFX_CAPABILITY_TEXTURE_COORD_SETS = 6, ZE_GFX_CAPABILITY_TEXTURE_IMAGE_UNITS = 7,
                  ZE_GFX_CAPABILITY_TEXTURE_UNITS = 8)

/// The number of capability kinds.
inline constexpr std::int32_t kZECapabilityKindCount = 9;

/// Device state a vertex shader can have copied into its constant registers (see
/// zeTrackedElementList). Matrices take four registers, the others one.
ZE_NAMESPACE_ENUM(ZE_GFX_TRACKED_ELEMENT, ZE_GFX_TRACKED_MODEL_VIEW = 0, ZE_GFX_TRACKED_PROJECTION = 1,
                  ZE_GFX_TRACKED_MODEL_VIEW_PROJECTION = 2, ZE_GFX_TRACKED_TEXTURE_MATRIX = 3,
                  ZE_GFX_TRACKED_VERTEX_BLEND_MATRIX = 4, ZE_GFX_TRACKED_LIGHT_POSITION = 5,
                  ZE_GFX_TRACKED_LIGHT_DIRECTION = 6, ZE_GFX_TRACKED_MATERIAL_DIFFUSE = 7, ZE_GFX_TRACKED_TIME = 8)

} // namespace Qel::Gfx
