#pragma once

// The rendering traversal's handlers of the nodes that draw prebuilt lists: static graphs and
// compiled graphs.

#include <zesg/sg/traversal/zeTraversal.h>

namespace Qel::Sg {

/// Configures the static graph the first time, then lets it draw its list, children and resets.
ZE_TRAVERSAL_RETURN zeCommonTraverseStaticGraph(zeTraversal* traversal, Core::zeObject* node);
/// Emits the pending state, updates the compiled graph for this frame (compiling it the first
/// time) and appends its compiled list to the output. A graph with nothing to draw draws
/// nothing; one that cannot be compiled is drawn as an ordinary group.
ZE_TRAVERSAL_RETURN zeCommonTraverseCompiledGraph(zeTraversal* traversal, Core::zeObject* node);

} // namespace Qel::Sg
