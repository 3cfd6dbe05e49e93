// Morph targets of a model file, imported and drawn with OpenGL: the picture of the morphed mesh
// is the picture of the vertices the CPU instance computed.

#include <zesg/import/zeSceneFile.h>
#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/sg/deform/zeMorphInstance.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/view/zeSceneRenderer.h>
#include <zesg/view/zeSceneView.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace Qel;

namespace zeMorphImportTest {

const std::string kCube = std::string(ZE_TEST_MODELS) + "/glTF2/glTF-Sample-Models/AnimatedMorphCube-glTF/AnimatedMorphCube.gltf";

constexpr std::int32_t kWidth = 160;
constexpr std::int32_t kHeight = 120;

// Searches depth first: the node itself, then its children in index order, so with several morph
// instances the first one met wins. Gives null when the tree holds none. The result is a plain
// pointer that holds no reference, so the caller must keep the tree alive.
Sg::zeMorphInstance* findMorph(Sg::zeNode* node)
{
    if (auto* morph = Sg::zeMorphInstance::dynamicCast(node))
        return morph;
    if (auto* group = Sg::zeGroup::dynamicCast(node))
        for (std::int32_t i = 0; i < group->getChildCount(); ++i)
            if (Sg::zeMorphInstance* found = findMorph(group->getChild(i)))
                return found;
    return nullptr;
}

/// The largest difference of one channel between two pictures of one size.
int largestDifference(const Gfx::zeImage& a, const Gfx::zeImage& b)
{
    // Alpha (shift 24) is left out. Both channels become int before the subtraction, because 10 -
    // 12 in unsigned arithmetic would wrap to a huge value. Sizes are taken from `a` alone, so `b`
    // must be at least as large.
    int largest = 0;
    for (std::int32_t y = 0; y < a.getHeight(); ++y)
        for (std::int32_t x = 0; x < a.getWidth(); ++x)
            for (int shift : {0, 8, 16})
                largest = std::max(largest, std::abs(static_cast<int>((a.getPixel(x, y) >> shift) & 0xFF) -
                                                     static_cast<int>((b.getPixel(x, y) >> shift) & 0xFF)));
    return largest;
}

TEST(zeMorphImport, TheDrawnBlendIsTheCpuInstanceOfTheImportedTargets)
{
    libZESg_arkRegister();
    Sg::zeArkRegisterForZEBFiles();
    View::zeSceneRenderer renderer;
    std::string error;
    if (!renderer.open(kWidth, kHeight, error))
        GTEST_SKIP() << "no OpenGL device on this machine: " << error;
    Import::zeSceneFile::Loaded loaded = Import::zeSceneFile::load(kCube, error);
    ASSERT_TRUE(loaded.root) << error;
    Sg::zeMorphInstance* morph = findMorph(loaded.root);
    ASSERT_NE(morph, nullptr);
    EXPECT_EQ(morph->getCoefficientCount(), 2);
    ASSERT_NE(morph->getMorphSequence(), nullptr);
    // The file's animation runs 4.2 s; a blend of both targets shows at 3 s.
    const View::zeSceneView view = View::zeSceneView::framing(loaded.root);
    View::zeRenderStats stats;
    zeSmartPointer<Gfx::zeImage> rest = renderer.render(loaded.root, view, 0, 1, stats);
    zeSmartPointer<Gfx::zeImage> morphed = renderer.render(loaded.root, view, 3, 1, stats);
    ASSERT_TRUE(rest && morphed);
    // Read after the render at 3 s, since the weights follow the time of the last frame drawn.
    EXPECT_GT(morph->getCoefficient(0) + morph->getCoefficient(1), 0.2f);
    EXPECT_GT(largestDifference(*rest, *morphed), 64) << "the blend does not show";

    // The same vertices as plain geometry, in the morph instance's place.
    zeSmartPointer<Sg::zeGeometry> plain = Sg::zeGeometry::_instantiateRef();
    // Only attribute 0 is carried over to the plain geometry, so the comparison relies on the mesh
    // being in that one.
    const auto* drawn = Attrs::zeGeometryAttr::dynamicCast(morph->getGeometryAttr(0));
    ASSERT_NE(drawn, nullptr);
    // The attribute is copied so that setting other vertices on it leaves the morph instance's own
    // attribute alone. The vertices are copied deeply to freeze the blend of 3 s, the last time
    // rendered.
    zeSmartPointer<Attrs::zeGeometryAttr> copy = Attrs::zeGeometryAttr::dynamicCast(drawn->createCopyRef(Core::kZECopyShallow).get());
    zeSmartPointer<Gfx::zeVertexArray> vertices =
        Gfx::zeVertexArray::dynamicCast(morph->getMorphedVertexArray()->createCopyRef(Core::kZECopyDeep).get());
    copy->setVertexArray(vertices);
    plain->addGeometryAttr(copy);
    auto* parent = Sg::zeGroup::dynamicCast(morph->getParent(0));
    ASSERT_NE(parent, nullptr);
    // Holds a reference so that leaving the parent cannot destroy the instance.
    const zeSmartPointer<Sg::zeNode> keep = morph;
    // The returned index puts the replacement in the same slot among its siblings; a negative one
    // ends the test before the insert.
    const std::int32_t place = parent->removeChild(morph);
    ASSERT_GE(place, 0);
    parent->insertChild(place, plain);
    // Same time and same view as `morphed`. The view was framed before the swap, so the camera
    // cannot shift with the new geometry's bounds.
    zeSmartPointer<Gfx::zeImage> cpu = renderer.render(loaded.root, view, 3, 1, stats);
    ASSERT_TRUE(cpu);
    // Allows one step of rounding per channel between the two ways of blending: 128 against 129
    // passes, 128 against 130 fails.
    EXPECT_LE(largestDifference(*morphed, *cpu), 1);
}

} // namespace zeMorphImportTest
