/*
 * Draws simple coloured shapes through an OpenGL context and reads pixels back to check matrices,
 * depth, blending, fragment state and clears, then checks the context's bookkeeping: handled
 * counts, warnings, unit counts and switching between contexts. The tests use the fixture zeGLTest
 * directly, so each begins with an open 64 × 64 context and a clear to black waiting. Clip space
 * maps to pixels as column = (x + 1) × 32 and row = (1 - y) × 32, from which the probed pixels
 * follow. State and picture persist between draws of one test unless it calls restart().
 */
#include <zesg/platform/attrs/zeAlphaStateAttr.h>
#include <zesg/platform/attrs/zeBlendStateAttr.h>
#include <zesg/platform/attrs/zeClipPlaneAttr.h>
#include <zesg/platform/attrs/zeClippingStateAttr.h>
#include <zesg/platform/attrs/zeColorMaskAttr.h>
#include <zesg/platform/attrs/zeCullFaceAttr.h>
#include <zesg/platform/attrs/zeDepthStateAttr.h>
#include <zesg/platform/attrs/zeDepthWriteStateAttr.h>
#include <zesg/platform/attrs/zeGeometrySetAttr.h>
#include <zesg/platform/attrs/zeModelViewMatrixAttr.h>
#include <zesg/platform/attrs/zePixelShaderStateAttr.h>
#include <zesg/platform/attrs/zeProjectionMatrixAttr.h>
#include <zesg/platform/attrs/zeStencilFunctionAttr.h>
#include <zesg/platform/attrs/zeStencilStateAttr.h>
#include <zesg/platform/attrs/zeTextureStateAttr.h>
#include <zesg/platform/attrs/zeTimeAttr.h>
#include <zesg/platform/attrs/zeViewportAttr.h>
#include <zesg/platform/gfx/zeRecordingVisualContext.h>
#include <zesg/platform/gl/zeGLPrograms.h>
#include <zesg/platform/gfx/zeVisualContextCapabilityManager.h>
#include "tests/gl/zeGLTestSupport.h"
#include "tests/support/zeWarningCollector.h"

#include <map>
#include <string>

using namespace Qel;
using namespace Qel::Attrs;
using namespace Qel::Test;

namespace zeGLVisualContextTest {

/// An attribute class an application made, which the device has no handler for.
class zeTestMeaninglessAttr : public zeAttr
{
    // The class needs no members: the test uses only its identity and looks for its name in the
    // warning.
    ZE_OBJECT(zeTestMeaninglessAttr, zeAttr)
};
ZE_DEFINE_OBJECT(zeTestMeaninglessAttr)

} // namespace zeGLVisualContextTest

using zeGLVisualContextTest::zeTestMeaninglessAttr;

