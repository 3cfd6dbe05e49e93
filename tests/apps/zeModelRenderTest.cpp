// Model files drawn the whole way: imported, bounded, culled, sorted and drawn with OpenGL, and
// the same pictures again from the scene files the import writes.

#include "apps/zesg/zeDemoScene.h"
#include <zesg/import/zeSceneFile.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/view/zeSceneRenderer.h>
#include <zesg/view/zeSceneView.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

using namespace Qel;

namespace zeModelRenderTest {

const std::string kModels = ZE_TEST_MODELS;

constexpr std::int32_t kWidth = 160;
constexpr std::int32_t kHeight = 120;
constexpr std::uint32_t kBackground = 0xFF8CADD9;

/// What a channel of 0xAARRGGBB holds (16: red, 8: green, 0: blue).
int channel(std::uint32_t argb, int shift)
{
    return static_cast<int>((argb >> shift) & 0xFF);
}

class zeModelRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        libZESg_arkRegister();
        Sg::zeArkRegisterForZEBFiles();
        std::string error;
        if (!renderer.open(kWidth, kHeight, error))
            GTEST_SKIP() << "no OpenGL device on this machine: " << error;
    }

    /// The picture of `root` through its first camera, or from the framing view without one.
    zeSmartPointer<Gfx::zeImage> draw(Sg::zeNode* root)
    {
        View::zeSceneView view;
        if (!View::zeSceneView::throughCamera(root, "", view))
            view = View::zeSceneView::framing(root);
        View::zeRenderStats stats;
        return renderer.render(root, view, 0, 1, stats);
    }

    zeSmartPointer<Gfx::zeImage> drawFile(const std::string& path)
    {
        std::string error;
        Import::zeSceneFile::Loaded loaded = Import::zeSceneFile::load(path, error);
        EXPECT_TRUE(loaded.root) << error;
        return loaded.root ? draw(loaded.root) : nullptr;
    }

    View::zeSceneRenderer renderer;
};

TEST_F(zeModelRenderTest, ModelsLookLikeWhatTheyAre)
{
    // The textured box from above and in front: the logo's blue sky high on the front face and
    // its green hills low on it; the duck, seen through the file's camera, yellow in the middle
    // of the picture; the engine's grey metal at the picture's centre, seen through its camera.
    struct Place
    {
        std::int32_t x, y;
        bool (*looksRight)(std::uint32_t);
        const char* what;
    };
    struct Case
    {
        std::string path;
        std::vector<Place> places;
    };
    auto sky = [](std::uint32_t c) { return channel(c, 0) > channel(c, 16) + 40 && channel(c, 0) > 120; };
    auto hills = [](std::uint32_t c) { return channel(c, 8) > channel(c, 16) + 20 && channel(c, 8) > channel(c, 0) + 20; };
    auto yellow = [](std::uint32_t c) { return channel(c, 16) > 150 && channel(c, 8) > 120 && channel(c, 0) < 80; };
    auto grey = [](std::uint32_t c) {
        return std::abs(channel(c, 16) - channel(c, 0)) < 30 && std::abs(channel(c, 16) - channel(c, 8)) < 30 &&
               channel(c, 8) > 60;
    };
    auto background = [](std::uint32_t c) { return c == kBackground; };
    const Case cases[] = {
        {kModels + "/glTF2/BoxTextured-glTF-Binary/BoxTextured.glb",
         {{80, 55, sky, "sky"}, {80, 95, hills, "hills"}, {5, 5, background, "background"}}},
        {kModels + "/Collada/duck.dae", {{80, 48, yellow, "duck"}, {150, 110, background, "background"}}},
        {kModels + "/glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb",
         {{70, 40, grey, "metal"}, {150, 10, background, "background"}}},
    };
    for (const Case& model : cases)
    {
        SCOPED_TRACE(model.path);
        zeSmartPointer<Gfx::zeImage> picture = drawFile(model.path);
        ASSERT_TRUE(picture);
        for (const Place& place : model.places)
            EXPECT_TRUE(place.looksRight(picture->getPixel(place.x, place.y)))
                << place.what << " at (" << place.x << ", " << place.y << "): " << std::hex
                << picture->getPixel(place.x, place.y);
    }
}

