#pragma once

// The rendering traversal's handlers of the nodes that pick matrices out of the palettes an
// actor pushes. Each takes the traversal (a zeCommonTraversal) and the node, and returns STOP
// when the sub-graph stopped the traversal, CONTINUE otherwise.

#include <zesg/sg/traversal/zeTraversal.h>

namespace Qel::Sg {

/// Draws the children of a zeModelViewMatrixBoneSelect under bone palette entry i × entry 0 (i
/// its matrix index). A negative index or no bone palette draws nothing below it; so does an
/// index outside the palette (or a palette of unknown length), with one warning per node.
ZE_TRAVERSAL_RETURN zeCommonTraverseModelViewMatrixBoneSelect(zeTraversal* traversal, Core::zeObject* node);
/// Pushes a pooled blend-matrices attribute holding copies of the blend palette entries a
/// zeBlendMatrixSelect selects, draws the node as an attribute set and pops the attribute.
/// Without a blend palette, or with an index outside it or more indices than
/// zeBlendMatrixSelect::kMaxBlendMatrices, nothing below it is drawn, with one warning per node.
ZE_TRAVERSAL_RETURN zeCommonTraverseBlendMatrixSelect(zeTraversal* traversal, Core::zeObject* node);
/// Runs zeJoint::traverseJoint under the matrix on top of the model-view stack (the identity
/// when the stack is empty); always CONTINUE.
ZE_TRAVERSAL_RETURN zeCommonTraverseJoint(zeTraversal* traversal, Core::zeObject* node);
/// Draws the segment override stacked under the zeSegment's name in its place (with a null
/// override stacked meanwhile, so the same name inside it is not replaced again), or the
/// segment's children when there is none.
ZE_TRAVERSAL_RETURN zeCommonTraverseSegment(zeTraversal* traversal, Core::zeObject* node);

} // namespace Qel::Sg
