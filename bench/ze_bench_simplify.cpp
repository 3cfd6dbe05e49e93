// Simplification of real models, ours beside meshoptimizer's meshopt_simplify and
// OpenSceneGraph's osgUtil::Simplifier, on the same meshes in the same run. Prints rows of the
// bench table per model (2CylinderEngine, duck, Wuson of assimp-testmodels, every indexed
// triangle list as our importer brings it in, simplified mesh by mesh):
//
//   simplify <model>       million input triangles per second (higher is better): ours builds the
//                          whole progressive order (every resolution down to one triangle),
//                          meshoptimizer simplifies to 10 % of the triangles, OpenSceneGraph to 10 %
//   hausdorff <model> P %  the Hausdorff distance between the input and the mesh at P % of the
//                          triangles (the largest over the meshes), in thousandths of the model's
//                          diagonal (lower is better); ours is our progressive mesh cut at P %
//
// The Hausdorff distance is measured both ways on points of each surface (the vertices and the
// triangle centres) against the other surface's triangles.
//
// Options: --rows-only leaves out the column heads; --quick measures one round.

#include "bench/zeBenchTable.h"
#include <zesg/import/zeModelImporter.h>
#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/sg/deform/zeMultiResolutionMeshCore.h>
#include <zesg/sg/deform/zeMultiResolutionMeshInstance.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/nodes/zeGroup.h>

#if ZE_BENCH_MESHOPT
#include <meshoptimizer.h>
#endif
#if ZE_BENCH_OSG
#include <osg/Geometry>
#include <osgUtil/Simplifier>
#endif

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Bench;
using Math::zeVec3f;

namespace {

// One model to measure: `name` labels its rows in the table, and `path` is handed to the importer
// as it stands.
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

/// One mesh: its attribute and its triangles as plain arrays.
struct Mesh
{
    // Not an owning reference: the scene the attribute came from must outlive the mesh. In
    // measure(), `imported` stays in scope for as long as the meshes are used.
    Attrs::zeGeometryAttr* attribute;
    // Three entries per triangle, widened to 32 bits, the type meshoptAt(), osgGeometryOf() and
    // trianglesOf() work with.
    std::vector<std::uint32_t> indices;
    // Packed x, y, z per vertex, so vertex v starts at element 3 * v and the vertex count is
    // size() / 3.
    std::vector<float> positions;
};

// Walks the graph with an explicit stack and collects each usable triangle list once. Positions
// are copied as the attribute stores them; transforms met on the way are not applied. The order of
// the result matters to measure(), which pairs meshes with their cores by position.
std::vector<Mesh> meshesOf(Sg::zeNode* root)
{
    std::vector<Mesh> meshes;
    // Holds both nodes and attributes, hence the untyped pointers. A node or attribute shared by
    // several parents is taken once, so its triangles do not count twice in the rates.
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
                // The 65536 limit keeps every vertex index within 16 bits, the width in which
                // oursAt() reads the simplified indices back. The insertion into `seen` stands
                // last, so that an attribute is recorded only after it has passed the other tests.
                if (attribute == nullptr || attribute->getPrimitiveType() != Gfx::ZE_GFX_DRAW_TRIANGLES ||
                    attribute->getIndexArray() == nullptr || attribute->getVertexCount() > 65536 ||
                    !seen.insert(attribute).second)
                    continue;
                Mesh mesh{attribute, {}, {}};
                for (std::uint32_t k = 0; k < 3 * attribute->getPrimitiveCount(); ++k)
                    mesh.indices.push_back(attribute->getIndexArray()->getIndex(static_cast<std::int32_t>(k)));
                for (std::int32_t v = 0; v < attribute->getVertexCount(); ++v)
                {
                    const zeVec3f p = attribute->getVertexArray()->getPosition(v);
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

// ---- Hausdorff distance ---------------------------------------------------------------------

using Triangle = std::array<zeVec3f, 3>;

/// The squared distance from `p` to the triangle (closest point by the triangle's regions).
float distance2(const zeVec3f& p, const Triangle& t)
{
    // The dot products d1 to d6 project the point, seen from each corner, onto the two edges ab
    // and ac. Their signs tell which corner, edge or interior region is closest. The tests depend
    // on their order: corner a, corner b, edge ab, corner c, edge ac, edge bc, and the interior as
    // what remains.
    const zeVec3f ab = t[1] - t[0], ac = t[2] - t[0], ap = p - t[0];
    const float d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0)
        return ap.length2();
    const zeVec3f bp = p - t[1];
    const float d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3)
        return bp.length2();
    // vc, vb and va are the unscaled barycentric weights of corners c, b and a; one that is zero
    // or less puts the point on or beyond the opposite edge. With corners (0,0,0), (1,0,0),
    // (0,1,0) and p = (0.5,-1,0), d1 = 0.5, d3 = -0.5 and vc = -1, so the closest point lies at
    // 0.5 / (0.5 + 0.5) = half of ab, and the squared distance is 1.
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return (p - (t[0] + ab * (d1 / (d1 - d3)))).length2();
    const zeVec3f cp = p - t[2];
    const float d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6)
        return cp.length2();
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return (p - (t[0] + ac * (d2 / (d2 - d6)))).length2();
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return (p - (t[1] + (t[2] - t[1]) * ((d4 - d3) / ((d4 - d3) + (d5 - d6))))).length2();
    // Inside the face: dividing by the sum turns the weights into fractions that add up to 1. For
    // the same triangle and p = (0.25,0.25,2), va = 0.5 and vb = vc = 0.25, which gives the point
    // (0.25,0.25,0) and the squared distance 4.
    const float denominator = 1 / (va + vb + vc);
    return (p - (t[0] + ab * (vb * denominator) + ac * (vc * denominator))).length2();
}

