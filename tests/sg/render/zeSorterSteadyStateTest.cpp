// Frames of an unchanged scene allocate nothing once the first frames have sized the pools,
// stacks, lists and sort scratch. Every heap allocation of this program is counted.

#include <zesg/platform/attrs/libZEAttrs.h>
#include <zesg/platform/attrs/zeBlendStateAttr.h>
#include <zesg/platform/attrs/zeCullFaceAttr.h>
#include <zesg/platform/attrs/zeGenericAttrDefaultManager.h>
#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/attrs/zeLightAttr.h>
#include <zesg/platform/attrs/zeLightStateAttr.h>
#include <zesg/platform/attrs/zeMaterialAttr.h>
#include <zesg/platform/attrs/zeModelViewMatrixAttr.h>
#include <zesg/platform/attrs/zeTextureBindAttr.h>
#include <zesg/platform/gfx/zeGenericCapabilityManager.h>
#include <zesg/platform/math/zeAABox.h>
#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/render/zeAttrStackManager.h>
#include <zesg/sg/render/zeSorter.h>

#include "tests/support/zeAllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

using namespace Qel;
using namespace Qel::Attrs;
using namespace Qel::Sg;

namespace zeSorterSteadyStateTest {

// A multiple of the number of state sets, so each set is used by 8 geometries.
constexpr int kGeometries = 48;
constexpr int kStateSets = 6;

/// Geometry under a placement and one of a few shared state sets (every third one blended), a
/// light switched on over everything, an override, and a two-pass effect with state between
/// its passes.
struct Scene
{
    // Creates everything the frames use, so that drawing a frame only passes existing objects
    // around and any allocation counted later comes from the manager or the sorter.
    Scene()
    {
        libZEAttrs_arkRegister();
        for (int k = 0; k < kStateSets; ++k)
        {
            // The order within a set is fixed, as drawFrame picks entries by index: texture at 0,
            // material at 1, and the blend state, if there is one, at 2.
            std::vector<zeSmartPointer<zeAttr>> set;
            zeSmartPointer<zeTextureBindAttr> texture = zeTextureBindAttr::_instantiateRef();
            set.push_back(texture);
            set.push_back(zeMaterialAttr::_instantiateRef());
            // Sets 2 and 5 are blended, which makes 16 of the 48 geometries transparent.
            if (k % 3 == 2)
            {
                zeSmartPointer<zeBlendStateAttr> blend = zeBlendStateAttr::_instantiateRef();
                blend->setEnable(true);
                set.push_back(blend);
            }
            states.push_back(set);
        }
        for (int i = 0; i < kGeometries; ++i)
        {
            zeSmartPointer<zeGeometry> geometry = zeGeometry::_instantiateRef();
            zeSmartPointer<zeGeometryAttr> drawable = zeGeometryAttr::_instantiateRef();
            geometry->addGeometryAttr(drawable);
            zeSmartPointer<Math::zeAABox> box = Math::zeAABox::_instantiateRef();
            box->set({-1, -1, -1}, {1, 1, 1});
            geometry->setBound(box);
            geometries.push_back(geometry);
            zeSmartPointer<zeModelViewMatrixAttr> placement = zeModelViewMatrixAttr::_instantiateRef();
            Math::zeMatrix44f m = Math::zeMatrix44f::kIdentity;
            // x runs from 0 to 6 and z from -2 to -12. The pair of remainders repeats only after
            // 77 steps, so all 48 positions differ and the distance sorts have real work to do.
            placement->setMatrix(m.setTranslation({static_cast<float>(i % 7), 0, -static_cast<float>(i % 11) - 2}));
            placements.push_back(placement);
            eyes.push_back({0, 0, static_cast<float>(i % 5)});
        }
        zeSmartPointer<zeLightAttr> lamp = zeLightAttr::_instantiateRef();
        light->setLight(lamp);
        cull->setMode(zeCullFaceAttr::kCullFront);
    }

    // Runs one complete frame. The light and the override go on first and come off last, so they
    // cover all geometry in between. The output is fetched before the sorter is reset, because the
    // reset discards the collected frame, and the manager is reset last so that the next frame
    // starts from empty stacks.
    void drawFrame(zeAttrStackManager* manager, zeSorter* sorter)
    {
        manager->pushLightState(light, false);
        manager->pushOverride(cull);
        for (int i = 0; i < kGeometries; ++i)
            drawGeometry(manager, sorter, i);
        sorter->beginCompoundRenderPackage(false, false);
        // The texture of set 0 stays pushed through both passes. The state between them is changed
        // by the two sorter calls, which reset the texture class and then flush the material of
        // set 1.
        manager->pushAttr(states[0][0]);
        sorter->addGeometry(geometries[0], manager);
        sorter->resetAttrForRenderPackage(manager, zeTextureBindAttr::getClassMetaSafe());
        sorter->flushAttr(states[1][1], manager);
        sorter->addGeometry(geometries[1], manager);
        manager->popAttr(states[0][0].get());
        sorter->endCompoundRenderPackage();
        manager->popOverride(cull);
        manager->popLightState(light, false);
        sorter->getOutput(manager);
        sorter->reset();
        manager->reset();
    }

