#pragma once

// The intersection traversal's handlers. Each takes the traversal (a zeIntersectTraversal) and
// the node, keeps the traversal's node stack (and, for transforms, its matrix stack) as it found
// it, and returns STOP when the query stopped, CONTINUE otherwise.

#include <zesg/sg/traversal/zeTraversal.h>

namespace Qel::Sg {

/// Tests the geometry (giving it the box of its unskinned attributes first when it has no
/// bound); its children are not visited.
ZE_TRAVERSAL_RETURN zeIntersectGeometry(zeTraversal* traversal, Core::zeObject* node);
/// Updates the transform to the traversal's time, tests its bound with the matrix above it, then
/// visits its children with its matrix applied.
ZE_TRAVERSAL_RETURN zeIntersectTransform(zeTraversal* traversal, Core::zeObject* node);
/// Tests the group's bound, then visits its children; a group without children is not tested.
ZE_TRAVERSAL_RETURN zeIntersectGroup(zeTraversal* traversal, Core::zeObject* node);
/// Does nothing and continues.
ZE_TRAVERSAL_RETURN zeIntersectNode(zeTraversal* traversal, Core::zeObject* node);

} // namespace Qel::Sg
