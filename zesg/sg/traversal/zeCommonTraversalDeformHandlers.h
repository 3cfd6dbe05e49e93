#pragma once

// The rendering traversal's handlers of the deformable geometry nodes. Each takes the traversal
// (a zeCommonTraversal) and the node.

#include <zesg/sg/traversal/zeTraversal.h>

namespace Qel::Sg {

/// Chooses the mesh's resolution from the eye-space distance of its evaluation centre and draws
/// it as geometry; an invisible mesh is not drawn. Continues.
ZE_TRAVERSAL_RETURN zeCommonTraverseMultiResolutionMeshInstance(zeTraversal* traversal, Core::zeObject* node);
/// Evaluates the instance's sequence at the traversal's time, rebuilds its morphed vertices and
/// draws it as geometry. An invisible instance is neither updated nor drawn. Continues.
ZE_TRAVERSAL_RETURN zeCommonTraverseMorphInstance(zeTraversal* traversal, Core::zeObject* node);
/// Evaluates the instance's sequence at the traversal's time, hands the active weights to its
/// morphed geometry and draws it with normal renormalisation pushed. Continues.
ZE_TRAVERSAL_RETURN zeCommonTraverseMorphInstance2(zeTraversal* traversal, Core::zeObject* node);

} // namespace Qel::Sg
