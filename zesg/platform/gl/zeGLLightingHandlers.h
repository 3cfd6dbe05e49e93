#pragma once

#include <zesg/platform/gl/zeGLAttributeTable.h>

namespace Qel::Gfx {

/// The handlers of lighting and colour: lights and their states, lighting on or off, materials
/// and the current colour.
namespace zeGLLightingHandlers {

void install(zeGLAttributeTable& table);

} // namespace zeGLLightingHandlers

} // namespace Qel::Gfx
