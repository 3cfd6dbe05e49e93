// Real models drawn with the defaults a user gets from `zesg render`: each picture must show the
// model at a sane size, neither washed out to white nor sunk into black, and lit (shaded, not
// one flat colour). Set ZE_CONTACT_SHEET=PATH.png to also write every picture, named, on one
// sheet (the README's sheet is made so).

#include "apps/zesg/zeBitmapFont.h"
#include <zesg/import/zeSceneFile.h>
#include <zesg/platform/gl/zeImageFile.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/view/zeSceneRenderer.h>
#include <zesg/view/zeSceneView.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace Qel;

namespace zeModelLooksTest {

const std::string kModels = ZE_TEST_MODELS;

constexpr std::int32_t kWidth = 160;
constexpr std::int32_t kHeight = 120;
constexpr std::uint32_t kBackground = 0xFF8CADD9;

/// The models, one format or one fault each: untextured formats without normals or with face
/// normals only, open meshes, files with cameras (drawn through them and framed), z-up files,
/// textures that are missing, embedded or external.
const char* const kTable[] = {
    "PLY/Wuson.ply",
    "PLY/cube.ply",
    "AC/Wuson.ac",
    "LWO/LWO2/hierarchy.lwo",
    "BLEND/Suzanne_248.blend",
    "STL/Spider_binary.stl",
    "STL/Wuson.stl",
    "Collada/teapots.DAE",
    "Collada/duck.dae",
    "FBX/huesitos.fbx",
    "FBX/spider.fbx",
    "OBJ/WusonOBJ.obj",
    "OBJ/spider.obj",
    "X/Testwuson.X",
    "MS3D/jeep1.ms3d",
    "3DS/cube_with_diffuse_texture.3DS",
    "BLEND/TexturedCube_ImageGlob_248.blend",
    "glTF2/BoxTextured-glTF-Binary/BoxTextured.glb",
    "glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb",
};

/// What a picture shows of the model: the share of the frame it covers, the shares of its
/// pixels that are almost white and almost black, and how much their brightness varies.
struct Looks
{
    double coverage = 0;
    double white = 0;
    double black = 0;
    double spread = 0;
};

double brightness(std::uint32_t argb)
{
    return 0.299 * ((argb >> 16) & 0xFF) + 0.587 * ((argb >> 8) & 0xFF) + 0.114 * (argb & 0xFF);
}

Looks measure(const Gfx::zeImage& picture)
{
    std::vector<double> levels;
    std::int64_t white = 0;
    std::int64_t black = 0;
    for (std::int32_t y = 0; y < picture.getHeight(); ++y)
        for (std::int32_t x = 0; x < picture.getWidth(); ++x)
        {
            const std::uint32_t pixel = picture.getPixel(x, y);
            if (pixel == kBackground)
                continue;
            levels.push_back(brightness(pixel));
            white += levels.back() > 245 ? 1 : 0;
            black += levels.back() < 12 ? 1 : 0;
        }
    Looks looks;
    if (levels.empty())
        return looks;
    const auto count = static_cast<double>(levels.size());
    double mean = 0;
    for (double level : levels)
        mean += level / count;
    double variance = 0;
    for (double level : levels)
        variance += (level - mean) * (level - mean) / count;
    looks.coverage = count / (picture.getWidth() * picture.getHeight());
    looks.white = static_cast<double>(white) / count;
    looks.black = static_cast<double>(black) / count;
    looks.spread = std::sqrt(variance);
    return looks;
}

/// The pictures with their names, laid out in rows under each other.
class ContactSheet
{
public:
    static constexpr std::int32_t kColumns = 5;
    static constexpr std::int32_t kLabel = 11;

    void add(const zeSmartPointer<Gfx::zeImage>& picture, const std::string& name)
    {
        _tiles.push_back({picture, name});
    }

    void write(const std::string& path) const
    {
        const auto rows = static_cast<std::int32_t>((_tiles.size() + kColumns - 1) / kColumns);
        zeSmartPointer<Gfx::zeImage> sheet = Gfx::zeImage::_instantiateRef();
        ASSERT_TRUE(sheet->loadBuffer(nullptr, Gfx::ZE_GFX_TEXTURE_FORMAT_ARGB8888, kColumns * kWidth,
                                      rows * (kHeight + kLabel)));
        for (std::size_t i = 0; i < _tiles.size(); ++i)
        {
            const std::int32_t left = static_cast<std::int32_t>(i % kColumns) * kWidth;
            const std::int32_t top = static_cast<std::int32_t>(i / kColumns) * (kHeight + kLabel);
            for (std::int32_t y = 0; y < kHeight + kLabel; ++y)
                for (std::int32_t x = 0; x < kWidth; ++x)
                    sheet->setPixel(left + x, top + y, y < kHeight ? _tiles[i].picture->getPixel(x, y) : 0xFF202020);
            const auto fits = static_cast<std::size_t>((kWidth - 4) / Apps::zeBitmapFont::kAdvance);
            Apps::zeBitmapFont::draw(*sheet, left + 2, top + kHeight + 2, std::string_view(_tiles[i].name).substr(0, fits),
                                     0xFFFFFFFF);
        }
        std::string error;
        EXPECT_EQ(Gfx::zeImageFile::writePNG(sheet, path.c_str(), error), kSuccess) << error;
    }

private:
    struct Tile
    {
        zeSmartPointer<Gfx::zeImage> picture;
        std::string name;
    };
    std::vector<Tile> _tiles;
};

class zeModelLooksTest : public ::testing::Test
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

    void check(const std::string& name, Sg::zeNode* root, const View::zeSceneView& view)
    {
        SCOPED_TRACE(name);
        View::zeRenderStats stats;
        zeSmartPointer<Gfx::zeImage> picture = renderer.render(root, view, 0, 1, stats);
        ASSERT_TRUE(picture);
        const Looks looks = measure(*picture);
        EXPECT_GT(looks.coverage, 0.02) << "the model is (almost) out of sight";
        EXPECT_LT(looks.coverage, 0.97) << "the model fills the frame: cropped or seen from inside";
        EXPECT_LT(looks.white, 0.5) << "washed out to white";
        EXPECT_LT(looks.black, 0.5) << "mostly black";
        EXPECT_GT(looks.spread, 8) << "one flat colour: not lit";
        sheet.add(picture, name);
    }

    View::zeSceneRenderer renderer;
    ContactSheet sheet;
};

TEST_F(zeModelLooksTest, ModelsAreSeenWholeAndLit)
{
    for (const char* model : kTable)
    {
        std::string error;
        Import::zeSceneFile::Loaded loaded = Import::zeSceneFile::load(kModels + "/" + model, error);
        EXPECT_TRUE(loaded.root) << error;
        if (!loaded.root)
            continue;
        const std::string name = std::string(model).substr(std::string(model).rfind('/') + 1);
        View::zeSceneView view;
        if (View::zeSceneView::throughCamera(loaded.root, "", view))
            check(name + " (camera)", loaded.root, view);
        check(name, loaded.root, View::zeSceneView::framing(loaded.root));
    }
    if (const char* path = std::getenv("ZE_CONTACT_SHEET"))
        sheet.write(path);
}

} // namespace zeModelLooksTest
