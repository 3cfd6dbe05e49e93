/*
 * Builds two file contents, one around a probe and one around a traversal that carries a probe of
 * its own. The helper is called once for each, so swapping the traversal's volume from box to
 * sphere leaves the first seed as it was. The traversal also has a mode cleared and a matrix
 * pushed before it is wrapped.
 */
#include "fuzz/zeSgFuzzSeeds.h"
#include "fuzz/zeFuzzSeedSupport.h"

#include <zesg/platform/math/zeAABox.h>
#include <zesg/platform/math/zeSphere.h>
#include <zesg/sg/traversal/zeIntersectTraversal.h>
#include <zesg/sg/traversal/zeProbe.h>

namespace Qel::Fuzz {

namespace {

/// A probe with a box, three rays (one of them twice) and side selectors for two of them.
zeSmartPointer<Sg::zeProbe> makeProbe()
{
    zeSmartPointer<Sg::zeProbe> probe = Sg::zeProbe::_instantiateRef();
    zeSmartPointer<Math::zeAABox> box = Math::zeAABox::_instantiateRef();
    box->set({-1, -2, -3}, {1, 2, 3});
    probe->setVolume(box.get());
    // Starts at z = 5 and runs 10 units down to z = -5, so it crosses the box from z = 3 to z =
    // -3.
    probe->appendRay({0, 0, 5}, {0, 0, -1}, 10, Math::zeRay::ISET_BOTH);
    probe->appendRay({1, 0, 5}, {0, 1, -1}, Math::zeRay::kUnbounded, Math::zeRay::ISET_BACK);
    // Goes to the list directly, not through appendRay, so this repeat of ray 0 brings no side
    // selector.
    probe->getRayList()->append(probe->getRay(0));
    return probe;
}

} // namespace

std::vector<std::pair<std::string, Core::zeZEBContents>> zeSgFuzzSeedGraphs()
{
    std::vector<std::pair<std::string, Core::zeZEBContents>> seeds;
    seeds.emplace_back("seed-intersect-probe.zeb", single(makeProbe().get(), "probe"));

    zeSmartPointer<Sg::zeIntersectTraversal> traversal = Sg::zeIntersectTraversal::_instantiateRef();
    traversal->setProbe(makeProbe().get());
    zeSmartPointer<Math::zeSphere> sphere = Math::zeSphere::_instantiateRef();
    traversal->getProbe()->setVolume(sphere.get());
    traversal->clearMode(Sg::zeIntersectTraversal::VOLUME_VOLUME);
    Math::zeMatrix44f m;
    m.setTranslation({1, 2, 3});
    // No pop follows, so the matrix is still pushed when the traversal goes into the seed.
    traversal->pushMatrix(m);
    seeds.emplace_back("seed-intersect-traversal.zeb", single(traversal.get(), "intersection"));
    return seeds;
}

} // namespace Qel::Fuzz
