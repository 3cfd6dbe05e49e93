// Rays against scenes, ours beside OpenSceneGraph's IntersectionVisitor with a
// LineSegmentIntersector, on the same rays in the same run. Prints rows of the bench table:
//
//   nearest hit, grid N = 20     the grid scene of shared/BENCH_SCENE.md (8,000 cells), rays
//                                from its camera through random pixels of its 1024x768 view
//   nearest hit, 2CylinderEngine the glTF model of assimp-testmodels, imported by our importer;
//                                their graph is built from our imported graph (the same
//                                transforms and triangles), rays from a view framing it
//
// One query per ray: ours, a probe with one ray (both faces), mode RAYS_POLYGON, and a hit
// function that keeps the nearest triangle hit and shortens the ray to it; theirs, one visitor
// and one intersector reused for every ray (reset, new start and end) with LIMIT_NEAREST. Rays
// are segments of the same length for both. The rows give microseconds per ray (median and
// minimum over rounds that alternate the two libraries); the notes give rays per second, how
// many rays the two found the same nearest hit for, and heap allocations per query.
//
// Options: --rows-only leaves out the column heads; --quick measures one short round.

#include "bench/zeBenchTable.h"
#include "bench/zeGridScene.h"
#include "tests/support/zeAllocationCounter.h"
#include <zesg/import/zeModelImporter.h>
#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/math/zeAABox.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/sg/nodes/zeTransform.h>
#include <zesg/sg/traversal/zeIntersectTraversal.h>
#include <zesg/view/zeGraphBounds.h>

#if ZE_BENCH_OSG
#include "bench/zeOsgGridScene.h"

#include <osg/Geode>
#include <osg/Geometry>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

#include <map>
#endif

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Bench;
using Math::zeMatrix44f;
using Math::zeVec3f;

namespace {

const char kEngineModel[] = "/usr/share/assimp/models/glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb";
constexpr float kNoHit = std::numeric_limits<float>::infinity();

struct Settings
{
    std::int32_t rays = 2000;
    std::int32_t rounds = 5;
};

struct Segment
{
    zeVec3f origin;
    zeVec3f direction;  ///< of unit length
    float length;
};

/// `count` rays from `eye` through random pixels of the view of `view` (vertical field of view
/// `fovY` degrees, aspect `aspect`), `length` long.
std::vector<Segment> makeRays(const zeMatrix44f& view, float fovY, float aspect, float length, std::int32_t count)
{
    zeMatrix44f world;
    world.invertAffine(view);
    const zeVec3f eye = world.getTranslation();
    const float height = std::tan(0.5f * fovY * 3.14159265f / 180.0f);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1, 1);
    std::vector<Segment> rays;
    for (std::int32_t i = 0; i < count; ++i)
    {
        zeVec3f direction(unit(random) * height * aspect, unit(random) * height, -1);
        direction.transformVector(world);
        direction.normalize();
        rays.push_back({eye, direction, length});
    }
    return rays;
}

// ---- ours -------------------------------------------------------------------------------------

float ourNearest = kNoHit;

Sg::ZE_TRAVERSAL_RETURN keepNearest(Sg::zeTraversal*, Sg::zeNode*, Sg::zeHit* hit)
{
    if (hit->type == Sg::zeHit::kRayTriangle && hit->distance < ourNearest)
    {
        ourNearest = hit->distance;
        // Nothing farther is wanted: bounds beyond the hit are not entered.
        hit->ray->setLength(hit->distance);
    }
    return Sg::ZE_TRAVERSAL_CONTINUE;
}

struct Intersector
{
    virtual ~Intersector() = default;
    /// The distance to the nearest hit of `ray`, or kNoHit.
    virtual float nearest(const Segment& ray) = 0;
};

struct OurIntersector : Intersector
{
    zeSmartPointer<Sg::zeIntersectTraversal> traversal = Sg::zeIntersectTraversal::_instantiateRef();
    zeSmartPointer<Sg::zeNode> root;

    explicit OurIntersector(Sg::zeNode* scene) : root(scene)
    {
        traversal->clearMode(~0);
        traversal->setMode(Sg::zeIntersectTraversal::RAYS_POLYGON);
        traversal->setHitFunction(keepNearest);
        traversal->setUserTimeState(true);
        traversal->setTimeAsLong(0);
        traversal->getProbe()->appendRay({0, 0, 0}, {0, 0, -1}, 1, Math::zeRay::ISET_BOTH);
    }
    float nearest(const Segment& ray) override
    {
        ourNearest = kNoHit;
        traversal->getProbe()->setRay(0, ray.origin, ray.direction, ray.length, Math::zeRay::ISET_BOTH);
        traversal->apply(root);
        return ourNearest;
    }
};

// ---- theirs -----------------------------------------------------------------------------------

#if ZE_BENCH_OSG
struct TheirIntersector : Intersector
{
    osg::ref_ptr<osg::Node> root;
    osg::ref_ptr<osgUtil::LineSegmentIntersector> intersector =
        new osgUtil::LineSegmentIntersector(osg::Vec3d(), osg::Vec3d(0, 0, -1));
    osgUtil::IntersectionVisitor visitor{intersector.get()};