TEST_F(zeModelRenderTest, TheSceneFileOfAnImportDrawsTheSamePicture)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ze_model_render_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    for (const char* model : {"/glTF2/BoxTextured-glTF-Binary/BoxTextured.glb", "/Collada/duck.dae"})
    {
        SCOPED_TRACE(model);
        std::string error;
        Import::zeSceneFile::Loaded imported = Import::zeSceneFile::load(kModels + model, error);
        ASSERT_TRUE(imported.root) << error;
        const std::string saved = (folder / (std::filesystem::path(model).stem().string() + ".zeb")).string();
        ASSERT_TRUE(Import::zeSceneFile::save(imported.root, saved, error)) << error;
        zeSmartPointer<Gfx::zeImage> direct = draw(imported.root);
        zeSmartPointer<Gfx::zeImage> fromFile = drawFile(saved);
        ASSERT_TRUE(direct && fromFile);
        std::int32_t different = 0;
        for (std::int32_t y = 0; y < kHeight; ++y)
            for (std::int32_t x = 0; x < kWidth; ++x)
                different += direct->getPixel(x, y) != fromFile->getPixel(x, y) ? 1 : 0;
        EXPECT_EQ(different, 0);
    }
    std::filesystem::remove_all(folder);
}

TEST_F(zeModelRenderTest, TheSceneRunsOnTheClockItIsGiven)
{
    // The demo's time switch near the bottom centre shows an orange box for the first half second
    // of its cycle, which starts when it is first drawn, and a blue one for the second half.
    Apps::zeDemoScene demo = Apps::buildDemoScene();
    View::zeSceneView view;
    view.matrix = demo.view;
    view.fieldOfViewY = demo.fieldOfViewY;
    View::zeRenderStats stats;
    for (const auto& [seconds, blue] : {std::pair{0.0, false}, {0.7, true}, {1.2, false}})
    {
        SCOPED_TRACE(seconds);
        zeSmartPointer<Gfx::zeImage> picture = renderer.render(demo.root, view, seconds, 1, stats);
        ASSERT_TRUE(picture);
        const std::uint32_t box = picture->getPixel(80, 84);
        EXPECT_EQ(channel(box, 0) > channel(box, 16), blue) << std::hex << box;
    }
}

} // namespace zeModelRenderTest

namespace zeModelRenderTest {

/// Pixels of two pictures of the same size that differ.
int differingPixels(Gfx::zeImage* a, Gfx::zeImage* b)
{
    int different = 0;
    for (std::int32_t y = 0; y < kHeight; ++y)
        for (std::int32_t x = 0; x < kWidth; ++x)
            different += a->getPixel(x, y) != b->getPixel(x, y) ? 1 : 0;
    return different;
}

// An animated model drawn from one view at two times: the boxes move between them, and the scene
// file the import writes plays the same motion.
TEST_F(zeModelRenderTest, AnimatedModelsMoveWithTheTimeOfTheFrame)
{
    std::string error;
    Import::zeSceneFile::Loaded model = Import::zeSceneFile::load(kModels + "/ASE/anim.ASE", error);
    ASSERT_TRUE(model.root) << error;
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("ze_animated_" + std::to_string(getpid()) + ".zeb")).string();
    ASSERT_TRUE(Import::zeSceneFile::save(model.root, path, error)) << error;
    Import::zeSceneFile::Loaded scene = Import::zeSceneFile::load(path, error);
    std::filesystem::remove(path);
    ASSERT_TRUE(scene.root) << error;

    const View::zeSceneView view = View::zeSceneView::framing(model.root);
    View::zeRenderStats stats;
    zeSmartPointer<Gfx::zeImage> start = renderer.render(model.root, view, 0, 1, stats);
    zeSmartPointer<Gfx::zeImage> later = renderer.render(model.root, view, 1.5, 1, stats);
    zeSmartPointer<Gfx::zeImage> fromFile = renderer.render(scene.root, view, 1.5, 1, stats);
    ASSERT_TRUE(start && later && fromFile);
    EXPECT_GT(differingPixels(start, later), kWidth * kHeight / 50) << "the boxes moved";
    EXPECT_EQ(differingPixels(later, fromFile), 0);
    EXPECT_EQ(stats.drawCalls, 2) << "moving boxes are not culled by their rest-pose bounds";
}

} // namespace zeModelRenderTest