/// The largest distance from the points of `from` (corners and centres) to the surface `to`.
float oneWay(const std::vector<Triangle>& from, const std::vector<Triangle>& to)
{
    // Compares squared distances throughout and takes one root at the end, which does not change
    // which is largest. Each sample point is tested against every triangle of `to`: 1,000
    // triangles against 100 cost 4 * 1,000 * 100 = 400,000 calls of distance2().
    float worst = 0;
    for (const Triangle& t : from)
        for (const zeVec3f& p : {t[0], t[1], t[2], (t[0] + t[1] + t[2]) * (1.0f / 3)})
        {
            float best = 3.4e38f;
            for (const Triangle& s : to)
                best = std::min(best, distance2(p, s));
            worst = std::max(worst, best);
        }
    return std::sqrt(worst);
}

// Takes the larger of both directions, because one alone can miss a difference: if a spike of the
// input is gone, the simplified surface may still lie close to the input, while the tip of the
// spike is far from the simplified one. An empty side gives 0 and so never raises the maximum kept
// by measure().
float hausdorff(const std::vector<Triangle>& a, const std::vector<Triangle>& b)
{
    if (a.empty() || b.empty())
        return 0;
    return std::max(oneWay(a, b), oneWay(b, a));
}

std::vector<Triangle> trianglesOf(const float* positions, const std::uint32_t* indices, std::size_t count)
{
    std::vector<Triangle> triangles;
    // Written as k + 2 < count because the count is unsigned: count - 2 would wrap round for an
    // empty list. Leftover indices that do not fill a triangle are ignored.
    for (std::size_t k = 0; k + 2 < count; k += 3)
    {
        Triangle t;
        for (int c = 0; c < 3; ++c)
        {
            const float* p = positions + 3 * static_cast<std::size_t>(indices[k + static_cast<std::size_t>(c)]);
            t[static_cast<std::size_t>(c)] = {p[0], p[1], p[2]};
        }
        triangles.push_back(t);
    }
    return triangles;
}

// ---- the simplifiers ------------------------------------------------------------------------

zeSmartPointer<Sg::zeMultiResolutionMeshCore> coreOf(const Mesh& mesh)
{
    // Only sets up the inputs. The progressive order is built by generate(), which measure() calls
    // separately so that this setup stays outside the timing.
    zeSmartPointer<Sg::zeMultiResolutionMeshCore> core = Sg::zeMultiResolutionMeshCore::_instantiateRef();
    core->setVertexArray(mesh.attribute->getVertexArray());
    core->setIndexArray(mesh.attribute->getIndexArray());
    core->setPlacementPolicy(Sg::zeMultiResolutionMeshCore::PLACEMENT_OPTIMAL);
    return core;
}

