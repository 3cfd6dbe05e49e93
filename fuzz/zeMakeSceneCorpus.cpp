// Writes seeds of the scene fuzzer into the folder given as the only argument: the demo scene,
// with nodes and attributes of most kinds, small compiled and static graphs, and an intersection
// probe and traversal, scene descriptions (user info, scene info, graph paths, node
// references) and shader nodes sound and damaged. The other seeds are scenes `zesg import`
// wrote from small models.

#include "apps/zesg/zeDemoScene.h"
#include "fuzz/zeSceneFuzzSeeds.h"
#include "fuzz/zeSgFuzzSeeds.h"
#include "fuzz/zeShaderFuzzSeeds.h"
#include "fuzz/zeVertexArrayHelperFuzzSeeds.h"
#include <zesg/import/zeSceneFile.h>
#include <zesg/platform/attrs/zeColorAttr.h>
#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/attrs/zeModelViewMatrixAttr.h>
#include <zesg/platform/attrs/zeTextureMatrixAttr.h>
#include <zesg/platform/core/zeZEBWriter.h>
#include <zesg/sg/compile/zeCompiledGraph.h>
#include <zesg/sg/compile/zeStaticGraph.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeAttrSet.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/nodes/zeModelViewTransformRecorder.h>
#include <zesg/sg/nodes/zeTextureTransformRecorder.h>
#include <zesg/sg/nodes/zeTransform.h>

#include <cstdio>
#include <string>

namespace {

using namespace Qel;

template <class T>
zeSmartPointer<T> make()
{
    return T::_instantiateRef();
}

zeSmartPointer<Attrs::zeGeometryAttr> makeTriangle()
{
    zeSmartPointer<Attrs::zeGeometryAttr> triangle = make<Attrs::zeGeometryAttr>();
    triangle->configureVertexArray(Gfx::zeVertexFormat(Gfx::zeVertexFormat::kPositions), 3, 0);
    // Vertex 0 is not set here, so it keeps what configureVertexArray gave it; with the two below
    // the primitive has its three vertices.
    triangle->setPosition(1, {1, 0, 0});
    triangle->setPosition(2, {0, 1, 0});
    triangle->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, 1, 0);
    return triangle;
}

// Each call makes a new node and a new triangle, so the graphs below share no geometry with one
// another.
zeSmartPointer<Sg::zeGeometry> makeGeometry()
{
    zeSmartPointer<Sg::zeGeometry> geometry = make<Sg::zeGeometry>();
    geometry->addGeometryAttr(makeTriangle());
    return geometry;
}

// compiled ─┬─ transform ─ set (colour) ─ geometry
//           └─ geometry
zeSmartPointer<Sg::zeNode> makeCompiledGraph()
{
    zeSmartPointer<Sg::zeAttrSet> set = make<Sg::zeAttrSet>();
    set->appendAttr(make<Attrs::zeColorAttr>());
    set->appendChild(makeGeometry());
    zeSmartPointer<Sg::zeTransform> transform = make<Sg::zeTransform>();
    transform->appendChild(set);
    zeSmartPointer<Sg::zeCompiledGraph> graph = make<Sg::zeCompiledGraph>();
    graph->setPriorStateUsage(Sg::zeCompiledGraph::kUsed);
    graph->appendChild(transform);
    // This geometry sits outside the transform and the set, so one branch passes through a matrix
    // and a colour and the other through neither.
    graph->appendChild(makeGeometry());
    return graph;
}

// static (list: model-view, texture matrix, colour, triangle; dirty: colour) ─ geometry
//   transform graph ─┬─ model-view recorder
//                    └─ texture recorder
zeSmartPointer<Sg::zeNode> makeStaticGraph()
{
    zeSmartPointer<Attrs::zeDisplayListAttr> list = make<Attrs::zeDisplayListAttr>();
    list->append(make<Attrs::zeModelViewMatrixAttr>());
    list->append(make<Attrs::zeTextureMatrixAttr>());
    list->append(make<Attrs::zeColorAttr>());
    // The triangle goes last so that the matrices and the colour come before it in list order.
    list->append(makeTriangle());
    list->setReleasesBoundAttrs(true);
    zeSmartPointer<Sg::zeGroup> recorders = make<Sg::zeGroup>();
    // The recorders are not told about the matrix attributes in the list; the two sides meet in
    // the static graph, which is given both.
    recorders->appendChild(make<Sg::zeModelViewTransformRecorder>());
    recorders->appendChild(make<Sg::zeTextureTransformRecorder>());
    zeSmartPointer<Sg::zeStaticGraph> graph = make<Sg::zeStaticGraph>();
    graph->setDisplayList(list);
    graph->setTransformGraph(recorders);
    // This is a second colour attribute, not the one in the display list, so the two lists hold
    // different objects.
    graph->getDirtyAttrList()->append(make<Attrs::zeColorAttr>());
    graph->appendChild(makeGeometry());
    return graph;
}

} // namespace

// Returns 0 when every seed is written, 1 at the first that fails and 2 for a wrong argument
// count. Files written before a failure stay in the folder, which this function does not create.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // Comes before the seed table, whose initialisers already create library objects.
    libZESg_arkRegister();
    const std::string folder = argv[1];
    const struct
    {
        // Holding the root by smart pointer keeps each graph alive until the loop saves it; the
        // demo scene's root in particular outlives the temporary that buildDemoScene returns.
        zeSmartPointer<Sg::zeNode> root;
        const char* name;
    } seeds[] = {
        {Apps::buildDemoScene().root, "demo.zeb"},
        {makeCompiledGraph(), "seed-compiled-graph.zeb"},
        {makeStaticGraph(), "seed-static-graph.zeb"},
    };
    for (const auto& seed : seeds)
    {
        std::string error;
        if (!Import::zeSceneFile::save(seed.root.get(), folder + "/" + seed.name, error))
        {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    // These seeds are whole file contents, with their own entries and infos, so they go straight
    // to the writer rather than through zeSceneFile::save, which takes a root node. The name in
    // each pair is used as the full file name, extension included.
    for (const auto& [name, seed] : Fuzz::zeSgFuzzSeedGraphs())
        if (Core::zeZEBWriter().writeFile(seed, (folder + "/" + name).c_str()) != kSuccess)
            return 1;
    for (const auto& [name, seed] : Fuzz::zeSceneFuzzSeedGraphs())
        if (Core::zeZEBWriter().writeFile(seed, (folder + "/" + name).c_str()) != kSuccess)
            return 1;
    for (const auto& [name, seed] : Fuzz::zeVertexArrayHelperFuzzSeeds())
        if (Core::zeZEBWriter().writeFile(seed, (folder + "/" + name).c_str()) != kSuccess)
            return 1;
    for (const auto& [name, seed] : Fuzz::zeShaderFuzzSeedGraphs())
        if (Core::zeZEBWriter().writeFile(seed, (folder + "/" + name).c_str()) != kSuccess)
            return 1;
    return 0;
}
