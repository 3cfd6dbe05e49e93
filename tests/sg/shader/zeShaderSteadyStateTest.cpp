// Frames through every kind of shader allocate nothing once the first frames have grown the
// pools and lists. This program counts every heap allocation, so it runs on its own.

#include <zesg/platform/attrs/zeColorAttr.h>
#include <zesg/platform/attrs/zeLightStateAttr.h>
#include <zesg/platform/attrs/zeMaterialAttr.h>
#include <zesg/platform/gfx/zeRecordingVisualContext.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeLightSet.h>
#include <zesg/sg/nodes/zeLightStateSet.h>
#include <zesg/sg/shader/effects/zePlanarShadowProcessor.h>
#include <zesg/sg/shader/effects/zePlanarShadowShader.h>
#include <zesg/sg/shader/zeShader.h>
#include <zesg/sg/shader/zeSimpleShader.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>
#include "tests/sg/support/zeStateTestSupport.h"

#include "tests/support/zeAllocationCounter.h"

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;

namespace zeShaderSteadyStateTest {

// Returns a smart pointer, so the new object is held from the start even when it is passed on as a
// temporary.
template <class T>
zeSmartPointer<T> make()
{
    return T::_instantiateRef();
}

// Builds a one-entry list, the form in which appendPass() takes the attributes of a pass.
zeSmartPointer<Attrs::zeAttrList> listOf(Attrs::zeAttr* attribute)
{
    zeSmartPointer<Attrs::zeAttrList> list = make<Attrs::zeAttrList>();
    list->append(attribute);
    return list;
}

/*
   root ─┬─ lights (lamp)
         └─ states (lamp on) ─┬─ static shader (two passes, the second with its own matrix)
                              ├─ simple shader (two override passes, in one render package)
                              ├─ planar shadows of a geometry
                              └─ simple shader with the planar-shadow processor
*/
struct Scene
{
    // The scene hangs from this one pointer; the constructor's other smart pointers are locals
    // that end with it, so the graph must hold its own parts.
    zeSmartPointer<zeGroup> root = make<zeGroup>();

    Scene()
    {
        // One lamp serves the light set, the light state and the planar-shadow shader, so all
        // three refer to the same light.
        zeSmartPointer<Attrs::zeLightAttr> lamp = make<Attrs::zeLightAttr>();
        lamp->setType(Attrs::zeLightAttr::kPoint);
        lamp->setPosition({0, 10, 0});
        zeSmartPointer<zeLightSet> lights = make<zeLightSet>();
        lights->appendLightAttr(lamp);
        zeSmartPointer<Attrs::zeLightStateAttr> on = make<Attrs::zeLightStateAttr>();
        on->setLight(lamp);
        zeSmartPointer<zeLightStateSet> states = make<zeLightStateSet>();
        states->appendLightStateAttr(on);
        root->appendChild(lights);
        root->appendChild(states);

        zeSmartPointer<zeShader> passes = make<zeShader>();
        // The count comes first: setMatrix() ignores a pass index outside it, and a new count
        // clears matrices already set.
        passes->setPassCount(2);
        passes->appendAttr(0, make<Attrs::zeColorAttr>());
        passes->appendAttr(1, make<Attrs::zeMaterialAttr>());
        const Math::zeMatrix44f move = translation(0, 1, 0);
        // Only pass 1 moves, so the frame covers a pass with its own matrix and one without.
        passes->setMatrix(1, &move);
        passes->appendChild(makeGeometry({makeTriangles(1)}));
        states->appendChild(passes);

        zeSmartPointer<zeSimpleShader> simple = make<zeSimpleShader>();
        simple->getShaderData()->appendPass(listOf(make<Attrs::zeColorAttr>()), listOf(make<Attrs::zeColorAttr>()), nullptr);
        zeSmartPointer<Attrs::zeMaterialAttr> material = make<Attrs::zeMaterialAttr>();
        // Both lists of this pass hold the same material, whereas the first pass has a separate
        // colour attribute in each.
        simple->getShaderData()->appendPass(listOf(material), listOf(material), nullptr);
        simple->setRenderPackageState(true);
        simple->appendChild(makeGeometry({makeTriangles(1)}));
        states->appendChild(simple);

        zeSmartPointer<zePlanarShadowShader> shadows = make<zePlanarShadowShader>();
        shadows->addLight(lamp);
        shadows->setShadowUseBlend(true);
        shadows->appendChild(makeGeometry({makeTriangles(1)}));
        states->appendChild(shadows);

        zeSmartPointer<zeSimpleShader> processed = make<zeSimpleShader>();
        zeSmartPointer<zePlanarShadowProcessor> processor = make<zePlanarShadowProcessor>();
        // The processor and both lists of the pass share this attribute, so the pass applies the
        // very object the processor was given.
        zeSmartPointer<Attrs::zeModelViewMatrixAttr> flattened = make<Attrs::zeModelViewMatrixAttr>();
        processor->setModelViewMatrixAttr(flattened);
        processed->setShaderProcessor(processor);
        processed->getShaderData()->appendPass(listOf(flattened), listOf(flattened), nullptr);
        processed->appendChild(makeGeometry({makeTriangles(1)}));
        states->appendChild(processed);
    }
};

// Counts frames 10 to 20 after ten frames of warm-up. The scene is built once before the loop, so
// its own allocations never enter the count.
TEST(zeShaderSteadyState, FramesTenToTwentyAllocateNothing)
{
    libZESg_arkRegister();
    Scene scene;
    zeSmartPointer<Gfx::zeRecordingVisualContext> context = make<Gfx::zeRecordingVisualContext>();
    zeSmartPointer<zeCommonTraversal> traversal = make<zeCommonTraversal>();
    traversal->setVisualContext(context);
    const Math::zeMatrix44f view = translation(0, 0, -10);
    traversal->setViewMatrix(&view);
    // Packaging and sorting are on for opaque and transparent geometry, which puts the sorter's
    // work inside the counted frames too.
    traversal->getSorter()->setMode(zeSorter::PACKAGE_OPAQUE | zeSorter::SORT_OPAQUE_TEXTURE |
                                    zeSorter::PACKAGE_TRANSPARENT | zeSorter::SORT_TRANSPARENT_DISTANCE);
    std::int64_t drawn = 0;
    for (std::int32_t frame = 0; frame <= 20; ++frame)
    {
        if (frame == 10)
            Qel::Test::zeAllocationCount = 0;
        Qel::Test::zeCountAllocations = frame >= 10;
        traversal->apply(scene.root);
        context->clearRecord();
        traversal->getOutput()->apply(context);
        // Overwritten each frame, so the check after the loop sees the record of frame 20.
        drawn = context->getRecordCount();
        traversal->reset();
    }
    // Switched off before the checks, whose own allocations would otherwise be counted.
    Qel::Test::zeCountAllocations = false;
    EXPECT_EQ(Qel::Test::zeAllocationCount, 0);
    // Without this, a traversal that drew nothing could still pass the allocation check.
    EXPECT_GT(drawn, 6) << "every pass reached the context";
}

} // namespace zeShaderSteadyStateTest