/// Our mesh at `share` of its triangles, cut from the progressive order.
std::vector<Triangle> oursAt(Sg::zeMultiResolutionMeshCore* core, double share)
{
    zeSmartPointer<Sg::zeMultiResolutionMeshInstance> instance = Sg::zeMultiResolutionMeshInstance::_instantiateRef();
    instance->setMultiResolutionMeshCore(core);
    // The core must have been generated before this call, as measure() does in its timing rounds.
    const double minP = core->getMinimumPolygonCount(), maxP = core->getMaximumPolygonCount();
    // The wanted count is turned into a fraction of the range from minimum to maximum. With minP =
    // 1, maxP = 1000 and share = 0.1, wanted is 100 and the resolution 99 / 999, about 0.099.
    // Clamping to minP keeps the fraction from going negative, and a core with equal limits gets 1
    // instead of a division by zero.
    const double wanted = std::max(minP, std::round(share * maxP));
    instance->setTargetResolution(maxP > minP ? static_cast<float>((wanted - minP) / (maxP - minP)) : 1.0f);
    // Positions come from the core and not from Mesh::positions, since the instance's indices are
    // looked up in the core's vertex array.
    const Gfx::zeVertexArray* vertices = core->getVertexArray();
    std::vector<float> positions;
    for (std::int32_t v = 0; v < vertices->getVertexCount(); ++v)
    {
        const zeVec3f p = vertices->getPosition(v);
        positions.insert(positions.end(), {p.x, p.y, p.z});
    }
    const std::uint16_t* drawn = instance->getInstanceArray()->getData16();
    // Only the first 3 * getCurrentPolygonCount() indices belong to the current resolution. They
    // are copied into 32 bits for trianglesOf().
    std::vector<std::uint32_t> indices(drawn, drawn + 3 * instance->getCurrentPolygonCount());
    return trianglesOf(positions.data(), indices.data(), indices.size());
}

#if ZE_BENCH_MESHOPT
std::vector<std::uint32_t> meshoptAt(const Mesh& mesh, double share)
{
    // Sized for the full input, since meshopt_simplify may need that much room while it works; the
    // count it returns then trims the vector.
    std::vector<std::uint32_t> out(mesh.indices.size());
    // Rounds down to whole triangles before going back to indices: 1,005 triangles at 0.1 give 100
    // triangles, a target of 300. The error limit of 1.0 is relative to the mesh's extent, so it
    // is very loose and leaves the index target as the main bound. The result can still keep more
    // triangles than asked for.
    const auto target = static_cast<std::size_t>(share * static_cast<double>(mesh.indices.size() / 3)) * 3;
    float error = 0;
    out.resize(meshopt_simplify(out.data(), mesh.indices.data(), mesh.indices.size(), mesh.positions.data(),
                                mesh.positions.size() / 3, 3 * sizeof(float), target, 1.0f, 0, &error));
    return out;
}
#endif

