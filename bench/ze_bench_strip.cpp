// Stripification of real models, ours beside meshoptimizer's meshopt_stripify and
// OpenSceneGraph's TriStripVisitor, on the same meshes in the same run. Prints rows of the bench
// table, two per model (one per peer):
//
//   stripify <model>     every indexed triangle list of the model as our importer brings it in
//                        (2CylinderEngine, duck, Wuson of assimp-testmodels), stripped mesh by
//                        mesh; milliseconds for the whole model (median and minimum of rounds
//                        that alternate the libraries)
//
// The notes give indices per triangle. Ours writes one primitive per strip; meshoptimizer writes
// one index list with a restart index between strips (the restarts are counted, as a device
// reads them); OpenSceneGraph writes strips and left-over triangles as primitive sets (all their
// indices counted). Its visitor is run without its cache optimisation or index merging, so it
// strips the triangles it is given.
//
// Options: --rows-only leaves out the column heads; --quick measures one round.

#include "bench/zeBenchTable.h"
#include <zesg/import/zeModelImporter.h>
#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/sg/tools/zeVertexArrayHelper.h>

#if ZE_BENCH_MESHOPT
#include <meshoptimizer.h>
#endif
#if ZE_BENCH_OSG
#include <osg/Geometry>
#include <osgUtil/TriStripVisitor>
#endif

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Bench;

