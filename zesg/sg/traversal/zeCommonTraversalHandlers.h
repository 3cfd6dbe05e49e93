#pragma once

// The rendering traversal's handlers of the state and transform nodes. Each takes the traversal
// (a zeCommonTraversal) and the node, and returns STOP when the sub-graph stopped the traversal,
// CONTINUE otherwise.

#include <zesg/sg/traversal/zeTraversal.h>

namespace Qel::Sg {

/// Pushes the set's attributes (list order), emits the state at once when the trigger is on,
/// visits the children, pops the attributes (reverse order).
ZE_TRAVERSAL_RETURN zeCommonTraverseAttributeSet(zeTraversal* traversal, Core::zeObject* node);
/// As zeCommonTraverseAttributeSet, pushing and popping the attributes as overrides.
ZE_TRAVERSAL_RETURN zeCommonTraverseOverrideAttributeSet(zeTraversal* traversal, Core::zeObject* node);
/// Updates the transform for the traversal's time, pushes its matrix × the matrix on top of its
/// target's stack (model-view, texture or vertex-blend matrix of a unit), keeps the pushed
/// attribute in the node, visits the children and pops. A target unit the device has no stack
/// for pushes nothing (and the node keeps no attribute): the children are visited under the
/// state as it is.
ZE_TRAVERSAL_RETURN zeCommonTraverseTransform(zeTraversal* traversal, Core::zeObject* node);
/// Hands a visible geometry to the sorter with the current state. Under vertex-blend matrices
/// (skinned geometry) it is drawn with the identity model-view matrix and a private copy of the
/// bone matrices of this moment; with vertex blending on it gets its eye position and, under a
/// bone palette, the palette's first matrix as model-view matrix. The children are not visited.
ZE_TRAVERSAL_RETURN zeCommonTraverseGeometry(zeTraversal* traversal, Core::zeObject* node);
/// Lets a transform recorder or a store transform (or one of its recorder subclasses) record the
/// current matrices, then visits its children; any other node only has its children visited.
ZE_TRAVERSAL_RETURN zeCommonTraverseTransformRecorder(zeTraversal* traversal, Core::zeObject* node);

} // namespace Qel::Sg