#if ZE_BENCH_OSG
// Builds a separate copy of the mesh, because osgUtil::Simplifier changes the geometry it is
// given.
osg::ref_ptr<osg::Geometry> osgGeometryOf(const Mesh& mesh)
{
    const std::size_t count = mesh.positions.size() / 3;
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array(static_cast<unsigned>(count));
    for (std::size_t v = 0; v < count; ++v)
        (*vertices)[static_cast<unsigned>(v)].set(mesh.positions[3 * v], mesh.positions[3 * v + 1], mesh.positions[3 * v + 2]);
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setVertexArray(vertices);
    geometry->addPrimitiveSet(new osg::DrawElementsUInt(GL_TRIANGLES, mesh.indices.begin(), mesh.indices.end()));
    return geometry;
}
#endif

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times the simplifiers over all meshes of one model, then measures the error of their results at
// 50 % and 10 %. A model that fails to import is reported and skipped, and main() goes on with the
// next one.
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
    double triangles = 0;
    // Starts the box inside out, so that the first vertex sets both corners.
    zeVec3f low(3.4e38f, 3.4e38f, 3.4e38f), high(-3.4e38f, -3.4e38f, -3.4e38f);
    for (const Mesh& mesh : meshes)
    {
        triangles += static_cast<double>(mesh.indices.size() / 3);
        for (std::size_t v = 0; v + 2 < mesh.positions.size(); v += 3)
        {
            low = {std::min(low.x, mesh.positions[v]), std::min(low.y, mesh.positions[v + 1]), std::min(low.z, mesh.positions[v + 2])};
            high = {std::max(high.x, mesh.positions[v]), std::max(high.y, mesh.positions[v + 1]), std::max(high.z, mesh.positions[v + 2])};
        }
    }
    const float diagonal = (high - low).length();

    std::vector<double> ourRate, meshoptRate, osgRate;
    std::vector<zeSmartPointer<Sg::zeMultiResolutionMeshCore>> cores;
    for (std::int32_t round = 0; round < rounds; ++round)
    {
        // Each round gets fresh cores, made before the clock starts, so that only generate() is
        // timed.
        std::vector<zeSmartPointer<Sg::zeMultiResolutionMeshCore>> built;
        for (const Mesh& mesh : meshes)
            built.push_back(coreOf(mesh));
        auto start = std::chrono::steady_clock::now();
        for (auto& core : built)
            core->generate();
        // Millions of input triangles per second: 500,000 triangles in 0.25 s give 2.
        ourRate.push_back(triangles / seconds(start) / 1e6);
        // The cores of the last round are kept for the distance rows below, which need them
        // generated and in the order of `meshes`.
        cores = std::move(built);
#if ZE_BENCH_MESHOPT
        start = std::chrono::steady_clock::now();
        for (const Mesh& mesh : meshes)
            meshoptAt(mesh, 0.1);
        meshoptRate.push_back(triangles / seconds(start) / 1e6);
#endif
#if ZE_BENCH_OSG
        // At most two rounds are run for this library, however many the others get, so its summary
        // rests on fewer samples.
        if (round < 2)
        {
            // Converted anew each round and before the clock starts: the previous round has
            // already reduced its geometries in place.
            std::vector<osg::ref_ptr<osg::Geometry>> geometries;
            for (const Mesh& mesh : meshes)
                geometries.push_back(osgGeometryOf(mesh));
            start = std::chrono::steady_clock::now();
            for (osg::ref_ptr<osg::Geometry>& geometry : geometries)
            {
                osgUtil::Simplifier simplifier(0.1);
                simplifier.simplify(*geometry);
            }
            osgRate.push_back(triangles / seconds(start) / 1e6);
        }
#endif
    }
    const std::string what = model.name + std::string(" (") + std::to_string(static_cast<long>(triangles)) +
                             " triangles, " + std::to_string(meshes.size()) + " meshes)";
    zeBenchRow rate{"simplify " + what + " vs meshoptimizer", "M triangles/s", zeSummarise(ourRate), std::nullopt,
                    "ours: the whole order; theirs: to 10 %"};
    if (!meshoptRate.empty())
        rate.theirs = zeSummarise(meshoptRate);
    zeBenchTable::printRow(rate);
    if (!osgRate.empty())
        zeBenchTable::printRow({"simplify " + what + " vs OpenSceneGraph", "M triangles/s", zeSummarise(ourRate),
                                zeSummarise(osgRate), "ours: the whole order; theirs: to 10 %"});

    for (double share : {0.5, 0.1})
    {
        // The worst mesh decides the figure for the whole model; distances are not averaged over
        // the meshes.
        float ours = 0, theirs = 0;
        for (std::size_t m = 0; m < meshes.size(); ++m)
        {
            const std::vector<Triangle> input = trianglesOf(meshes[m].positions.data(), meshes[m].indices.data(),
                                                            meshes[m].indices.size());
            ours = std::max(ours, hausdorff(input, oursAt(cores[m], share)));
#if ZE_BENCH_MESHOPT
            const std::vector<std::uint32_t> simplified = meshoptAt(meshes[m], share);
            // The simplified indices still refer to the input's vertices, so the original
            // positions serve for both surfaces.
            theirs = std::max(theirs, hausdorff(input, trianglesOf(meshes[m].positions.data(), simplified.data(),
                                                                   simplified.size())));
#endif
        }
        // Dividing by the diagonal makes models of different size comparable: a distance of 0.02
        // on a diagonal of 4 prints as 5.
        zeBenchRow row{"hausdorff " + std::string(model.name) + " at " + std::to_string(static_cast<int>(share * 100)) +
                           " % vs meshoptimizer",
                       "1/1000 diagonal", zeBenchFigure{1000 * ours / diagonal, std::nullopt}, std::nullopt, ""};
#if ZE_BENCH_MESHOPT
        row.theirs = zeBenchFigure{1000 * theirs / diagonal, std::nullopt};
#endif
        zeBenchTable::printRow(row);
    }
}

} // namespace

// Returns 2 when the options cannot be parsed. Registration comes before the first import, and a
// model that could not be imported does not change the exit code.
int main(int argc, char** argv)
{
    const std::optional<zeBenchOptions> options = zeParseBenchOptions(argc, argv);
    if (!options)
        return 2;
    const std::int32_t rounds = options->quick ? 1 : 5;
    libZESg_arkRegister();
    Sg::zeArkRegisterForZEBFiles();
    if (!options->rowsOnly)
        zeBenchTable::printHeader();
    for (const Model& model : kModels)
        measure(model, rounds);
    return 0;
}
