#pragma once

// The culling traversal's handler. It takes the traversal (a zeFrustCullTraversal) and the node.

#include <zesg/sg/traversal/zeTraversal.h>

namespace Qel::Sg {

/// Tests the node's bound against the view frustum, then draws the node with its handler of the
/// rendering traversal's table: not at all when the bound is outside; with culling still active
/// for the children when it crosses the frustum; with the whole sub-graph drawn through the
/// rendering traversal's table (no further tests) when it is inside the frustum or inside the
/// outer frustum. Without a bound, or with culling off, the node is drawn and that handler's
/// result returned; otherwise the result is STOP when the drawing stopped, CONTINUE otherwise.
ZE_TRAVERSAL_RETURN zeFrustCullNode(zeTraversal* traversal, Core::zeObject* node);
/// Draws a planar shadow shader with its rendering handler whatever its bound (its shadows lie
/// outside it); its children are still culled.
ZE_TRAVERSAL_RETURN zeFrustCullPlanarShadowShader(zeTraversal* traversal, Core::zeObject* node);

} // namespace Qel::Sg
