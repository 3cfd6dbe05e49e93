/*
 * Builds a compiled graph and a static graph as seeds, and draws the nodes of a loaded file. Both
 * graphs are assembled from the same small triangle geometry and wrapped as one-entry contents.
 * Drawing runs each node through a traversal into a recording context, so no real device is
 * involved. Each node is drawn twice with the same traversal, which lets the second frame meet
 * whatever state the first left in the node.
 */
#include "fuzz/zeFuzzScenes.h"

#include <zesg/platform/attrs/zeColorAttr.h>
#include <zesg/platform/attrs/zeDisplayListAttr.h>
#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/attrs/zeModelViewMatrixAttr.h>
#include <zesg/platform/attrs/zeTextureMatrixAttr.h>
#include <zesg/platform/gfx/zeRecordingVisualContext.h>
#include <zesg/sg/compile/zeCompiledGraph.h>
#include <zesg/sg/compile/zeStaticGraph.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeAttrSet.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/nodes/zeModelViewTransformRecorder.h>
#include <zesg/sg/nodes/zeTextureTransformRecorder.h>
#include <zesg/sg/nodes/zeTransform.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>

namespace Qel::Fuzz {

namespace {

// Works for any class with a static _instantiateRef(), and the returned smart pointer owns the new
// object.
template <class T>
zeSmartPointer<T> make()
{
    return T::_instantiateRef();
}

// One triangle over three vertices in a positions-only format. Positions are assigned here for
// vertices 1 and 2.
zeSmartPointer<Attrs::zeGeometryAttr> makeTriangle()
{
    zeSmartPointer<Attrs::zeGeometryAttr> triangle = make<Attrs::zeGeometryAttr>();
    triangle->configureVertexArray(Gfx::zeVertexFormat(Gfx::zeVertexFormat::kPositions), 3, 0);
    triangle->setPosition(1, {1, 0, 0});
    triangle->setPosition(2, {0, 1, 0});
    triangle->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, 1, 0);
    return triangle;
}

zeSmartPointer<Sg::zeGeometry> makeGeometry()
{
    zeSmartPointer<Sg::zeGeometry> geometry = make<Sg::zeGeometry>();
    geometry->addGeometryAttr(makeTriangle());
    return geometry;
}

Core::zeZEBContents single(Core::zeObject* object, const char* name)
{
    Core::zeZEBContents contents;
    contents.entries.push_back({Core::zeStringRef(name), object});
    return contents;
}

// compiled ─┬─ transform ─ set (colour) ─ geometry
//           └─ geometry
zeSmartPointer<Sg::zeCompiledGraph> makeCompiledGraph()
{
    // The set holds the colour for the first geometry only. The second one hangs directly from the
    // compiled graph, so the two need different state within one graph.
    zeSmartPointer<Sg::zeAttrSet> set = make<Sg::zeAttrSet>();
    set->appendAttr(make<Attrs::zeColorAttr>());
    set->appendChild(makeGeometry());
    zeSmartPointer<Sg::zeTransform> transform = make<Sg::zeTransform>();
    transform->appendChild(set);
    zeSmartPointer<Sg::zeCompiledGraph> graph = make<Sg::zeCompiledGraph>();
    graph->setPriorStateUsage(Sg::zeCompiledGraph::kUsed);
    graph->appendChild(transform);
    graph->appendChild(makeGeometry());
    return graph;
}

// static (list: model-view, texture matrix, colour, triangle; dirty: colour) ─ geometry
//   transform graph ─┬─ model-view recorder
//                    └─ texture recorder
zeSmartPointer<Sg::zeStaticGraph> makeStaticGraph()
{
    zeSmartPointer<Attrs::zeDisplayListAttr> list = make<Attrs::zeDisplayListAttr>();
    list->append(make<Attrs::zeModelViewMatrixAttr>());
    list->append(make<Attrs::zeTextureMatrixAttr>());
    list->append(make<Attrs::zeColorAttr>());
    list->append(makeTriangle());
    // Set after the four attributes are in the list, and before the list is handed to the graph.
    list->setReleasesBoundAttrs(true);
    zeSmartPointer<Sg::zeGroup> recorders = make<Sg::zeGroup>();
    recorders->appendChild(make<Sg::zeModelViewTransformRecorder>());
    recorders->appendChild(make<Sg::zeTextureTransformRecorder>());
    zeSmartPointer<Sg::zeStaticGraph> graph = make<Sg::zeStaticGraph>();
    graph->setDisplayList(list);
    // The recorders are attached as the transform graph and not as children, so they stay apart
    // from the geometry appended below.
    graph->setTransformGraph(recorders);
    // A separate colour object, not the one inside the display list, so changing one leaves the
    // other as it is.
    graph->getDirtyAttrList()->append(make<Attrs::zeColorAttr>());
    graph->appendChild(makeGeometry());
    return graph;
}

} // namespace

void zeFuzzRegisterScenes()
{
    Sg::zeArkRegisterForZEBFiles();
}

std::vector<Core::zeZEBContents> zeFuzzSceneSeeds()
{
    std::vector<Core::zeZEBContents> seeds;
    seeds.push_back(single(makeCompiledGraph().get(), "compiled"));
    seeds.push_back(single(makeStaticGraph().get(), "static"));
    return seeds;
}

void zeFuzzDrawScenes(const Core::zeZEBContents& contents)
{
    // Context and traversal are made anew on each call, so nothing of them carries over between
    // files, though all nodes of one file share them.
    zeSmartPointer<Gfx::zeRecordingVisualContext> context = make<Gfx::zeRecordingVisualContext>();
    zeSmartPointer<Sg::zeCommonTraversal> traversal = make<Sg::zeCommonTraversal>();
    traversal->setVisualContext(context);
    for (const Core::zeZEBEntry& entry : contents.entries)
        if (Sg::zeNode* node = Sg::zeNode::dynamicCast(entry.object.get()))
            for (int frame = 0; frame < 2; ++frame)
            {
                // The order matters: apply() fills the output, the output is then drawn into the
                // context, and only after that may reset() prepare the traversal for the next
                // frame. Clearing the record keeps it from growing over all entries and frames.
                traversal->apply(node);
                traversal->getOutput()->apply(context);
                traversal->reset();
                context->clearRecord();
            }
}

} // namespace Qel::Fuzz
