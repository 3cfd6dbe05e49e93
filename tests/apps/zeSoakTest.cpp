// Long runs in one process: after the first frames, drawing the same scene again and again keeps
// the process's resident memory flat (nothing queued or kept per frame, on our side or the
// driver's).

#include "apps/zesg/zeDemoScene.h"
#include <zesg/import/zeSceneFile.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/view/zeSceneRenderer.h>
#include <zesg/view/zeSceneView.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

using namespace Qel;

namespace zeSoakTest {

/// The resident memory of this process in kilobytes (VmRSS), or -1.
std::int64_t residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6));
    return -1;
}

// AddressSanitizer keeps freed blocks resident on purpose (its quarantine), so there the frames
// are drawn and checked for faults, but resident memory is not compared.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentMemoryIsMeaningful = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kResidentMemoryIsMeaningful = false;
#else
constexpr bool kResidentMemoryIsMeaningful = true;
#endif
#else
constexpr bool kResidentMemoryIsMeaningful = true;
#endif

// 1,000 frames of the demo scene, then of the spider model imported in memory: after 50 frames
// to warm the caches, resident memory grows by less than 16 MB (a frame's worth of queued
// driver memory is several megabytes; frames leaking a little each add far more over a run).
TEST(zeSoak, AThousandFramesKeepResidentMemoryFlat)
{
    libZESg_arkRegister();
    Sg::zeArkRegisterForZEBFiles();
    View::zeSceneRenderer renderer;
    std::string error;
    if (!renderer.open(64, 48, error))
        GTEST_SKIP() << "no OpenGL device on this machine: " << error;

    const Apps::zeDemoScene demo = Apps::buildDemoScene();
    View::zeSceneView demoView;
    demoView.matrix = demo.view;
    demoView.fieldOfViewY = demo.fieldOfViewY;
    Import::zeSceneFile::Loaded spider = Import::zeSceneFile::load(ZE_TEST_MODELS "/OBJ/spider.obj", error);
    ASSERT_TRUE(spider.root) << error;
    struct Scene
    {
        const char* name;
        Sg::zeNode* root;
        View::zeSceneView view;
    };
    const Scene scenes[] = {{"demo", demo.root.get(), demoView},
                            {"spider", spider.root.get(), View::zeSceneView::framing(spider.root)}};
    for (const Scene& scene : scenes)
    {
        View::zeRenderStats stats;
        ASSERT_TRUE(renderer.render(scene.root, scene.view, 0, 50, stats)) << scene.name;
        const std::int64_t warm = residentKilobytes();
        ASSERT_GT(warm, 0);
        ASSERT_TRUE(renderer.render(scene.root, scene.view, 50.0 / 30, 1000, stats)) << scene.name;
        if (kResidentMemoryIsMeaningful)
        {
            EXPECT_LT(residentKilobytes() - warm, 16 * 1024) << scene.name << ": " << warm << " KB after warming up";
        }
    }
}

} // namespace zeSoakTest
