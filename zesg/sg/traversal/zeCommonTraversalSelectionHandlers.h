#pragma once

// The rendering traversal's handlers of the selection, orientation and time nodes. Each takes
// the traversal (a zeCommonTraversal) and the node.

#include <zesg/sg/traversal/zeTraversal.h>

namespace Qel::Sg {

/// Visits, in order, the children whose bit is set in the switch's mask. A child's PRUNE ends
/// the visit (CONTINUE), a child's STOP ends it with STOP.
ZE_TRAVERSAL_RETURN zeCommonTraverseSwitch(zeTraversal* traversal, Core::zeObject* node);
/// Visits the one child the level of detail selects for the squared eye-space distance of its
/// centre; STOP when that child stopped the traversal, CONTINUE otherwise.
ZE_TRAVERSAL_RETURN zeCommonTraverseLod(zeTraversal* traversal, Core::zeObject* node);
/// Pushes the billboard's orientation towards the eye as its model-view matrix (kept in the
/// node), visits the children and pops; STOP when they stopped the traversal.
ZE_TRAVERSAL_RETURN zeCommonTraverseBillboard(zeTraversal* traversal, Core::zeObject* node);
/// Visits the child the time switch shows at the traversal's time and returns that child's
/// result unchanged; CONTINUE when it shows none.
ZE_TRAVERSAL_RETURN zeCommonTraverseTimeSwitch(zeTraversal* traversal, Core::zeObject* node);
/// Visits the children at the transformed time: it is the top of the time stack and the time of
/// a pushed time attribute while they are visited. STOP when they stopped the traversal.
ZE_TRAVERSAL_RETURN zeCommonTraverseTimeTransform(zeTraversal* traversal, Core::zeObject* node);

} // namespace Qel::Sg
