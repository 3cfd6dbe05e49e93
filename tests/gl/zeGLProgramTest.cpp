// Vertex and pixel shader attributes run as GLSL programs, with constants as uniforms.

#include "tests/gl/zeGLTestSupport.h"
#include "tests/support/zeWarningCollector.h"

#include <zesg/platform/attrs/zePixelPipelineModeAttr.h>
#include <zesg/platform/attrs/zePixelShaderAttr.h>
#include <zesg/platform/attrs/zePixelShaderBindAttr.h>
#include <zesg/platform/attrs/zePixelShaderConstantAttr.h>
#include <zesg/platform/attrs/zePixelShaderStateAttr.h>
#include <zesg/platform/attrs/zeVectorConstantAttr.h>
#include <zesg/platform/attrs/zeVertexPipelineModeAttr.h>
#include <zesg/platform/attrs/zeVertexShaderAttr.h>
#include <zesg/platform/attrs/zeVertexShaderBindAttr.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace Qel;
using namespace Qel::Attrs;
using namespace Qel::Test;

namespace zeGLProgramTest {

// Paints with pixel constant 2.
constexpr const char* kConstantColour = R"(#version 120
uniform vec4 zePixelConstants[32];
void main() { gl_FragColor = zePixelConstants[2]; }
)";

// Moves every vertex by vertex constant 1 (in clip space).
constexpr const char* kShift = R"(#version 120
uniform vec4 zeVertexConstants[32];
void main()
{
    gl_Position = ftransform() + vec4(zeVertexConstants[1].xyz, 0.0);
    gl_FrontColor = gl_Color;
}
)";

// Wraps the text in a shader and returns only the attribute that binds it. The length leaves out
// the terminating zero. Binding alone does not run the shader: the pixel shader state or the
// programmable pixel pipeline has to be on too.
zeSmartPointer<zePixelShaderBindAttr> pixelShader(const char* text)
{
    zeSmartPointer<zePixelShaderAttr> shader = zePixelShaderAttr::_instantiateRef();
    shader->setShaderData(text, static_cast<std::int32_t>(std::strlen(text)));
    zeSmartPointer<zePixelShaderBindAttr> bind = zePixelShaderBindAttr::_instantiateRef();
    bind->setShader(shader);
    return bind;
}

// The bound shader runs only once the programmable vertex pipeline is selected.
zeSmartPointer<zeVertexShaderBindAttr> vertexShader(const char* text)
{
    zeSmartPointer<zeVertexShaderAttr> shader = zeVertexShaderAttr::_instantiateRef();
    // Stored with its terminating zero, as a text loaded whole may be.
    shader->setBinaryDefinition(text, static_cast<std::int32_t>(std::strlen(text) + 1));
    zeSmartPointer<zeVertexShaderBindAttr> bind = zeVertexShaderBindAttr::_instantiateRef();
    bind->setShader(shader);
    return bind;
}

// T cannot be deduced from the arguments, so callers name it, and it must offer setUnit and
// setVector. The unit is the index into the uniform array: unit 2 of a pixel constant is
// zePixelConstants[2] in the shader text.
template <class T>
zeSmartPointer<T> constant(std::uint16_t unit, const Math::zeVec4f& vector)
{
    zeSmartPointer<T> attribute = T::_instantiateRef();
    attribute->setUnit(unit);
    attribute->setVector(vector);
    return attribute;
}

// For attributes with setEnable. Each call makes a new one, so switching off means drawing another
// attribute and not changing the first.
template <class T>
zeSmartPointer<T> enabled(bool on)
{
    zeSmartPointer<T> attribute = T::_instantiateRef();
    attribute->setEnable(on);
    return attribute;
}

// For the vertex and pixel pipeline mode attributes, which share the same mode type.
template <class T>
zeSmartPointer<T> pipeline(ZE_ATTR_PIPELINE_MODE mode)
{
    zeSmartPointer<T> attribute = T::_instantiateRef();
    attribute->setMode(mode);
    return attribute;
}

using zeGLProgramTest = zeGLTest;

