// Loading on worker threads: different scene files read on different threads at once while
// another graph is drawn on a third. Run under ThreadSanitizer by `./run tsan`; in the ordinary
// suite it checks that every read gives the graph written.

#include <zesg/platform/attrs/zeLightAttr.h>
#include <zesg/platform/attrs/zeMaterialAttr.h>
#include <zesg/platform/attrs/zeTextureAttr.h>
#include <zesg/platform/attrs/zeTextureBindAttr.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeZEBReader.h>
#include <zesg/platform/core/zeZEBWriter.h>
#include <zesg/platform/gfx/zeImage.h>
#include <zesg/platform/gfx/zeRecordingVisualContext.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeAttrSet.h>
#include <zesg/sg/nodes/zeInstanceCount.h>
#include <zesg/sg/nodes/zeLightSet.h>
#include <zesg/sg/nodes/zeLod.h>
#include <zesg/sg/nodes/zeSwitch.h>
#include <zesg/sg/nodes/zeTransform.h>
#include <zesg/sg/traversal/zeFrustCullTraversal.h>
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;

namespace zeThreadedReadTest {

template <class T>
zeSmartPointer<T> make(const std::string& name)
{
    zeSmartPointer<T> node = T::_instantiateRef();
    node->setName(name.c_str());
    return node;
}

/// A scene of every kind of node a file commonly holds, `width` branches wide, its names
/// starting with `prefix` (names are interned, so two scenes share the string pool).
zeSmartPointer<zeGroup> makeScene(const std::string& prefix, std::int32_t width)
{
    zeSmartPointer<zeGroup> root = make<zeGroup>(prefix + "root");
    zeSmartPointer<zeLightSet> lights = make<zeLightSet>(prefix + "lights");
    zeSmartPointer<Attrs::zeLightAttr> light = Attrs::zeLightAttr::_instantiateRef();
    lights->appendLightAttr(light);
    root->appendChild(lights);
    zeSmartPointer<Gfx::zeImage> image = Gfx::zeImage::_instantiateRef();
    const std::uint32_t pixels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    image->loadBuffer(pixels, Gfx::ZE_GFX_TEXTURE_FORMAT_ARGB8888, 2, 2);
    zeSmartPointer<Attrs::zeTextureAttr> texture = Attrs::zeTextureAttr::_instantiateRef();
    texture->setImage(image, 0);
    for (std::int32_t i = 0; i < width; ++i)
    {
        const std::string name = prefix + std::to_string(i);
        zeSmartPointer<zeTransform> transform = make<zeTransform>(name + "transform");
        const Math::zeMatrix44f m = Test::translation(static_cast<float>(i), 0, -10);
        transform->setMatrix(&m);
        transform->setTarget(i % 2 == 0 ? zeTransform::MODEL_VIEW_MATRIX : zeTransform::TEXTURE_MATRIX_1);
        zeSmartPointer<zeAttrSet> set = make<zeAttrSet>(name + "set");
        zeSmartPointer<Attrs::zeTextureBindAttr> bind = Attrs::zeTextureBindAttr::_instantiateRef();
        bind->setTexture(texture);
        set->appendAttr(bind);
        zeSmartPointer<Attrs::zeMaterialAttr> material = Attrs::zeMaterialAttr::_instantiateRef();
        set->appendAttr(material);
        zeSmartPointer<zeLod> lod = make<zeLod>(name + "lod");
        lod->appendRange(0);
        lod->appendRange(100);
        zeSmartPointer<zeSwitch> choice = make<zeSwitch>(name + "switch");
        zeSmartPointer<zeGeometry> geometry = Test::makeGeometry({Test::makeTriangles(2).get()});
        geometry->setName((name + "geometry").c_str());
        choice->appendChild(geometry);
        lod->appendChild(choice);
        set->appendChild(lod);
        set->appendChild(geometry);
        transform->appendChild(set);
        root->appendChild(transform);
    }
    return root;
}

std::vector<std::uint8_t> save(zeNode* root)
{
    Core::zeZEBContents contents;
    contents.entries.push_back({Core::zeStringRef("root"), root});
    std::vector<std::uint8_t> bytes;
    Core::zeZEBWriter().writeToMemory(contents, bytes);
    return bytes;
}

/// Reads `bytes` `times` times, each graph released before the next; the instance count of
/// each read, or 0 for a failed read.
std::vector<std::uint64_t> readRepeatedly(const std::vector<std::uint8_t>& bytes, int times)
{
    std::vector<std::uint64_t> counts;
    for (int i = 0; i < times; ++i)
    {
        Core::zeZEBContents contents;
        Core::zeZEBReader reader;
        const bool read = reader.readFromMemory(bytes.data(), bytes.size(), "scene.zeb", contents) == kSuccess &&
                          contents.entries.size() == 1;
        counts.push_back(read ? zeGetInstanceCount(zeNode::dynamicCast(contents.entries[0].object.get())) : 0);
    }
    return counts;
}

// Two files read on two threads, twice over each, while a third thread draws a graph of its own
// through a culling traversal made before the threads start.
TEST(zeThreadedRead, DifferentFilesReadOnDifferentThreadsWhileAGraphIsDrawn)
{
    libZESg_arkRegister();
    zeArkRegisterForZEBFiles();
    constexpr int kReads = 8;
    const zeSmartPointer<zeGroup> first = makeScene("first", 12);
    const zeSmartPointer<zeGroup> second = makeScene("second", 20);
    const std::vector<std::uint8_t> files[] = {save(first), save(second)};
    const std::uint64_t instances[] = {zeGetInstanceCount(first), zeGetInstanceCount(second)};

    const zeSmartPointer<zeGroup> drawn = makeScene("drawn", 8);
    zeSmartPointer<Gfx::zeRecordingVisualContext> context = Gfx::zeRecordingVisualContext::_instantiateRef();
    zeSmartPointer<zeFrustCullTraversal> culling = zeFrustCullTraversal::_instantiateRef();
    culling->setVisualContext(context);
    culling->setMode(zeFrustCullTraversal::FRUST_CULL, true);

    std::vector<std::uint64_t> counts[4];
    std::int64_t frames = 0;
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([&, i] { counts[i] = readRepeatedly(files[i % 2], kReads); });
        threads.emplace_back([&] {
            for (int frame = 0; frame < kReads; ++frame)
            {
                culling->apply(drawn);
                culling->getOutput()->apply(context);
                culling->reset();
                ++frames;
            }
        });
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(counts[i], std::vector<std::uint64_t>(kReads, instances[i % 2])) << "thread " << i;
    EXPECT_EQ(frames, kReads);
}

} // namespace zeThreadedReadTest
