// `zesg view` run as a user runs it, on the display there is or under Xvfb: a scripted window's
// last frame, read back from the window, is the picture `zesg render` writes for the same view
// and time (within a grey level), under the frame-time line that the window adds on top.

#include <zesg/platform/gfx/zeImage.h>
#include <zesg/platform/gl/zeImageFile.h>
#include <zesg/sg/frame/zeSgLibrary.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qel;

namespace zeViewerTest {

const std::string kModels = ZE_TEST_MODELS;
const std::string kCommand = ZE_TEST_COMMAND;

/// The rows the frame-time line covers (the viewer's zeViewer::kLineHeight).
constexpr std::int32_t kLineHeight = 11;
constexpr const char* kSize = "160x120";

/// What runs the command where a window can open: nothing with a display, xvfb-run without
/// one; null when neither is there. The window runs without the leak checker: the session bus
/// library that SDL starts keeps buffers to the end, and the checker's stop of the window's
/// threads at exit has failed on a loaded machine. What the viewer draws with is leak-checked
/// by the scene and renderer tests.
const char* windowRunner()
{
    static const std::string withDisplay = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" ";
    static const std::string withXvfb = withDisplay + "xvfb-run -a -s '-screen 0 640x480x24' ";
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0')
        return withDisplay.c_str();
    if (std::system("command -v xvfb-run >/dev/null 2>&1") == 0)
        return withXvfb.c_str();
    return nullptr;
}

class zeViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        libZESg_arkRegister();
        runner = windowRunner();
        if (runner == nullptr)
            GTEST_SKIP() << "neither a display (DISPLAY) nor Xvfb (xvfb-run) on this machine: no window to test";
        folder = std::filesystem::temp_directory_path() / ("ze_viewer_test_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
    }

    void TearDown() override
    {
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }

    /// Runs the command with `arguments`; its exit status, its error stream in `errors`.
    int run(const std::string& prefix, const std::string& arguments, std::string& errors) const
    {
        const std::string errorFile = (folder / "errors.txt").string();
        const int status =
            std::system((prefix + kCommand + " " + arguments + " >/dev/null 2>" + errorFile).c_str());
        errors.clear();
        if (FILE* file = std::fopen(errorFile.c_str(), "r"))
        {
            char text[512];
            while (std::fgets(text, sizeof(text), file) != nullptr)
                errors += text;
            std::fclose(file);
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    zeSmartPointer<Gfx::zeImage> picture(const std::string& prefix, const std::string& arguments, const char* name)
    {
        const std::string path = (folder / name).string();
        std::string errors;
        const int status = run(prefix, arguments + " " + path, errors);
        if (status == 3)
            return nullptr;
        EXPECT_EQ(status, 0) << arguments << ": " << errors;
        std::string error;
        zeSmartPointer<Gfx::zeImage> image = Gfx::zeImageFile::readPNG(path.c_str(), error);
        EXPECT_TRUE(image) << error;
        return image;
    }

    const char* runner = nullptr;
    std::filesystem::path folder;
};

int channel(std::uint32_t argb, int shift)
{
    return static_cast<int>((argb >> shift) & 0xFF);
}

TEST_F(zeViewerTest, AScriptedWindowShowsWhatRenderDraws)
{
    struct Case
    {
        std::string file;
        const char* script;
        const char* render;
    };
    const std::string duck = kModels + "/Collada/duck.dae";
    const Case cases[] = {
        {duck, "frames=3", "--frames 3"},                          // through the file's camera
        {duck, "camera=0;frames=2", "--framing --frames 2"},       // the orbit, untouched, frames
        {"", "frames=3", "--frames 3"},                            // the demo scene turns on its clock
        {"", "pause;frames=2;step;step;frames=1", "--time 0.0666666666667"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.file + " " + test.script);
        const std::string scene = test.file.empty() ? std::string() : "'" + test.file + "' ";
        zeSmartPointer<Gfx::zeImage> shown = picture(
            runner, "view " + scene + "--size " + kSize + " --script '" + test.script + "' --dump", "shown.png");
        zeSmartPointer<Gfx::zeImage> drawn =
            picture("", "render " + scene + "--size " + kSize + " " + test.render + " -o", "drawn.png");
        if (!shown && !drawn)
            GTEST_SKIP() << "no OpenGL device on this machine";
        ASSERT_TRUE(shown && drawn);
        ASSERT_EQ(shown->getWidth(), drawn->getWidth());
        ASSERT_EQ(shown->getHeight(), drawn->getHeight());
        std::int32_t different = 0;
        std::int32_t lit = 0;
        for (std::int32_t y = 0; y < shown->getHeight(); ++y)
            for (std::int32_t x = 0; x < shown->getWidth(); ++x)
            {
                const std::uint32_t a = shown->getPixel(x, y);
                const std::uint32_t b = drawn->getPixel(x, y);
                if (y < kLineHeight)
                    lit += channel(a, 8) > 200 ? 1 : 0;
                else
                    for (int shift : {16, 8, 0})
                        different += std::abs(channel(a, shift) - channel(b, shift)) > 1 ? 1 : 0;
            }
        EXPECT_EQ(different, 0) << "channels more than a grey level apart";
        EXPECT_GT(lit, 40) << "the frame-time line is written on top";
    }
}

TEST_F(zeViewerTest, TheOrbitFollowsTheMouseAndBadScriptsAreRefused)
{
    const std::string duck = "'" + kModels + "/Collada/duck.dae' --size " + kSize;
    zeSmartPointer<Gfx::zeImage> framed = picture(runner, "view " + duck + " --framing --script frames=1 --dump", "a.png");
    zeSmartPointer<Gfx::zeImage> turned =
        picture(runner, "view " + duck + " --framing --script 'orbit=450,0;frames=1' --dump", "b.png");
    if (!framed && !turned)
        GTEST_SKIP() << "no OpenGL device on this machine";
    ASSERT_TRUE(framed && turned);
    std::int32_t different = 0;
    for (std::int32_t y = kLineHeight; y < framed->getHeight(); ++y)
        for (std::int32_t x = 0; x < framed->getWidth(); ++x)
            different += framed->getPixel(x, y) != turned->getPixel(x, y) ? 1 : 0;
    EXPECT_GT(different, 500) << "half a turn shows the duck from behind";

    for (const char* script : {"frames=0", "orbit=3", "jump", "frames=2;;pause"})
    {
        std::string errors;
        EXPECT_EQ(run("", "view " + duck + " --script '" + script + "'", errors), 2) << script;
        EXPECT_NE(errors.find("zesg: bad script step"), std::string::npos) << errors;
    }
}

} // namespace zeViewerTest