TEST_F(zeGLProgramTest, APixelShaderPaintsWithItsConstantsWhileItsStateIsOn)
{
    // The square is red, a colour no pixel constant here uses, so red always means that the fixed
    // stage drew it.
    zeSmartPointer<zeGeometryAttr> square = makeSquare(-0.5f, -0.5f, 0.5f, 0.5f, 0, kRed);
    zeSmartPointer<zePixelShaderBindAttr> shader = pixelShader(kConstantColour);
    zeSmartPointer<zePixelShaderStateAttr> on = enabled<zePixelShaderStateAttr>(true);
    draw({shader, on, constant<zePixelShaderConstantAttr>(2, {0, 0, 1, 1}), square});
    EXPECT_EQ(pixel(kSize / 2, kSize / 2), kBlue);
    EXPECT_EQ(pixel(2, 2), kBlack);

    // Clearing wipes the picture but leaves the shader bound and its state on, so the next draw
    // passes only the new constant.
    clear->apply(context);
    draw({constant<zePixelShaderConstantAttr>(2, {0, 1, 0, 1}), square});
    EXPECT_EQ(pixel(kSize / 2, kSize / 2), kGreen) << "a new constant reaches the program";
    // A new constant is just a new uniform value; it must not lead to a second program.
    EXPECT_EQ(context->getProgramCount(), 1);

    clear->apply(context);
    // The shader stays bound while its state is off, which the next step relies on.
    draw({enabled<zePixelShaderStateAttr>(false), square});
    EXPECT_EQ(pixel(kSize / 2, kSize / 2), kRed) << "the fixed stage again";
    clear->apply(context);
    // The state is still off, so only the pipeline mode can run the shader. It paints green
    // because the last constant is kept as well.
    draw({pipeline<zePixelPipelineModeAttr>(ZE_ATTR_PIPELINE_PROGRAMMABLE), square});
    EXPECT_EQ(pixel(kSize / 2, kSize / 2), kGreen) << "the programmable pixel pipeline runs it too";
    EXPECT_EQ(context->getProgramCount(), 1) << "compiled and linked once";
}

TEST_F(zeGLProgramTest, AVertexShaderRunsInTheProgrammableVertexPipeline)
{
    zeSmartPointer<zeGeometryAttr> square = makeSquare(-0.25f, -0.25f, 0.25f, 0.25f, 0, kRed);
    zeSmartPointer<zeVertexShaderBindAttr> shader = vertexShader(kShift);
    // Shader and constant are both in place, yet the square does not move until the pipeline is
    // switched below.
    draw({shader, constant<zeVectorConstantAttr>(1, {0.5f, 0, 0, 0}), square});
    EXPECT_EQ(pixel(kSize / 2, kSize / 2), kRed) << "the fixed pipeline is still selected";

    clear->apply(context);
    draw({pipeline<zeVertexPipelineModeAttr>(ZE_ATTR_PIPELINE_PROGRAMMABLE), square});
    // A shift of 0.5 in clip space, where the surface is 2 wide, is a quarter of it. The square
    // now spans x = 0.25 to 0.75, which frees the centre and covers the column at three quarters.
    EXPECT_EQ(pixel(kSize / 2, kSize / 2), kBlack) << "moved by a quarter of the surface";
    EXPECT_EQ(pixel(kSize * 3 / 4, kSize / 2), kRed);

    clear->apply(context);
    // The vertex shader and its pipeline mode are still set, so the white square has to appear at
    // the moved place.
    draw({pixelShader(kConstantColour), enabled<zePixelShaderStateAttr>(true),
          constant<zePixelShaderConstantAttr>(2, {1, 1, 1, 1}), square});
    EXPECT_EQ(pixel(kSize * 3 / 4, kSize / 2), kWhite) << "both stages in one program";
    // One program for the vertex shader alone and one for the pair: each combination of shaders is
    // linked separately.
    EXPECT_EQ(context->getProgramCount(), 2);
}

TEST_F(zeGLProgramTest, AShaderThatDoesNotCompileIsReportedOnceAndDrawnWithoutIt)
{
    zeWarningCollector warnings;
    zeSmartPointer<zeGeometryAttr> square = makeSquare(-0.5f, -0.5f, 0.5f, 0.5f, 0, kRed);
    // The text uses an undeclared name, `nothing`, which the compiler's log then quotes. The
    // shader is made outside the loop so that all three frames share one object, which is what
    // lets the failure be reported once.
    zeSmartPointer<zePixelShaderBindAttr> broken = pixelShader("#version 120\nvoid main() { gl_FragColor = nothing; }\n");
    for (int frame = 0; frame < 3; ++frame)
        draw({broken, enabled<zePixelShaderStateAttr>(true), square});
    // The fixed stage draws the square although the pixel shader state is on.
    EXPECT_EQ(pixel(kSize / 2, kSize / 2), kRed);
    ASSERT_EQ(warnings.warnings.size(), 1u);
    EXPECT_NE(warnings.first().find("the pixel shader does not compile"), std::string::npos) << warnings.first();
    EXPECT_NE(warnings.first().find("nothing"), std::string::npos) << "the compiler's log names the fault";
    // The failed program counts as well, and three frames do not add two more.
    EXPECT_EQ(context->getProgramCount(), 1);
}

} // namespace zeGLProgramTest
