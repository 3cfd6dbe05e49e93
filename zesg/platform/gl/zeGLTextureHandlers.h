#pragma once

#include <zesg/platform/gl/zeGLAttributeTable.h>

namespace Qel::Gfx {

/// The handlers of texturing: textures (2D and cube) and their bindings, unloading, stage state,
/// texture functions, coordinate sources, texture and generation matrices, mip-mapping, and
/// drawing into textures (render destinations and copies).
namespace zeGLTextureHandlers {

void install(zeGLAttributeTable& table);

} // namespace zeGLTextureHandlers

} // namespace Qel::Gfx
