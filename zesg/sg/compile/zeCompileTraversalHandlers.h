#pragma once

// The compile traversal's handlers. Each takes the traversal (a zeCompileTraversal) and the node.

#include <zesg/sg/traversal/zeTraversal.h>

namespace Qel::Sg {

/// Records a model-view transform: updates it for the traversal's time, gives it a model-view
/// attribute of its own holding its local matrix (left to its source when it has one) and a
/// record naming its parent record and source, pushes the attribute, visits the children and
/// pops. Transforms of other targets are drawn as the rendering traversal draws them.
ZE_TRAVERSAL_RETURN zeCompileTraverseTransform(zeTraversal* traversal, Core::zeObject* node);
/// Extends the traversal's bound by the geometry's attributes where they are drawn, then draws
/// a visible geometry at once. Skinned geometry (under vertex-blend matrices) is drawn under an
/// identity record of its own.
ZE_TRAVERSAL_RETURN zeCompileTraverseGeometry(zeTraversal* traversal, Core::zeObject* node);
/// A nested compiled graph is recorded as a group: a compiled one forgets its compilation first.
ZE_TRAVERSAL_RETURN zeCompileTraverseCompiledGraph(zeTraversal* traversal, Core::zeObject* node);
/// The row of shader nodes, whose passes cannot be recorded: notes the shader and stops.
ZE_TRAVERSAL_RETURN zeCompileTraverseShader(zeTraversal* traversal, Core::zeObject* node);

} // namespace Qel::Sg
