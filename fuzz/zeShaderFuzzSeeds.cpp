/*
 * Builds shader node graphs for the scene fuzzer and packs them under seed file names. Helpers
 * make sound graphs from boxes, attribute lists and a lamp; the first three seeds store these
 * unchanged. The later seeds call the same helpers again and then write to members directly,
 * cutting lists short or setting pointers to null, so that they differ from a sound graph only in
 * the damage. As each helper call makes new objects, damage to one seed does not reach another.
 */
#include "fuzz/zeShaderFuzzSeeds.h"
#include "fuzz/zeFuzzSeedSupport.h"

#include <zesg/platform/attrs/zeColorAttr.h>
#include <zesg/platform/attrs/zeGeometryShapes.h>
#include <zesg/platform/attrs/zeLightAttr.h>
#include <zesg/platform/attrs/zeLightStateAttr.h>
#include <zesg/platform/attrs/zeMaterialAttr.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/nodes/zeLightSet.h>
#include <zesg/sg/nodes/zeLightStateSet.h>
#include <zesg/sg/shader/effects/zePlanarShadowProcessor.h>
#include <zesg/sg/shader/effects/zePlanarShadowShader.h>
#include <zesg/sg/shader/zeShader.h>
#include <zesg/sg/shader/zeSimpleShader.h>
#include <zesg/sg/shader/zeTransientShaderData.h>

