#pragma once

// The rendering traversal's handlers of the shader nodes.

#include <zesg/sg/traversal/zeTraversal.h>

namespace Qel::Sg {

/// Draws a static shader: for every enabled pass in order, pushes its model-view attribute (the
/// pass matrix × the matrix above the shader) and its attributes, draws child pass mod count or
/// every child, and pops the pass (at once, or all passes in reverse order at the end with pass
/// inheritance). The children's results are ignored; CONTINUE.
ZE_TRAVERSAL_RETURN zeCommonTraverseShader(zeTraversal* traversal, Core::zeObject* node);
/// Draws a configurable shader: configures it when needed (drawing it as a plain group when
/// that fails), updates it and shades it, inside one compound render package when its render
/// package state is on. STOP when the shading stopped.
ZE_TRAVERSAL_RETURN zeCommonTraverseShader2(zeTraversal* traversal, Core::zeObject* node);
/// Draws the planar shadows of the node's children (see zePlanarShadowShader::shade); the
/// children are not drawn as themselves. CONTINUE.
ZE_TRAVERSAL_RETURN zeCommonTraversePlanarShadowShader(zeTraversal* traversal, Core::zeObject* node);

} // namespace Qel::Sg