namespace {

struct Model
{
    const char* name;
    const char* path;
};

const Model kModels[] = {
    {"2CylinderEngine", "/usr/share/assimp/models/glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb"},
    {"duck", "/usr/share/assimp/models/Collada/duck.dae"},
    {"Wuson", "/usr/share/assimp/models/OBJ/WusonOBJ.obj"},
};

/// One mesh as plain arrays, for the peers.
struct Mesh
{
    Attrs::zeGeometryAttr* attribute;
    std::vector<std::uint32_t> indices;
    std::vector<float> positions;
    std::uint32_t vertexCount;
};

std::vector<Mesh> meshesOf(Sg::zeNode* root)
{
    std::vector<Mesh> meshes;
    std::set<const void*> seen;
    std::vector<Sg::zeNode*> pending{root};
    while (!pending.empty())
    {
        Sg::zeNode* node = pending.back();
        pending.pop_back();
        if (node == nullptr || !seen.insert(node).second)
            continue;
        if (const auto* geometry = Sg::zeGeometry::dynamicCast(node))
            for (std::int32_t i = 0; i < geometry->getGeometryAttrCount(); ++i)
            {
                auto* attribute = Attrs::zeGeometryAttr::dynamicCast(geometry->getGeometryAttr(i));
                if (attribute == nullptr || attribute->getPrimitiveType() != Gfx::ZE_GFX_DRAW_TRIANGLES ||
                    attribute->getIndexArray() == nullptr || !seen.insert(attribute).second)
                    continue;
                Mesh mesh{attribute, {}, {}, static_cast<std::uint32_t>(attribute->getVertexCount())};
                for (std::uint32_t k = 0; k < 3 * attribute->getPrimitiveCount(); ++k)
                    mesh.indices.push_back(attribute->getIndexArray()->getIndex(static_cast<std::int32_t>(k)));
                for (std::int32_t v = 0; v < attribute->getVertexCount(); ++v)
                {
                    const Math::zeVec3f p = attribute->getVertexArray()->getPosition(v);
                    mesh.positions.insert(mesh.positions.end(), {p.x, p.y, p.z});
                }
                meshes.push_back(std::move(mesh));
            }
        if (const auto* group = Sg::zeGroup::dynamicCast(node))
            for (std::int32_t i = 0; i < group->getChildCount(); ++i)
                pending.push_back(group->getChild(i));
    }
    return meshes;
}

/// Milliseconds of `run`, which returns the indices it wrote.
double timeMs(const std::function<std::size_t()>& run, std::size_t& indices)
{
    const auto start = std::chrono::steady_clock::now();
    indices = run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::size_t ours(const std::vector<Mesh>& meshes, Sg::zeVertexArrayHelper* helper)
{
    std::size_t indices = 0;
    for (const Mesh& mesh : meshes)
    {
        zeSmartPointer<Attrs::zeGeometryAttr> strips;
        if (helper->strip(mesh.attribute, strips))
            indices += static_cast<std::size_t>(strips->getIndexArray()->getIndexCount());
    }
    return indices;
}

#if ZE_BENCH_MESHOPT
std::size_t meshopt(const std::vector<Mesh>& meshes)
{
    std::size_t indices = 0;
    for (const Mesh& mesh : meshes)
    {
        std::vector<unsigned int> strips(meshopt_stripifyBound(mesh.indices.size()));
        indices += meshopt_stripify(strips.data(), mesh.indices.data(), mesh.indices.size(), mesh.vertexCount, ~0u);
    }
    return indices;
}
#endif

#if ZE_BENCH_OSG
osg::ref_ptr<osg::Geometry> osgGeometryOf(const Mesh& mesh)
{
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array(mesh.vertexCount);
    for (std::uint32_t v = 0; v < mesh.vertexCount; ++v)
        (*vertices)[v].set(mesh.positions[3 * v], mesh.positions[3 * v + 1], mesh.positions[3 * v + 2]);
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setVertexArray(vertices);
    geometry->addPrimitiveSet(new osg::DrawElementsUInt(GL_TRIANGLES, mesh.indices.begin(), mesh.indices.end()));
    return geometry;
}

/// Times the visitor alone: the geometries are built before the clock starts.
double osgStrip(const std::vector<Mesh>& meshes, std::size_t& indices)
{
    std::vector<osg::ref_ptr<osg::Geometry>> geometries;
    for (const Mesh& mesh : meshes)
        geometries.push_back(osgGeometryOf(mesh));
    return timeMs(
        [&geometries] {
            osgUtil::TriStripVisitor visitor;
            visitor.setCacheSize(0);
            visitor.setIndexMesh(false);
            std::size_t count = 0;
            for (osg::ref_ptr<osg::Geometry>& geometry : geometries)
            {
                visitor.stripify(*geometry);
                for (unsigned p = 0; p < geometry->getNumPrimitiveSets(); ++p)
                    count += geometry->getPrimitiveSet(p)->getNumIndices();
            }
            return count;
        },
        indices);
}
#endif

std::string perTriangle(std::size_t indices, std::size_t triangles)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.3f", static_cast<double>(indices) / static_cast<double>(triangles));
    return text;
}

void measure(const Model& model, std::int32_t rounds)
{
    std::string error;
    Import::zeImportedModel imported = Import::zeModelImporter::import(model.path, error);
    if (imported.root == nullptr)
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return;
    }
    const std::vector<Mesh> meshes = meshesOf(imported.root);
    std::size_t triangles = 0;
    for (const Mesh& mesh : meshes)
        triangles += mesh.indices.size() / 3;
    zeSmartPointer<Sg::zeVertexArrayHelper> helper = Sg::zeVertexArrayHelper::_instantiateRef();
    std::vector<double> ourMs, meshoptMs, osgMs;
    std::size_t ourIndices = 0, meshoptIndices = 0, osgIndices = 0;
    for (std::int32_t round = 0; round < rounds; ++round)
    {
        ourMs.push_back(timeMs([&] { return ours(meshes, helper); }, ourIndices));
#if ZE_BENCH_MESHOPT
        meshoptMs.push_back(timeMs([&] { return meshopt(meshes); }, meshoptIndices));
#endif
#if ZE_BENCH_OSG
        if (round < 3)
            osgMs.push_back(osgStrip(meshes, osgIndices));
#endif
    }
    const std::string what = std::string("stripify ") + model.name + " (" + std::to_string(triangles) + " triangles, " +
                             std::to_string(meshes.size()) + " meshes)";
    const std::string ourNote = "indices/triangle " + perTriangle(ourIndices, triangles);
    zeBenchRow meshoptRow{what + " vs meshoptimizer", "ms", zeSummarise(ourMs), std::nullopt, ourNote};
    if (!meshoptMs.empty())
    {
        meshoptRow.theirs = zeSummarise(meshoptMs);
        meshoptRow.notes += " / " + perTriangle(meshoptIndices, triangles);
    }
    zeBenchTable::printRow(meshoptRow);
    if (!osgMs.empty())
        zeBenchTable::printRow({what + " vs OpenSceneGraph", "ms", zeSummarise(ourMs), zeSummarise(osgMs),
                                ourNote + " / " + perTriangle(osgIndices, triangles)});
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<zeBenchOptions> options = zeParseBenchOptions(argc, argv);
    if (!options)
        return 2;
    const std::int32_t rounds = options->quick ? 1 : 11;
    libZESg_arkRegister();
    Sg::zeArkRegisterForZEBFiles();
    if (!options->rowsOnly)
        zeBenchTable::printHeader();
    for (const Model& model : kModels)
        measure(model, rounds);
    return 0;
}
