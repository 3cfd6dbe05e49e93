#pragma once

#include <zesg/platform/gl/zeGLAttributeTable.h>

namespace Qel::Gfx {

/// The handlers of drawing: geometry (interleaved, streamed, morphed), patches, vertex blending
/// (blend matrices from any of their sources, blending on or off) and the containers of
/// attributes (display lists, geometry sets, render lists), which apply what they hold.
namespace zeGLGeometryHandlers {

void install(zeGLAttributeTable& table);

} // namespace zeGLGeometryHandlers

} // namespace Qel::Gfx
