// A frame over an unchanged graph allocates nothing once the first frames have grown the pools
// and lists. This program counts every heap allocation, so it runs on its own.

#include <zesg/sg/traversal/zeCommonTraversal.h>

#include <zesg/platform/attrs/zeBlendStateAttr.h>
#include <zesg/platform/attrs/zeColorAttr.h>
#include <zesg/platform/attrs/zeTextureBindAttr.h>
#include <zesg/platform/attrs/zeTextureMatrixAttr.h>
#include <zesg/platform/attrs/zeVertexBlendMatrixListAttr.h>
#include <zesg/platform/gfx/zeRecordingVisualContext.h>
#include <zesg/platform/math/zeAABox.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeModelViewTransformRecorder.h>
#include <zesg/sg/nodes/zeOverrideAttrSet.h>
#include <zesg/sg/nodes/zeTextureTransformRecorder.h>
#include <zesg/sg/nodes/zeTransform.h>
#include <zesg/sg/nodes/zeTransformRecorder.h>
#include "tests/sg/support/zeStateTestSupport.h"

#include "tests/support/zeAllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;

namespace zeSteadyStateFrameTest {

template <class T>
zeSmartPointer<T> make()
{
    return T::_instantiateRef();
}

// The target selects which matrix the transform acts on, so the same helper serves the model-view
// cells and the texture matrix.
zeSmartPointer<zeTransform> makeTransform(const Math::zeMatrix44f& m, std::int32_t target)
{
    zeSmartPointer<zeTransform> transform = make<zeTransform>();
    transform->setMatrix(&m);
    transform->setTarget(target);
    return transform;
}

// The box is set by hand and does not depend on the corners of the attribute, so no bound has to
// be worked out for these geometries.
zeSmartPointer<zeGeometry> makeBoxedGeometry(Attrs::zeAttr* attribute)
{
    zeSmartPointer<zeGeometry> geometry = makeGeometry({attribute});
    zeSmartPointer<Math::zeAABox> box = make<Math::zeAABox>();
    box->set({-1, -1, -1}, {1, 1, 1});
    geometry->setBound(box);
    return geometry;
}

/*
   root (override: colour) ─┬─ cell i (transform) ─ set (texture i % 2, blending for odd i)
                            │     ─┬─ texture transform ─ texture recorder
                            │      ├─ store, model-view recorder, transform recorder
                            │      └─ geometry
                            └─ skin (trigger, bone list) ─ skinned geometry
*/
struct Scene
{
    zeSmartPointer<zeOverrideAttrSet> root = make<zeOverrideAttrSet>();
    // One matrix handed to the store nodes of all eight cells.
    Math::zeMatrix44f stored;

    Scene()
    {
        root->appendAttr(make<Attrs::zeColorAttr>());
        // Two texture attributes shared among eight cells: even cells use the first and odd cells
        // the second, which gives sorting by texture something to group.
        zeSmartPointer<Attrs::zeTextureBindAttr> textures[2] = {make<Attrs::zeTextureBindAttr>(),
                                                               make<Attrs::zeTextureBindAttr>()};
        zeSmartPointer<Attrs::zeBlendStateAttr> blending = make<Attrs::zeBlendStateAttr>();
        blending->setEnable(true);
        for (std::int32_t i = 0; i < 8; ++i)
        {
            const Math::zeMatrix44f place = translation(static_cast<float>(i), 0, -5);
            zeSmartPointer<zeTransform> cell = makeTransform(place, zeTransform::MODEL_VIEW_MATRIX);
            zeSmartPointer<zeAttrSet> set = make<zeAttrSet>();
            set->appendAttr(textures[i % 2]);
            // Blending on every second cell puts both opaque and transparent geometry in the
            // frame, so both kinds of sorting enabled in the test have work to do.
            if (i % 2 == 1)
                set->appendAttr(blending);
            zeSmartPointer<zeTransform> texture = makeTransform(translation(0, 1, 0), zeTransform::TEXTURE_MATRIX_0);
            texture->appendChild(make<zeTextureTransformRecorder>());
            zeSmartPointer<zeStoreTransform> store = make<zeStoreTransform>();
            store->setMatrix(&stored);
            zeSmartPointer<zeModelViewTransformRecorder> recorder = make<zeModelViewTransformRecorder>();
            // Each recorder gets an attribute of its own, so the cells do not write over one
            // another's result.
            recorder->setModelViewMatrixAttr(make<Attrs::zeModelViewMatrixAttr>());
            root->appendChild(cell);
            cell->appendChild(set);
            set->appendChild(texture);
            set->appendChild(store);
            set->appendChild(recorder);
            set->appendChild(make<zeTransformRecorder>());
            set->appendChild(makeBoxedGeometry(makeTriangles(2)));
        }
        root->appendChild(makeSkin());
    }

