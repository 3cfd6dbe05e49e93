// A shader built from a description of the sample shader folder runs its pixel program on the
// OpenGL context, with the constant the description names.

#include "tests/gl/zeGLTestSupport.h"

#include <zesg/platform/core/ArkCore.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/shader/zeIniShaderManager.h>
#include <zesg/sg/shader/zeInterpretedShader.h>
#include <zesg/sg/shader/zeInterpretedShaderData.h>
#include <zesg/sg/shader/zeShaderInfo.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Test;

namespace zeGLDescribedShaderTest {

/*
   shader (programmedTint) ─ a white square of 4 × 4 at y = 0, unlit
   The eye looks straight down from y = 5: the square fills the middle of the picture.
*/
class zeGLDescribedShaderTest : public zeGLTest
{
protected:
    void SetUp() override
    {
        // The shader folder is put in the registry before the factory list is refreshed, and the
        // list is refreshed before the test looks up a factory by name.
        libZESg_arkRegister();
        Core::ArkCore::get()->getRegistry()->setValue(Sg::zeIniShaderManager::kSectionName, "shaderFilePath",
                                                      ZE_SAMPLE_SHADERS_DIR);
        Sg::zeIniShaderManager::refreshFactoryList();
        zeGLTest::SetUp();
        // Without a context there is nothing to draw with, so the traversal and the scene are left
        // unprepared.
        if (!context)
            return;
        traversal->setVisualContext(context);
        Math::zeMatrix44f view;
        // The view runs along -y, so y cannot serve as the up direction; -z takes its place and
        // points to the top of the picture.
        view.makeLookAt({0, 5, 0}, {0, 0, 0}, {0, 0, -1});
        traversal->setViewMatrix(&view);
        traversal->setPerspective(-1, 45, 1, 0.5f, 50);
        zeSmartPointer<Sg::zeGeometry> square = Sg::zeGeometry::_instantiateRef();
        square->addGeometryAttr(makeTriangles({{-2, 0, 2, kWhite}, {2, 0, 2, kWhite}, {2, 0, -2, kWhite},
                                               {-2, 0, 2, kWhite}, {2, 0, -2, kWhite}, {-2, 0, -2, kWhite}}));
        shader->appendChild(square);
    }

    // Draws one frame after a clear and returns the centre pixel with its alpha masked off, so
    // that callers compare colour alone. The reset leaves the traversal ready for the next call,
    // which the test makes three times.
    std::uint32_t drawCentre(Sg::zeNode* root)
    {
        clear->apply(context);
        traversal->pushProjectionMatrix(traversal->getProjectionMatrix());
        traversal->apply(root);
        traversal->popProjectionMatrix();
        traversal->getOutput()->apply(context);
        traversal->reset();
        return pixel(kSize / 2, kSize / 2) & 0xFFFFFF;
    }

    // Both members are created with the fixture object, before SetUp runs.
    zeSmartPointer<Sg::zeCommonTraversal> traversal = Sg::zeCommonTraversal::_instantiateRef();
    zeSmartPointer<Sg::zeInterpretedShader> shader = Sg::zeInterpretedShader::_instantiateRef();
};

TEST_F(zeGLDescribedShaderTest, ThePixelProgramPaintsWithTheDescribedTint)
{
    Sg::zeShaderFactory* factory = Sg::zeShaderInfo::getSystemShaderInfo()->findFactory("programmedTint");
    ASSERT_NE(factory, nullptr);
    zeSmartPointer<Sg::zeInterpretedShaderData> data = Sg::zeInterpretedShaderData::_instantiateRef();
    data->setFactory(factory);
    shader->setShaderData(data);
    // The square drawn without its shader must be white; that makes the tint seen next the work of
    // the shader and not of the vertex colours.
    EXPECT_EQ(drawCentre(shader->getChild(0)), kWhite & 0xFFFFFF) << "the square alone";
    std::uint32_t tinted = drawCentre(shader);
    // The expected channels are 77, 179 and 255 of 255, or about 0.3, 0.7 and 1.0 of the white
    // square; the tolerance of 2 leaves room for rounding.
    EXPECT_TRUE(isNear(tinted, 0x4DB3FF, 2)) << std::hex << tinted;
    EXPECT_EQ(context->getProgramCount(), 1);
    // A second draw with the same data must reuse the program, so the count stays at one.
    drawCentre(shader);
    EXPECT_EQ(context->getProgramCount(), 1) << "built once";
    EXPECT_EQ(data->getPushList(0)->getCount(), 3) << "the programmed implementation, not the material";
}

} // namespace zeGLDescribedShaderTest
