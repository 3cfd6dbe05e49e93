// Replays the corpora of the scene, TGA, picture and stream fuzzers: their seeds and the inputs that once broke
// something, kept as fixtures.

#include "fuzz/zeSceneExercise.h"
#include "fuzz/zeStreamExercise.h"
#include "fuzz/zeShaderExercise.h"
#include <zesg/import/zeTGAImage.h>
#include <zesg/platform/core/zeZEBReader.h>
#include <zesg/platform/gfx/zeImage.h>
#include <zesg/platform/gl/zeImageFile.h>
#include <zesg/sg/animation/zeEnbayaStream.h>

#include "tests/support/zeWarningCollector.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zeFuzzCorpusTest {

std::vector<std::uint8_t> readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
}

/// Calls `replay(name, bytes)` for every file of the corpus folder `name`; false when it is empty.
template <class Replay>
bool forEachInput(const char* name, Replay&& replay)
{
    int inputs = 0;
    for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(ZE_FUZZ_CORPUS_DIR) / name))
    {
        replay(file.path().filename().string(), readFile(file.path()));
        ++inputs;
    }
    return inputs > 0;
}

bool startsWith(const std::string& name, const char* start)
{
    return name.rfind(start, 0) == 0;
}

// Every shader input builds and draws, and a shader that fails keeps a single empty pass.
TEST(zeFuzzCorpus, EveryShaderDescriptionBuildsAndDraws)
{
    Qel::Test::zeWarningCollector quiet;
    EXPECT_TRUE(forEachInput("shader", [](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        EXPECT_EQ(Qel::Fuzz::zeExerciseShaderDescription(bytes.data(), bytes.size()), "") << name;
    }));
}

// Seeds read and inputs named "refused-" do not; every file that reads draws, copies, writes and
// reads back.
TEST(zeFuzzCorpus, EverySceneFileThatReadsBearsDrawingCopyingAndWriting)
{
    Qel::Fuzz::zeRegisterSceneClasses();
    Qel::Test::zeWarningCollector quiet;
    EXPECT_TRUE(forEachInput("scene", [](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        Qel::Core::zeZEBContents contents;
        const bool read = Qel::Core::zeZEBReader().readFromMemory(bytes.data(), bytes.size(), name.c_str(), contents) == Qel::kSuccess;
        if (startsWith(name, "seed") || startsWith(name, "refused-"))
        {
            EXPECT_EQ(read, startsWith(name, "seed")) << name;
        }
        EXPECT_EQ(Qel::Fuzz::zeExerciseSceneFile(bytes.data(), bytes.size()), "") << name;
    }));
}

TEST(zeFuzzCorpus, EveryTGAPictureDecodesOrFailsCleanly)
{
    EXPECT_TRUE(forEachInput("tga", [](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::string error;
        const bool decoded = Qel::Import::zeTGAImage::decode(bytes.data(), bytes.size(), error) != nullptr;
        EXPECT_TRUE(startsWith(name, "seed") ? decoded : decoded || !error.empty()) << name << ": " << error;
    }));
}

TEST(zeFuzzCorpus, EveryPNGOrJPEGPictureDecodesOrFailsCleanly)
{
    EXPECT_TRUE(forEachInput("picture", [](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::string error;
        const bool decoded = Qel::Gfx::zeImageFile::decode(bytes.data(), bytes.size(), name.c_str(), error) != nullptr;
        EXPECT_TRUE(startsWith(name, "seed") ? decoded : decoded || !error.empty()) << name << ": " << error;
    }));
}

// Seeds open as streams; every input bears the lookups of the fuzzer.
TEST(zeFuzzCorpus, EveryAnimationStreamOpensOrIsRefusedAndDecodesSafely)
{
    EXPECT_TRUE(forEachInput("stream", [](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        Qel::Sg::zeEnbayaStream stream;
        if (startsWith(name, "seed-"))
        {
            EXPECT_TRUE(stream.open(bytes.data(), bytes.size())) << name;
        }
        Qel::Fuzz::zeFuzzExerciseStream(bytes.data(), bytes.size());
    }));
}

} // namespace zeFuzzCorpusTest