    zeSmartPointer<zeAttrSet> makeSkin()
    {
        zeSmartPointer<Attrs::zeVertexBlendMatrixListAttr> bones = make<Attrs::zeVertexBlendMatrixListAttr>();
        // The count comes first, so that slots 0 to 2 exist when the pointers are set.
        bones->setMatrixCount(3);
        for (std::int32_t i = 0; i < 3; ++i)
        {
            zeSmartPointer<Utils::zeMatrixObject> bone = make<Utils::zeMatrixObject>();
            bonesKept[i] = bone;
            bones->setMatrixPointer(i, bone);
        }
        zeSmartPointer<zeAttrSet> skin = make<zeAttrSet>();
        skin->setTriggerState(true);
        skin->appendAttr(bones);
        skin->appendChild(makeBoxedGeometry(makeGeometryAttr(Gfx::ZE_GFX_DRAW_TRIANGLES, 1, 3, 2)));
        return skin;
    }

    // Holds a reference to each bone matrix for as long as the scene lives, whatever the bone list
    // itself keeps. makeSkin fills it from the constructor body, when all members exist; calling
    // it from the initialiser of `root` would be too early.
    zeSmartPointer<Utils::zeMatrixObject> bonesKept[3];
};

TEST(zeSteadyStateFrame, FramesTenToTwentyAllocateNothing)
{
    // Comes before any object of the scene is made, so that registration is finished and stays
    // outside the counted frames.
    libZESg_arkRegister();
    Scene scene;
    zeSmartPointer<Gfx::zeRecordingVisualContext> context = make<Gfx::zeRecordingVisualContext>();
    zeSmartPointer<zeCommonTraversal> traversal = make<zeCommonTraversal>();
    traversal->setVisualContext(context);
    const Math::zeMatrix44f view = translation(0, 0, -10);
    traversal->setViewMatrix(&view);
    traversal->getSorter()->setMode(zeSorter::PACKAGE_OPAQUE | zeSorter::SORT_OPAQUE_TEXTURE |
                                    zeSorter::PACKAGE_TRANSPARENT | zeSorter::SORT_TRANSPARENT_DISTANCE);
    std::int64_t drawn = 0;
    // Frames 0 to 9 let pools and lists reach their final size; frames 10 to 20, eleven in all,
    // are counted.
    for (std::int32_t frame = 0; frame <= 20; ++frame)
    {
        // Zeroed just before counting is switched on, so the total holds allocations of the
        // counted frames alone.
        if (frame == 10)
            Qel::Test::zeAllocationCount = 0;
        Qel::Test::zeCountAllocations = frame >= 10;
        // Each frame builds the output, empties the record, plays the output into the context, and
        // then resets the traversal for the next frame. All of this runs with counting on, so an
        // allocation in reset fails the test as well.
        traversal->apply(scene.root);
        context->clearRecord();
        traversal->getOutput()->apply(context);
        // Read before the reset; after the loop it holds the value of the last frame.
        drawn = context->getRecordCount();
        traversal->reset();
    }
    // Switched off before the checks, because the test framework may allocate memory of its own.
    Qel::Test::zeCountAllocations = false;
    EXPECT_EQ(Qel::Test::zeAllocationCount, 0);
    // Eight cells and the skin make nine geometries, so a frame that drew little or nothing cannot
    // pass as one without allocations.
    EXPECT_GT(drawn, 9) << "every geometry reached the context";
}

} // namespace zeSteadyStateFrameTest
