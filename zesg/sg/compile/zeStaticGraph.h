#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/attrs/zeDisplayListAttr.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeTDataList.h>
#include <zesg/sg/frame/zeSgDefs.h>
#include <zesg/sg/nodes/zeAttrSet.h>
#include <zesg/sg/nodes/zeGroup.h>

namespace Qel::Sg {

class zeCommonTraversal;

/// Draws a prebuilt display list (typically made offline and stored in a scene file) in place
/// of a sub-graph, while a small transform graph of recorders animates the matrices inside it.
///
/// configure binds, once, every model-view recorder of the transform graph to a model-view
/// matrix of the list and every texture recorder to a texture matrix: the n-th recorder of a
/// kind met, in traversal order, to the n-th matrix attribute of that kind in the list. Every
/// frame, traverse lets the transform graph's recorders write their current matrices into those
/// matrices, emits the list, draws the children, and then puts back, for every attribute of
/// `_dirtyAttrList`, the state current at the node (the list changed it behind the stacks).
/// Without a display list the node's own attributes are emitted in its place.
class zeStaticGraph : public zeAttrSet
{
    ZE_OBJECT(zeStaticGraph, zeAttrSet)

public:
    /// Finds the stacks of the dirty attributes in the traversal's stacks and binds the
    /// recorders of the transform graph to the list's matrices (see above), reaching every one
    /// of them whatever a culling traversal would cull; then the node counts as configured.
    virtual ZE_TRAVERSAL_RETURN configure(zeCommonTraversal* traversal);
    /// Draws the node for one frame (see above); STOP when the children stopped the traversal.
    virtual ZE_TRAVERSAL_RETURN traverse(zeCommonTraversal* traversal);

    bool getConfigured() const { return _configured; }
    /// Takes a reference on `graph` (null: no recorders).
    void setTransformGraph(zeGroup* graph) { _transformGraph = graph; }
    zeGroup* getTransformGraph() const { return _transformGraph.get(); }
    Attrs::zeDisplayListAttr* getDisplayList() const { return _displayListAttr.get(); }
    /// Takes a reference on `list`; the node must be configured again (setConfigured(false)) when
    /// the recorders should be bound to the new list.
    void setDisplayList(Attrs::zeDisplayListAttr* list) { _displayListAttr = list; }
    void setConfigured(bool configured) { _configured = configured; }
    Attrs::zeAttrList* getDirtyAttrList() const { return _dirtyAttrList.get(); }

#define zeStaticGraph_FIELDS(FIELD)                                                                     \
    FIELD(zeSmartPointer<Attrs::zeDisplayListAttr>, displayListAttr)                                    \
    FIELD(zeSmartPointer<Attrs::zeAttrList>, dirtyAttrList, .construct())                               \
    FIELD(zeSmartPointer<zeGroup>, transformGraph)                                                      \
    FIELD(zeSmartPointer<Core::zeIntList>, cachedDirtyAttrIdList, .construct().notPersistent())         \
    FIELD(bool, configured, .notPersistent())
    ZE_FIELDS(zeStaticGraph)

private:
    void cacheDirtyAttrHandles(const zeCommonTraversal* traversal);
    void bindRecorders(zeCommonTraversal* traversal);
    void emitListOrAttributes(zeCommonTraversal* traversal);
    void restoreDirtyState(zeCommonTraversal* traversal);

    // A transform graph that leads back to this node (a damaged file) is not entered again.
    bool _busy = false;
};

} // namespace Qel::Sg
