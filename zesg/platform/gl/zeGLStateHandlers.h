#pragma once

#include <zesg/platform/gl/zeGLAttributeTable.h>

namespace Qel::Gfx {

/// The handlers of the fixed pipeline's transform and fragment state: model-view and projection
/// matrices, viewport, clear, clip planes, normalisation, blending, alpha, depth and stencil
/// tests, depth writes, face culling and colour masks; and the classes with no meaning on this
/// device.
namespace zeGLStateHandlers {

void install(zeGLAttributeTable& table);

} // namespace zeGLStateHandlers

} // namespace Qel::Gfx