namespace Qel::Fuzz {

namespace {

// Each call makes a new geometry node, so the shaders below do not share a box.
zeSmartPointer<Sg::zeGeometry> makeBox()
{
    zeSmartPointer<Sg::zeGeometry> geometry = make<Sg::zeGeometry>();
    geometry->addGeometryAttr(Attrs::zeMakeBoxGeometry({1, 1, 1}));
    return geometry;
}

// Wraps one attribute in a new list, the form appendPass takes. Two calls with the same attribute
// give two lists that share it.
zeSmartPointer<Attrs::zeAttrList> listOf(Attrs::zeAttr* attribute)
{
    zeSmartPointer<Attrs::zeAttrList> list = make<Attrs::zeAttrList>();
    list->append(attribute);
    return list;
}

/// Three passes over two boxes, the second with its own matrix and disabled third.
zeSmartPointer<Sg::zeShader> makeShader()
{
    zeSmartPointer<Sg::zeShader> shader = make<Sg::zeShader>();
    shader->setPassCount(3);
    // Attributes go to passes 0 and 1 only. Pass 2 stays without one and is switched off below, so
    // the seed covers an empty, disabled pass.
    shader->appendAttr(0, make<Attrs::zeColorAttr>());
    shader->appendAttr(1, make<Attrs::zeMaterialAttr>());
    Math::zeMatrix44f move;
    move.setTranslation({0, 1, 0});
    shader->setMatrix(1, &move);
    shader->setPassState(2, false);
    shader->setPassInheritState(true);
    shader->appendChild(makeBox());
    shader->appendChild(makeBox());
    return shader;
}

/// Two override passes, the second over a child list of its own, in one render package.
zeSmartPointer<Sg::zeSimpleShader> makeSimpleShader()
{
    zeSmartPointer<Sg::zeSimpleShader> shader = make<Sg::zeSimpleShader>();
    zeSmartPointer<Attrs::zeColorAttr> color = make<Attrs::zeColorAttr>();
    // The push and pop lists are separate objects naming the same color. The null third argument
    // gives this pass no child list of its own, unlike the second pass.
    shader->getShaderData()->appendPass(listOf(color), listOf(color), nullptr);
    zeSmartPointer<Sg::zeNodeList> children = make<Sg::zeNodeList>();
    children->append(makeBox());
    zeSmartPointer<Attrs::zeMaterialAttr> material = make<Attrs::zeMaterialAttr>();
    shader->getShaderData()->appendPass(listOf(material), listOf(material), children);
    // Switches off the second pass, the one with its own child list, so the two passes differ in
    // state as well.
    shader->setPassState(1, false);
    shader->setTransparent(true);
    shader->appendChild(makeBox());
    return shader;
}

// The height of 10 puts the lamp well along the (0, 1, 0) direction that makeShadows gives its
// shadow plane.
zeSmartPointer<Attrs::zeLightAttr> makeLamp()
{
    zeSmartPointer<Attrs::zeLightAttr> lamp = make<Attrs::zeLightAttr>();
    lamp->setType(Attrs::zeLightAttr::kPoint);
    lamp->setPosition({1, 10, 2});
    return lamp;
}

/// A lamp, switched on, over planar shadows of a box and a simple shader flattened by the
/// planar-shadow processor.
zeSmartPointer<Sg::zeGroup> makeShadows()
{
    // One lamp object serves the light set, the light state, the shadow shader and the processor,
    // so the stored graph reaches it by four routes.
    zeSmartPointer<Attrs::zeLightAttr> lamp = makeLamp();
    zeSmartPointer<Sg::zeLightSet> lights = make<Sg::zeLightSet>();
    lights->appendLightAttr(lamp);
    zeSmartPointer<Attrs::zeLightStateAttr> on = make<Attrs::zeLightStateAttr>();
    on->setLight(lamp);
    zeSmartPointer<Sg::zeLightStateSet> states = make<Sg::zeLightStateSet>();
    states->appendLightStateAttr(on);

    zeSmartPointer<Sg::zePlanarShadowShader> shadows = make<Sg::zePlanarShadowShader>();
    shadows->addLight(lamp);
    shadows->setShadowPlane(Math::zeVec3f{0, 1, 0}, 0.01f);
    shadows->setShadowUseBlend(true);
    shadows->setShadowUseStencil(true);
    shadows->appendChild(makeBox());
    states->appendChild(shadows);

    zeSmartPointer<Sg::zeSimpleShader> flattened = make<Sg::zeSimpleShader>();
    zeSmartPointer<Sg::zePlanarShadowProcessor> processor = make<Sg::zePlanarShadowProcessor>();
    processor->setLight(lamp);
    flattened->setShaderProcessor(processor);
    // This pass has a push list only; its pop list and child list are null.
    flattened->getShaderData()->appendPass(listOf(make<Attrs::zeColorAttr>()), nullptr, nullptr);
    flattened->appendChild(makeBox());
    states->appendChild(flattened);

    // The order of children matters here. The damaged seed finds the shadow shader as child 0 of
    // child 1 of this root and casts it unchecked, so the lights must stay first and the shadow
    // shader must stay the first child of the states.
    zeSmartPointer<Sg::zeGroup> root = make<Sg::zeGroup>();
    root->appendChild(lights);
    root->appendChild(states);
    return root;
}

} // namespace

std::vector<std::pair<std::string, Core::zeZEBContents>> zeShaderFuzzSeedGraphs()
{
    std::vector<std::pair<std::string, Core::zeZEBContents>> seeds;
    seeds.emplace_back("seed-shader.zeb", single(makeShader().get(), "shader"));
    seeds.emplace_back("seed-simple-shader.zeb", single(makeSimpleShader().get(), "simple"));
    seeds.emplace_back("seed-planar-shadows.zeb", single(makeShadows().get(), "shadows"));

    zeSmartPointer<Sg::zeShader> uneven = makeShader();
    // The shader was set up for three passes, but now has one transform entry, no matrix list and
    // a one-bit pass mask, so the per-pass lists disagree about the pass count.
    uneven->_transformList->setCount(1);
    uneven->_mvmList = nullptr;
    uneven->_passMask->setBitCount(1);
    uneven->setChildMode(7);
    seeds.emplace_back("seed-shader-uneven-passes.zeb", single(uneven.get(), "uneven"));

    zeSmartPointer<Sg::zeSimpleShader> shortPops = makeSimpleShader();
    // Two passes were appended, so two push lists now face no pop lists, and the child list of the
    // second pass is gone too.
    shortPops->getShaderData()->_attrPopLists->setCount(0);
    shortPops->getShaderData()->_childLists = nullptr;
    seeds.emplace_back("seed-simple-shader-short-pops.zeb", single(shortPops.get(), "short pops"));

    // Three simple shaders, each lacking something else, share one group: one without processor
    // and pass mask, one without data, and one whose data is replaced by an empty transient
    // object.
    zeSmartPointer<Sg::zeSimpleShader> bare = makeSimpleShader();
    bare->_processor = nullptr;
    bare->_passMask = nullptr;
    zeSmartPointer<Sg::zeSimpleShader> dataless = makeSimpleShader();
    dataless->_shaderData = nullptr;
    zeSmartPointer<Sg::zeSimpleShader> transient = makeSimpleShader();
    transient->setShaderData(make<Sg::zeTransientShaderData>());
    zeSmartPointer<Sg::zeGroup> incomplete = make<Sg::zeGroup>();
    incomplete->appendChild(bare);
    incomplete->appendChild(dataless);
    incomplete->appendChild(transient);
    seeds.emplace_back("seed-simple-shader-incomplete.zeb", single(incomplete.get(), "incomplete"));

    zeSmartPointer<Sg::zeGroup> unlit = makeShadows();
    auto* shadows = static_cast<Sg::zePlanarShadowShader*>(static_cast<Sg::zeGroup*>(unlit->getChild(1))->getChild(0));
    // The second lamp goes in before the matrix list is emptied, so the list ends at zero whatever
    // adding a light does to it. The shader then has lights without matrices, and a null entry at
    // the end of its light list.
    shadows->addLight(makeLamp());
    shadows->_mvmList->setCount(0);
    shadows->_shadowColorAttr = nullptr;
    shadows->_lights->append(nullptr);
    seeds.emplace_back("seed-planar-shadows-damaged.zeb", single(unlit.get(), "damaged"));
    return seeds;
}

} // namespace Qel::Fuzz