    explicit TheirIntersector(osg::Node* scene) : root(scene)
    {
        intersector->setIntersectionLimit(osgUtil::Intersector::LIMIT_NEAREST);
    }
    float nearest(const Segment& ray) override
    {
        const osg::Vec3d start(ray.origin.x, ray.origin.y, ray.origin.z);
        const osg::Vec3d direction(ray.direction.x, ray.direction.y, ray.direction.z);
        intersector->reset();
        intersector->setStart(start);
        intersector->setEnd(start + direction * static_cast<double>(ray.length));
        visitor.reset();
        root->accept(visitor);
        if (!intersector->containsIntersections())
            return kNoHit;
        return static_cast<float>((intersector->getFirstIntersection().getWorldIntersectPoint() - start).length());
    }
};

/// Their graph of the same transforms and triangles as `node` (shared nodes stay shared).
class OsgCopy
{
public:
    osg::ref_ptr<osg::Node> copy(const Sg::zeNode* node)
    {
        if (auto found = _copies.find(node); found != _copies.end())
            return found->second;
        osg::ref_ptr<osg::Node> result = make(node);
        _copies[node] = result;
        return result;
    }

private:
    osg::ref_ptr<osg::Node> make(const Sg::zeNode* node)
    {
        if (const auto* geometry = Sg::zeGeometry::dynamicCast(node))
            return makeGeode(*geometry);
        const auto* group = Sg::zeGroup::dynamicCast(node);
        if (group == nullptr)
            return new osg::Group;
        osg::ref_ptr<osg::Group> result;
        if (const auto* transform = Sg::zeTransform::dynamicCast(node))
            // Both keep row vectors, translation in elements 12 to 14.
            result = new osg::MatrixTransform(osg::Matrixd(transform->getMatrix()->m));
        else
            result = new osg::Group;
        for (std::int32_t i = 0; i < group->getChildCount(); ++i)
            result->addChild(copy(group->getChild(i)));
        return result;
    }

    static osg::ref_ptr<osg::Geode> makeGeode(const Sg::zeGeometry& geometry)
    {
        osg::ref_ptr<osg::Geode> geode = new osg::Geode;
        for (std::int32_t a = 0; a < geometry.getGeometryAttrCount(); ++a)
            if (const auto* attribute = Attrs::zeGeometryAttr::dynamicCast(geometry.getGeometryAttr(a)))
                if (osg::ref_ptr<osg::Geometry> drawable = makeGeometry(*attribute))
                    geode->addDrawable(drawable);
        return geode;
    }

    static osg::ref_ptr<osg::Geometry> makeGeometry(const Attrs::zeGeometryAttr& attribute)
    {
        if (attribute.getPrimitiveType() != Gfx::ZE_GFX_DRAW_TRIANGLES || attribute.getVertexArray() == nullptr)
            return nullptr;
        osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
        for (std::int32_t v = 0; v < attribute.getVertexCount(); ++v)
        {
            const zeVec3f p = attribute.getVertexArray()->getPosition(v);
            vertices->push_back({p.x, p.y, p.z});
        }
        osg::ref_ptr<osg::DrawElementsUInt> triangles = new osg::DrawElementsUInt(GL_TRIANGLES);
        for (std::uint64_t e = 0; e < attribute.getElementCount(); ++e)
            triangles->push_back(static_cast<GLuint>(attribute.getVertexOfElement(e)));
        osg::ref_ptr<osg::Geometry> result = new osg::Geometry;
        result->setVertexArray(vertices);
        result->addPrimitiveSet(triangles);
        return result;
    }

    std::map<const Sg::zeNode*, osg::ref_ptr<osg::Node>> _copies;
};
#endif

// ---- measuring --------------------------------------------------------------------------------

struct Figures
{
    std::vector<double> microsecondsPerRay;
    std::vector<float> nearest;
    double allocationsPerQuery = 0;
};

/// One round: every ray once, timed as a whole; the allocations of the queries are counted.
void runRound(Intersector& intersector, const std::vector<Segment>& rays, Figures& figures)
{
    using Clock = std::chrono::steady_clock;
    figures.nearest.assign(rays.size(), kNoHit);
    Test::zeAllocationCount = 0;
    const Clock::time_point start = Clock::now();
    Test::zeCountAllocations = true;
    for (std::size_t i = 0; i < rays.size(); ++i)
        figures.nearest[i] = intersector.nearest(rays[i]);
    Test::zeCountAllocations = false;
    const double microseconds = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    figures.microsecondsPerRay.push_back(microseconds / static_cast<double>(rays.size()));
    figures.allocationsPerQuery = static_cast<double>(Test::zeAllocationCount) / static_cast<double>(rays.size());
}