namespace {

template <class T>
zeSmartPointer<T> make()
{
    return T::_instantiateRef();
}

template <class T>
zeSmartPointer<T> enabled(bool on)
{
    zeSmartPointer<T> attribute = T::_instantiateRef();
    attribute->setEnable(on);
    return attribute;
}

// Only the translation is set, so this relies on a new matrix being the identity. z stays 0, which
// leaves depths as the geometry gives them.
zeSmartPointer<zeModelViewMatrixAttr> translation(float x, float y)
{
    zeSmartPointer<zeModelViewMatrixAttr> matrix = zeModelViewMatrixAttr::_instantiateRef();
    Math::zeMatrix44f m;
    m.setTranslation({x, y, 0});
    matrix->setMatrix(m);
    return matrix;
}

TEST_F(zeGLTest, RedTriangleCoversTheCentre)
{
    draw({makeTriangles({{-0.5f, -0.5f, 0, kRed}, {0.5f, -0.5f, 0, kRed}, {0, 0.5f, 0, kRed}})});
    EXPECT_EQ(pixel(32, 32), kRed);
    EXPECT_EQ(pixel(2, 2), kBlack);
    // Row 60 is about y = -0.89, below the triangle's base at -0.5, which lies at row 48.
    EXPECT_EQ(pixel(32, 60), kBlack);
}

TEST_F(zeGLTest, ModelViewMatrixMovesTheGeometryRightAndUp)
{
    // The matrix is row-vector with the translation in elements 12 to 14; +y is up on screen.
    draw({translation(0.5f, 0.25f), makeSquare(-0.1f, -0.1f, 0.1f, 0.1f, 0, kRed)});
    // The square reaches only 0.1 × 32 = 3.2 pixels from its middle, so once moved it no longer
    // touches the centre.
    EXPECT_EQ(pixel(32, 32), kBlack);
    // 0.5 to the right is 32 + 16 = 48, and 0.25 up is 32 - 8 = 24.
    EXPECT_EQ(pixel(48, 24), kRed);
}

TEST_F(zeGLTest, ProjectionMatrixAppliesAfterTheModelView)
{
    zeSmartPointer<zeProjectionMatrixAttr> projection = make<zeProjectionMatrixAttr>();
    Math::zeMatrix44f halve;
    halve.makeScale({0.5f, 0.5f, 1});
    projection->setMatrix(halve);
    draw({projection, translation(1.0f, 0), makeSquare(-0.1f, -0.1f, 0.1f, 0.1f, 0, kRed)});
    // (1, 0) halved lands at 0.5: three quarters across.
    EXPECT_EQ(pixel(48, 32), kRed);
    // In the other order the square would be halved first and then moved to x = 1. It would start
    // at column 62.4 and turn this pixel red.
    EXPECT_EQ(pixel(62, 32), kBlack);
}

TEST_F(zeGLTest, DepthTestHidesWhatIsBehindUntilSwitchedOff)
{
    zeSmartPointer<zeGeometryAttr> far = makeSquare(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f, kRed);
    // The nearer square is drawn first, so the red one can only be kept out by the depth test, not
    // by the order of drawing.
    draw({makeSquare(-0.5f, -0.5f, 0.5f, 0.5f, -0.5f, kGreen), far});
    EXPECT_EQ(pixel(32, 32), kGreen);
    // No clear comes between the draws. The green square's depth is still in the buffer, so red
    // shows only because the test is off.
    draw({enabled<zeDepthStateAttr>(false), far});
    EXPECT_EQ(pixel(32, 32), kRed);
}

TEST_F(zeGLTest, TransparentPaneBlendsOverAnOpaqueOne)
{
    // The blue pane lies slightly nearer, at -0.1, so it passes the depth test. Its alpha 0x80 is
    // about a half: blue gives 0x80 and the red below keeps about 0x7F, within the tolerance.
    // Alpha is forced to full before comparing because only the colour matters.
    draw({makeSquare(-0.8f, -0.8f, 0.8f, 0.8f, 0, kRed), enabled<zeBlendStateAttr>(true),
          makeSquare(-0.4f, -0.4f, 0.4f, 0.4f, -0.1f, 0x800000FF)});
    // Half the blue pane over the red (source alpha, one minus source alpha).
    EXPECT_TRUE(isNear(pixel(32, 32) | 0xFF000000, 0xFF800080, 2)) << std::hex << pixel(32, 32);
    // The red pane starts at column 6.4, so the centre of pixel 6 is just inside it, while the
    // blue pane only begins at 19.2.
    EXPECT_EQ(pixel(6, 32), kRed);
}

TEST_F(zeGLTest, FragmentStateDecidesWhatIsWritten)
{
    // The vertices run clockwise as seen on screen, the reverse of makeSquare's order, which makes
    // this a back face.
    const auto clockwise = makeTriangles({{-0.5f, -0.5f, 0, kRed}, {0, 0.5f, 0, kRed}, {0.5f, -0.5f, 0, kRed}});
    const auto square = makeSquare(-0.5f, -0.5f, 0.5f, 0.5f, 0, kRed);
    zeSmartPointer<zeColorMaskAttr> noRed = make<zeColorMaskAttr>();
    // Only red is masked out. The red square then writes zeros to green and blue, and the centre
    // stays black.
    noRed->setMask(false, true, true, true);
    zeSmartPointer<zeStencilFunctionAttr> never = make<zeStencilFunctionAttr>();
    never->setFunction(ZE_ATTR_COMPARE_NEVER);
    zeSmartPointer<zeClipPlaneAttr> rightOfOne = make<zeClipPlaneAttr>();
    // The plane keeps points with x - 1 >= 0. The square ends at x = 0.5, so all of it is cut
    // away.
    rightOfOne->setPlane({1, 0, 0, -1});
    zeSmartPointer<zeViewportAttr> topLeft = make<zeViewportAttr>();
    // The square's middle moves to (16, 16) and its right edge to column 24, which leaves the
    // centre of the surface untouched.
    topLeft->setRectangle(0, 0, 32, 32);
    struct Case
    {
        const char* what;
        std::vector<zeSmartPointer<zeAttr>> attributes;
        std::uint32_t atCentre;
    };
    // Keep the viewport case last: the check after the loop reads the picture that the last case
    // leaves.
    const Case cases[] = {
        {"back faces are culled by default", {clockwise}, kBlack},
        {"without culling back faces are drawn", {enabled<zeCullFaceAttr>(false), clockwise}, kRed},
        {"a colour mask keeps channels", {noRed, square}, kBlack},
        {"the alpha test drops alpha 0", {enabled<zeAlphaStateAttr>(true), makeSquare(-1, -1, 1, 1, 0, 0x00FF0000)},
         kBlack},
        {"the stencil test drops what fails", {enabled<zeStencilStateAttr>(true), never, square}, kBlack},
        {"a stencil function needs the test on", {never, square}, kRed},
        {"a clip plane clips while clipping is on", {rightOfOne, enabled<zeClippingStateAttr>(true), square}, kBlack},
        {"the viewport maps clip space into its rectangle", {topLeft, square}, kBlack},
    };
    for (const Case& test : cases)
    {
        // A new context per case keeps switched-on tests, masks and planes from leaking into the
        // next one.
        ASSERT_TRUE(restart());
        // makeList takes only a braced list of pointers, so a list held in a vector is appended
        // one by one.
        zeSmartPointer<zeDisplayListAttr> list = zeDisplayListAttr::_instantiateRef();
        for (const zeSmartPointer<zeAttr>& attribute : test.attributes)
            list->append(attribute);
        list->apply(context);
        EXPECT_EQ(pixel(32, 32), test.atCentre) << test.what;
    }
    // The viewport's rectangle counts from the top left.
    EXPECT_EQ(pixel(16, 16), kRed);
}

TEST_F(zeGLTest, AClearWaitsForTheNextDrawing)
{
    zeSmartPointer<zeClearAttr> blue = make<zeClearAttr>();
    blue->setVisualContext(context);
    blue->setColor({0, 0, 1, 1});
    // A frame ends with the clear for the next one: the frame stays readable.
    draw({makeSquare(-0.5f, -0.5f, 0.5f, 0.5f, 0, kRed), blue});
    // The blue clear has been applied but not yet carried out, so the red frame and its black
    // border are still there.
    EXPECT_EQ(pixel(32, 32), kRed);
    EXPECT_EQ(pixel(2, 2), kBlack);
    draw({makeSquare(-1, 0.5f, -0.5f, 1, 0, kGreen)});
    // The green square covers only the top left 16 × 16 pixels. Its drawing set off the waiting
    // clear, which turned the rest blue.
    EXPECT_EQ(pixel(32, 32), kBlue);
    EXPECT_EQ(pixel(2, 2), kGreen);

    // A clear of part of the surface, counted from the top left.
    zeSmartPointer<zeClearAttr> corner = make<zeClearAttr>();
    corner->setColor({1, 0, 0, 1});
    corner->setRectangle(0, 0, 8, 8);
    // The small square in the top right corner is there only to set off the clear; it stays away
    // from both probed pixels.
    draw({corner, makeSquare(0.9f, 0.9f, 1, 1, 0, kGreen)});
    // This pixel was green before, so red proves the corner was cleared, and blue at the centre
    // proves the clear stopped at its rectangle.
    EXPECT_EQ(pixel(2, 2), kRed);
    EXPECT_EQ(pixel(32, 32), kBlue);
}

// Applies one nested frame to a recording context and to the device, then compares how many
// attributes of each class the two took.
TEST_F(zeGLTest, HandlesExactlyTheAttributesTheRecordingContextRecords)
{
    zeWarningCollector warnings;
    zeSmartPointer<zeGeometrySetAttr> geometrySet = make<zeGeometrySetAttr>();
    zeSmartPointer<zeAttrList> geometryAttrs = make<zeAttrList>();
    geometryAttrs->append(makeSquare(-0.5f, -0.5f, 0, 0, 0, kRed));
    geometryAttrs->append(makeSquare(0, 0, 0.5f, 0.5f, 0, kGreen));
    geometrySet->setGeometryAttrList(geometryAttrs);
    // The same list object is placed in the frame twice, so the counts must go up per application
    // and not per object.
    zeSmartPointer<zeDisplayListAttr> inner =
        makeList({translation(0.1f, 0), enabled<zeTextureStateAttr>(false), geometrySet});
    zeSmartPointer<zeDisplayListAttr> frame =
        makeList({clear, make<zeProjectionMatrixAttr>(), make<zeTimeAttr>(), inner, make<zePixelShaderStateAttr>(),
                  enabled<zeBlendStateAttr>(false), inner, make<zeModelViewMatrixAttr>(), clear});

    zeSmartPointer<Gfx::zeRecordingVisualContext> recording = Gfx::zeRecordingVisualContext::_instantiateRef();
    frame->apply(recording);
    // SetUp has already applied a clear to this context, which would otherwise be counted on one
    // side only.
    context->resetHandledCounts();
    frame->apply(context);

    std::map<std::int32_t, std::int64_t> recorded;
    for (std::int32_t i = 0; i < recording->getRecordCount(); ++i)
        ++recorded[static_cast<zeAttr*>(recording->getRecordedAttribute(i))->getClassIndex()];
    // Goes over every attribute class, not just the recorded ones. Looking up an absent class in
    // the map yields 0, so the device must not have handled any of those either.
    for (std::int32_t classIndex = 0; classIndex < zeAttr::getAttributeClassCount(); ++classIndex)
        EXPECT_EQ(context->getHandledCount(classIndex), recorded[classIndex])
            << zeAttr::getAttributeClass(classIndex)->getName();
    EXPECT_EQ(context->getHandledCount(), recording->getRecordCount());
    // Two geometries in the set, times two uses of the inner list. The fixed number also catches
    // both contexts skipping the set alike.
    EXPECT_EQ(recorded[zeGeometryAttr::getClassMeta()->attributeIndex], 4);
}

TEST_F(zeGLTest, ClassesWithoutMeaningAreIgnoredWithOneWarningEach)
{
    // The collector is made before the draw so that the warnings raised during it are gathered.
    zeWarningCollector warnings;
    draw({make<zeTimeAttr>(), make<zeTimeAttr>(), make<zeTestMeaninglessAttr>(),
          makeSquare(-0.5f, -0.5f, 0.5f, 0.5f, 0, kRed), make<zeTimeAttr>(), make<zeTestMeaninglessAttr>()});
    // The frame time comes with every frame the traversal draws: taken without a warning.
    ASSERT_EQ(warnings.warnings.size(), 1u);
    EXPECT_NE(warnings.warnings[0].find("zeTestMeaninglessAttr"), std::string::npos) << warnings.first();
    // The square comes after the ignored attribute, so this shows that the rest of the list is
    // still drawn.
    EXPECT_EQ(pixel(32, 32), kRed);
}

TEST_F(zeGLTest, ReportsTheDeviceUnitCounts)
{
    zeSmartPointer<Gfx::zeVisualContextCapabilityManager> capabilities =
        Gfx::zeVisualContextCapabilityManager::_instantiateRef();
    capabilities->setVisualContext(context);
    // The least OpenGL promises, and what the blending program takes.
    EXPECT_GE(capabilities->getUnitCount(Gfx::ZE_GFX_CAPABILITY_LIGHTS), 8);
    EXPECT_GE(capabilities->getUnitCount(Gfx::ZE_GFX_CAPABILITY_CLIP_PLANES), 6);
    EXPECT_GE(capabilities->getUnitCount(Gfx::ZE_GFX_CAPABILITY_TEXTURE_UNITS), 2);
    EXPECT_GE(capabilities->getUnitCount(Gfx::ZE_GFX_CAPABILITY_TEXTURE_COORD_SETS), 2);
    EXPECT_GE(capabilities->getUnitCount(Gfx::ZE_GFX_CAPABILITY_VERTEX_BLEND_MATRICES), 16);
    EXPECT_EQ(capabilities->getUnitCount(Gfx::ZE_GFX_CAPABILITY_TEXTURE_IMAGE_UNITS),
              capabilities->getUnitCount(Gfx::ZE_GFX_CAPABILITY_TEXTURE_UNITS));
    // For shader constants the reported count is the length the context's own programs use, so it
    // is compared exactly and not as a minimum.
    EXPECT_EQ(capabilities->getUnitCount(Gfx::ZE_GFX_CAPABILITY_VERTEX_SHADER_CONSTANTS), Gfx::zeGLPrograms::kConstantCount);
    EXPECT_EQ(capabilities->getUnitCount(Gfx::ZE_GFX_CAPABILITY_PIXEL_SHADER_CONSTANTS), Gfx::zeGLPrograms::kConstantCount);
    EXPECT_EQ(context->getWidth(), kSize);
    EXPECT_FALSE(context->getRenderer().empty());

    // A context that was never opened answers with zero counts, no image and no width, so callers
    // can ask without opening it first.
    zeSmartPointer<Gfx::zeGLVisualContext> closed = Gfx::zeGLVisualContext::_instantiateRef();
    EXPECT_EQ(closed->getUnitCount(Gfx::ZE_GFX_CAPABILITY_LIGHTS), 0);
    EXPECT_EQ(closed->readImage(), nullptr);
    EXPECT_EQ(closed->getWidth(), 0);
}

// OpenGL has one current context per thread, so each context must make itself current before it
// draws or reads.
TEST_F(zeGLTest, ContextsTakeTurnsOnOneThread)
{
    zeSmartPointer<Gfx::zeGLVisualContext> other = Gfx::zeGLVisualContext::_instantiateRef();
    ASSERT_TRUE(other->open(16, 16)) << other->getError();
    makeSquare(-1, -1, 1, 1, 0, kGreen)->apply(other);
    // The other context was used last; this draw has to go back to the fixture's context by
    // itself.
    draw({makeSquare(-0.5f, -0.5f, 0.5f, 0.5f, 0, kRed)});
    EXPECT_EQ(pixel(32, 32), kRed);
    // Green here would mean that the other context's full-surface square had landed in this one.
    EXPECT_EQ(pixel(2, 2), kBlack);
    // Reading the other context after the first one was used checks the switch in the opposite
    // direction, and that its picture was kept.
    EXPECT_EQ(other->readImage()->getPixel(8, 8), kGreen);
}

} // namespace
