#pragma once

// The rendering traversal's handlers of the light nodes. Each takes the traversal (a
// zeCommonTraversal) and the node.

#include <zesg/sg/traversal/zeTraversal.h>

namespace Qel::Sg {

/// Puts the light set's lights at the front of the frame's display list, after the model-view
/// attribute they are defined in, and stores each light's world position (and, for directional
/// and spot lights, world direction). Continues.
ZE_TRAVERSAL_RETURN zeCommonTraverseLightSet(zeTraversal* traversal, Core::zeObject* node);
/// Pushes the set's light states (list order), visits the children, pops them (reverse order);
/// STOP when the children stopped the traversal.
ZE_TRAVERSAL_RETURN zeCommonTraverseLightStateSet(zeTraversal* traversal, Core::zeObject* node);

} // namespace Qel::Sg