std::string format(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

/// Rays for which both found nothing, or nearest hits within a thousandth of each other.
std::int32_t countAgreeing(const std::vector<float>& ours, const std::vector<float>& theirs, std::int32_t& hits)
{
    std::int32_t agreeing = 0;
    hits = 0;
    for (std::size_t i = 0; i < ours.size(); ++i)
    {
        hits += ours[i] != kNoHit ? 1 : 0;
        const bool bothMissed = ours[i] == kNoHit && theirs[i] == kNoHit;
        agreeing += bothMissed || std::fabs(ours[i] - theirs[i]) <= 1e-3f * (1 + ours[i]) ? 1 : 0;
    }
    return agreeing;
}

void measure(const Settings& settings, const std::string& what, const std::vector<Segment>& rays, Intersector& ours,
             Intersector* theirs)
{
    Figures warmUp;
    Figures ourFigures;
    Figures theirFigures;
    // The first round fills caches (and their lazily computed bounds); it is not counted.
    runRound(ours, rays, warmUp);
    if (theirs != nullptr)
        runRound(*theirs, rays, warmUp);
    for (std::int32_t round = 0; round < settings.rounds; ++round)
    {
        runRound(ours, rays, ourFigures);
        if (theirs != nullptr)
            runRound(*theirs, rays, theirFigures);
    }
    zeBenchRow row{"nearest hit, " + what, "us/ray", zeSummarise(ourFigures.microsecondsPerRay), std::nullopt, ""};
    std::int32_t hits = 0;
    row.notes = std::to_string(rays.size()) + " rays x " + std::to_string(settings.rounds) + ", rays/s " +
                format(1e6 / row.ours.median);
    std::string allocations = "allocations/query " + format(ourFigures.allocationsPerQuery);
    if (theirs != nullptr)
    {
        row.theirs = zeSummarise(theirFigures.microsecondsPerRay);
        row.notes += " / " + format(1e6 / row.theirs->median);
        const std::int32_t agreeing = countAgreeing(ourFigures.nearest, theirFigures.nearest, hits);
        row.notes += ", same nearest hit for " + std::to_string(agreeing) + " of " + std::to_string(rays.size()) +
                     " rays (" + std::to_string(hits) + " hit)";
        allocations += " / " + format(theirFigures.allocationsPerQuery);
    }
    row.notes += ", " + allocations;
    zeBenchTable::printRow(row);
}

void measureGrid(const Settings& settings)
{
    zeGridSceneParameters parameters;
    parameters.n = 20;
    const zeGridScene scene = buildGridScene(parameters);
    const std::vector<Segment> rays =
        makeRays(getGridViewMatrix(parameters.n), kGridFieldOfViewY, kGridAspect, kGridFar, settings.rays);
    OurIntersector ours(scene.root);
#if ZE_BENCH_OSG
    const zeOsgGridScene peer = buildOsgGridScene(parameters);
    TheirIntersector theirs(peer.root);
    measure(settings, "grid N = 20", rays, ours, &theirs);
#else
    measure(settings, "grid N = 20", rays, ours, nullptr);
#endif
}

/// The view of `root` from above and in front, far enough away to see all of it.
zeMatrix44f framingView(Sg::zeNode* root, float& reach)
{
    zeVec3f centre;
    float radius = 1;
    zeSmartPointer<Math::zeAABox> box = View::zeGraphBounds::measure(root);
    if (!box->isEmpty())
        box->getBoundingSphere(centre, radius);
    const float distance = 2.2f * radius;
    zeMatrix44f view;
    view.makeLookAt(centre + zeVec3f(0, 0.5f * distance, distance), centre, {0, 1, 0});
    reach = 2 * distance + 2 * radius;
    return view;
}

void measureEngine(const Settings& settings)
{
    if (!std::filesystem::exists(kEngineModel))
    {
        std::fprintf(stderr, "ze_bench_rays: %s not found (package assimp-testmodels), row left out\n", kEngineModel);
        return;
    }
    std::string error;
    Import::zeImportedModel model = Import::zeModelImporter::import(kEngineModel, error);
    if (!model.root)
    {
        std::fprintf(stderr, "ze_bench_rays: %s\n", error.c_str());
        return;
    }
    float reach = 0;
    const zeMatrix44f view = framingView(model.root, reach);
    const std::vector<Segment> rays = makeRays(view, 50, 4.0f / 3.0f, reach, settings.rays);
    OurIntersector ours(model.root);
#if ZE_BENCH_OSG
    TheirIntersector theirs(OsgCopy().copy(model.root));
    measure(settings, "2CylinderEngine", rays, ours, &theirs);
#else
    measure(settings, "2CylinderEngine", rays, ours, nullptr);
#endif
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<zeBenchOptions> options = zeParseBenchOptions(argc, argv);
    if (!options)
        return 2;
    Settings settings;
    if (options->quick)
        settings = {50, 1};
    libZESg_arkRegister();
    Sg::zeArkRegisterForZEBFiles();
    if (!options->rowsOnly)
        zeBenchTable::printHeader();
    measureGrid(settings);
    measureEngine(settings);
    return 0;
}