    // Leaves the manager's stacks as it found them: whatever it pushes is popped again in reverse
    // order.
    void drawGeometry(zeAttrStackManager* manager, zeSorter* sorter, int i)
    {
        const std::vector<zeSmartPointer<zeAttr>>& set = states[static_cast<std::size_t>(i % kStateSets)];
        manager->pushAttr(placements[static_cast<std::size_t>(i)]);
        for (const zeAttr* attribute : set)
            manager->pushAttr(attribute);
        // Every fourth geometry passes its own eye position, and the others pass null, so both
        // ways of calling are covered.
        sorter->addGeometry(geometries[static_cast<std::size_t>(i)], manager, i % 4 == 0 ? &eyes[static_cast<std::size_t>(i)] : nullptr);
        // An even geometry is followed by its neighbour under the same state. This adds 24 calls
        // to the 48, and the two passes of the effect bring a frame to 74.
        if (i % 2 == 0)
            sorter->addGeometry(geometries[static_cast<std::size_t>((i + 1) % kGeometries)], manager);
        for (auto attribute = set.rbegin(); attribute != set.rend(); ++attribute)
            manager->popAttr(attribute->get());
        manager->popAttr(placements[static_cast<std::size_t>(i)].get());
    }

    std::vector<std::vector<zeSmartPointer<zeAttr>>> states;
    std::vector<zeSmartPointer<zeGeometry>> geometries;
    std::vector<zeSmartPointer<zeModelViewMatrixAttr>> placements;
    // The address of an element is handed to the sorter, so this vector must not grow once the
    // constructor is done.
    std::vector<Math::zeVec3f> eyes;
    zeSmartPointer<zeLightStateAttr> light = zeLightStateAttr::_instantiateRef();
    zeSmartPointer<zeCullFaceAttr> cull = zeCullFaceAttr::_instantiateRef();
};

TEST(zeSorterSteadyState, FramesOfAnUnchangedSceneAllocateNothing)
{
    struct Case
    {
        const char* what;
        std::int32_t mode;
        std::int32_t transparencyDrawMode;
        bool simpleLights;
    };
    // The rows vary the sort order, the packaging, the transparency drawing and the light
    // handling, so that each of the different paths must settle without allocating.
    const Case cases[] = {
        {"drawn at once", 0, zeSorter::TRANSPARENCY_DRAW_DEFAULT, false},
        {"transparent packaged", zeSorter::PACKAGE_TRANSPARENT, zeSorter::TRANSPARENCY_DRAW_NO_DEPTH_WRITE, true},
        {"by texture, back to front",
         zeSorter::SORT_OPAQUE_TEXTURE | zeSorter::SORT_TRANSPARENT_DISTANCE,
         zeSorter::TRANSPARENCY_DRAW_SEPARATE_FRONT_AND_BACK_NO_DEPTH_WRITE, false},
        {"by texture then distance, transparent by texture",
         zeSorter::SORT_OPAQUE_TEXTURE_DISTANCE_FTB | zeSorter::SORT_TRANSPARENT_TEXTURE,
         zeSorter::TRANSPARENCY_DRAW_SEPARATE_FRONT_AND_BACK, false},
        {"front to back", zeSorter::SORT_OPAQUE_DISTANCE_FTB | zeSorter::PACKAGE_TRANSPARENT,
         zeSorter::TRANSPARENCY_DRAW_DEFAULT, true},
    };
    Scene scene;
    zeSmartPointer<zeGenericAttrDefaultManager> defaults = zeGenericAttrDefaultManager::_instantiateRef();
    zeSmartPointer<Gfx::zeGenericCapabilityManager> capabilities = Gfx::zeGenericCapabilityManager::_instantiateRef();
    for (const Case& c : cases)
    {
        // A new manager and a new sorter for each case, so no case profits from storage that an
        // earlier one has grown.
        zeSmartPointer<zeAttrStackManager> manager = zeAttrStackManager::_instantiateRef();
        manager->setup(zeAttr::getClassMetaSafe(), defaults, capabilities);
        manager->setSimpleLightManagementState(c.simpleLights);
        zeSmartPointer<zeSorter> sorter = zeSorter::_instantiateRef();
        sorter->setMode(c.mode);
        sorter->setTransparencyDrawMode(c.transparencyDrawMode);
        // Ten frames to warm up, in which the containers may still grow to the size the scene
        // needs.
        for (int frame = 0; frame < 10; ++frame)
            scene.drawFrame(manager, sorter);
        // The count is cleared before counting starts, so allocations from the warm-up or an
        // earlier case are left out.
        Qel::Test::zeAllocationCount = 0;
        Qel::Test::zeCountAllocations = true;
        // Eleven frames are counted, 10 to 20 inclusive, so even an allocation made only once in
        // several frames has a chance to show.
        for (int frame = 10; frame <= 20; ++frame)
            scene.drawFrame(manager, sorter);
        // Counting stops before the check, as the test framework may allocate when it reports a
        // result.
        Qel::Test::zeCountAllocations = false;
        EXPECT_EQ(Qel::Test::zeAllocationCount, 0) << c.what;
    }
}

} // namespace zeSorterSteadyStateTest
