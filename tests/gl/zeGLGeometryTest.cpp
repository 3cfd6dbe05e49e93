/*
 * Draws small shapes and reads single pixels back to check how geometry attributes reach the
 * screen: primitive types, index widths, changed arrays, bad ranges, morphs, patches and skinning.
 * Helpers fill the arrays and lengths, and the tests pass the result to draw() after the state it
 * needs. State lasts between draws within a test, so later draws often pass only what changes,
 * after clear. Expected pixels follow from a 64 by 64 surface counted from the top left: column c
 * is centred at x = −1 + (c + 0.5)/32, row r at y = 1 − (r + 0.5)/32.
 */
#include <zesg/platform/attrs/zeBlendMatricesAttr.h>
#include <zesg/platform/attrs/zeGeometryAttr2.h>
#include <zesg/platform/attrs/zeLightAttr.h>
#include <zesg/platform/attrs/zeLightStateAttr.h>
#include <zesg/platform/attrs/zeLightingStateAttr.h>
#include <zesg/platform/attrs/zeMaterialAttr.h>
#include <zesg/platform/attrs/zeMorphedGeometryAttr.h>
#include <zesg/platform/attrs/zePatchAttr.h>
#include <zesg/platform/attrs/zeVertexBlendMatrixAttr.h>
#include <zesg/platform/attrs/zeVertexBlendMatrixListAttr.h>
#include <zesg/platform/attrs/zeVertexBlendStateAttr.h>
#include <zesg/platform/core/zeTDataList.h>
#include "tests/gl/zeGLTestSupport.h"
#include "tests/support/zeWarningCollector.h"

#include <functional>

using namespace Qel;
using namespace Qel::Attrs;
using namespace Qel::Test;
using Gfx::ZE_GFX_DRAW;

namespace {

/// Eight vertices: two squares, left (x −0.9 to −0.1) and right (0.1 to 0.9), each bottom left,
/// bottom right, top left, top right.
zeSmartPointer<zeGeometryAttr> makeTwoSquares()
{
    // Only vertices are set up here; the caller still has to configure primitives, and indices if
    // it wants them.
    zeSmartPointer<zeGeometryAttr> geometry = zeGeometryAttr::_instantiateRef();
    geometry->configureVertexArray(Gfx::zeVertexFormat::kPositions | Gfx::zeVertexFormat::kColors, 8, 0);
    for (std::int32_t square = 0; square < 2; ++square)
    {
        const float x0 = square == 0 ? -0.9f : 0.1f;
        const float corners[4][2] = {{x0, -0.5f}, {x0 + 0.8f, -0.5f}, {x0, 0.5f}, {x0 + 0.8f, 0.5f}};
        for (std::int32_t i = 0; i < 4; ++i)
        {
            geometry->setPosition(square * 4 + i, {corners[i][0], corners[i][1], 0});
            geometry->setColor(square * 4 + i, kRed);
        }
    }
    return geometry;
}

// Puts `indices` after `skipped` entries that are left unwritten, so a draw gives the right
// picture only if it starts at that offset. With 3 skipped and 12 indices the array has 15 entries
// and the list fills 3 to 14.
void setIndices(zeGeometryAttr& geometry, Gfx::ZE_GFX_INDEX_WIDTH width, std::uint32_t skipped,
                const std::vector<std::uint32_t>& indices)
{
    geometry.configureIndexArray(static_cast<std::int32_t>(skipped + indices.size()), 0, width);
    for (std::size_t i = 0; i < indices.size(); ++i)
        geometry.getIndexArray()->setIndex(static_cast<std::int32_t>(skipped + i), indices[i]);
}

// Sets up two primitives of the same length. The lengths come after configurePrimitives, which is
// told how many there are. With length 4 they use eight consecutive indices from `firstIndex`, or
// eight vertices when there is no index array.
void setLengths(zeGeometryAttr& geometry, ZE_GFX_DRAW type, std::uint32_t firstIndex, std::uint32_t length)
{
    geometry.configurePrimitives(type, 2, firstIndex);
    geometry.setPrimitiveLength(0, length);
    geometry.setPrimitiveLength(1, length);
}

class zeGLGeometryTest : public zeGLTest
{
protected:
    /// Red where the two squares are, black between and around them.
    void expectTwoSquares(const std::string& what)
    {
        // Columns 16 and 48 lie at x = −0.48 and 0.52, inside the squares. Column 32 lies at 0.02,
        // in the gap from −0.1 to 0.1, and row 4 at y = 0.86, above the top edge at 0.5.
        EXPECT_EQ(pixel(16, 32), kRed) << what;
        EXPECT_EQ(pixel(48, 32), kRed) << what;
        EXPECT_EQ(pixel(32, 32), kBlack) << what;
        EXPECT_EQ(pixel(16, 4), kBlack) << what;
    }
};

TEST_F(zeGLGeometryTest, PrimitivesOfEveryTriangleTypeAndIndexWidth)
{
    struct Case
    {
        ZE_GFX_DRAW type;
        Gfx::ZE_GFX_INDEX_WIDTH width;
        bool indexed;
        // Index entries before the first one used; it is also passed as the first index of the
        // primitives. It is 0 in the case without indices.
        std::uint32_t skipped;
    };
    const Case cases[] = {
        {Gfx::ZE_GFX_DRAW_TRIANGLES, Gfx::ZE_GFX_INDEX_16, true, 0},
        {Gfx::ZE_GFX_DRAW_TRIANGLES, Gfx::ZE_GFX_INDEX_32, true, 3},
        {Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS, Gfx::ZE_GFX_INDEX_16, true, 2},
        {Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS, Gfx::ZE_GFX_INDEX_32, true, 0},
        {Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS, Gfx::ZE_GFX_INDEX_16, false, 0},
        {Gfx::ZE_GFX_DRAW_TRIANGLE_FANS, Gfx::ZE_GFX_INDEX_16, true, 1},
        {Gfx::ZE_GFX_DRAW_TRIANGLE_FANS, Gfx::ZE_GFX_INDEX_32, true, 0},
    };
    for (const Case& test : cases)
    {
        // Each case begins with a restart, so state from the case before cannot help it pass; a
        // failed restart ends the whole test.
        ASSERT_TRUE(restart());
        zeSmartPointer<zeGeometryAttr> geometry = makeTwoSquares();
        if (test.type == Gfx::ZE_GFX_DRAW_TRIANGLES)
        {
            // Twelve indices make four triangles, two for each square. The second starts 2, 1, 3
            // rather than 1, 2, 3 to keep the counterclockwise winding of 0, 1, 2.
            setIndices(*geometry, test.width, test.skipped, {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7});
            geometry->configurePrimitives(test.type, 4, test.skipped);
        }
        else if (test.type == Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS)
        {
            // Without an index array the strips take vertices 0 to 3 and 4 to 7 as they are
            // stored, which is already strip order.
            if (test.indexed)
                setIndices(*geometry, test.width, test.skipped, {0, 1, 2, 3, 4, 5, 6, 7});
            setLengths(*geometry, test.type, test.skipped, 4);
        }
        else
        {
            // A fan needs its corners in order around the edge, so the last two of each square are
            // swapped. With 0, 1, 2, 3 the triangles would be 0, 1, 2 and 0, 2, 3, which overlap
            // and leave part of the square bare.
            setIndices(*geometry, test.width, test.skipped, {0, 1, 3, 2, 4, 5, 7, 6});
            setLengths(*geometry, test.type, test.skipped, 4);
        }
        draw({geometry});
        expectTwoSquares("type " + std::to_string(test.type) + (test.indexed ? " indexed width " : " width ") +
                         std::to_string(test.width) + " skipping " + std::to_string(test.skipped));
    }
}

TEST_F(zeGLGeometryTest, PointsAndLines)
{
    // Row 31's pixel centres lie at y = 1/64, column 10's at x = −1 + 10.5/32.
    const float row = 1.0f / 64;
    // This is −0.671875; its mirror image 0.671875 is the centre of column 53. Aiming at pixel
    // centres keeps rounding from moving a point to a neighbouring pixel.
    const float column = -1 + 10.5f / 32;
    zeSmartPointer<zeGeometryAttr> points = makeTriangles({{column, row, 0, kRed}, {-column, row, 0, kRed}});
    points->configurePrimitives(Gfx::ZE_GFX_DRAW_POINTS, 2, 0);
    draw({points});
    EXPECT_EQ(pixel(10, 31), kRed);
    EXPECT_EQ(pixel(53, 31), kRed);
    EXPECT_EQ(pixel(11, 31), kBlack);

    // The line covers the left half of row 31 only, so columns 4 and 28 are green while row 30
    // stays black.
    zeSmartPointer<zeGeometryAttr> lines = makeTriangles({{-1, row, 0, kGreen}, {0, row, 0, kGreen}});
    lines->configurePrimitives(Gfx::ZE_GFX_DRAW_LINES, 1, 0);
    zeSmartPointer<zeGeometryAttr> strips =
        makeTriangles({{0.5f, row, 0, kBlue}, {0.75f, row, 0, kBlue}, {0.75f, 0.5f, 0, kBlue}, {0.9f, 0.5f, 0, kBlue}});
    // Two strips of two vertices each: one along row 31 from x = 0.5 to 0.75, one at y = 0.5 from
    // 0.75 to 0.9. Column 58 lies at x = 0.83, past the end of the first, and so stays black on
    // row 31.
    setLengths(*strips, Gfx::ZE_GFX_DRAW_LINE_STRIPS, 0, 2);
    draw({clear, lines, strips});
    EXPECT_EQ(pixel(4, 31), kGreen);
    EXPECT_EQ(pixel(28, 31), kGreen);
    EXPECT_EQ(pixel(4, 30), kBlack);
    EXPECT_EQ(pixel(52, 31), kBlue);
    EXPECT_EQ(pixel(58, 31), kBlack);
}

TEST_F(zeGLGeometryTest, ChangedArraysAreUploadedAgain)
{
    zeSmartPointer<zeGeometryAttr> geometry = makeTwoSquares();
    geometry->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, 1, 0);
    // Triangle 0, 1, 3 is the half of the left square below its rising diagonal. Pixel (20, 40),
    // at about (−0.36, −0.27), lies in it.
    setIndices(*geometry, Gfx::ZE_GFX_INDEX_16, 0, {0, 1, 3});
    draw({geometry});
    EXPECT_EQ(pixel(20, 40), kRed);

    // Move the left square onto the right one, then point the indices at the other triangle.
    for (std::int32_t i = 0; i < 4; ++i)
        geometry->setPosition(i, geometry->getVertexArray()->getPosition(i + 4));
    // finish() comes after the last write to the array and before the next draw. The same geometry
    // object has been drawn already, so this draw must not reuse the old positions.
    geometry->getVertexArray()->finish();
    draw({clear, geometry});
    EXPECT_EQ(pixel(20, 40), kBlack);
    EXPECT_EQ(pixel(52, 40), kRed);
    // Triangle 0, 3, 2 is the half above the diagonal. Pixel (52, 40) lies below it and goes
    // black, while (44, 24), at about (0.39, 0.23), lies above it. The vertices are untouched, so
    // only the indices can cause the change.
    setIndices(*geometry, Gfx::ZE_GFX_INDEX_16, 0, {0, 3, 2});
    geometry->getIndexArray()->finish();
    draw({clear, geometry});
    EXPECT_EQ(pixel(52, 40), kBlack);
    EXPECT_EQ(pixel(44, 24), kRed);
}

TEST_F(zeGLGeometryTest, GeometryReadingOutsideItsArraysIsNotDrawn)
{
    zeWarningCollector warnings;
    zeSmartPointer<zeGeometryAttr> geometry = makeTwoSquares();
    geometry->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, 2, 0);
    // The largest valid index is 7, as there are eight vertices; the 8 at the end reads one past
    // them.
    setIndices(*geometry, Gfx::ZE_GFX_INDEX_16, 0, {0, 1, 2, 2, 1, 8});
    zeSmartPointer<zeGeometryAttr> tooMany = makeTwoSquares();
    // Three triangles without indices need nine vertices, one more than there are.
    tooMany->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, 3, 0);
    zeSmartPointer<zeGeometryAttr> noLengths = makeTwoSquares();
    noLengths->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS, 2, 0);
    // configurePrimitives has announced two strips; shrinking the list afterwards leaves the
    // second without a length.
    noLengths->getPrimitiveLengths()->configure(1);
    draw({geometry, tooMany, noLengths, geometry});
    EXPECT_EQ(pixel(16, 32), kBlack);
    // Three geometries with different faults, one of them drawn twice, give a single warning
    // between them.
    EXPECT_EQ(warnings.warnings.size(), 1u) << warnings.first();
}

TEST_F(zeGLGeometryTest, StreamedAndMorphedGeometry)
{
    zeSmartPointer<zeMorphedGeometryAttr> geometry = zeMorphedGeometryAttr::_instantiateRef();
    geometry->configureVertexArray(3, 0);
    // createVertexData returns data whose list type depends on the component, and static_cast does
    // not check it. Positions are lists of three floats and colours lists of packed unsigned
    // integers; a changed component needs its cast changed with it.
    auto* positions = static_cast<Math::zeVec3fList*>(
        geometry->getVertexArray()->createVertexData(Gfx::ZE_GFX_COMPONENT_POSITION, 0)->getData());
    auto* colors = static_cast<Core::zeUnsignedIntList*>(
        geometry->getVertexArray()->createVertexData(Gfx::ZE_GFX_COMPONENT_COLOR, 0)->getData());
    const Math::zeVec3f corners[3] = {{-0.2f, -0.2f, 0}, {0.2f, -0.2f, 0}, {0, 0.2f, 0}};
    for (std::int32_t i = 0; i < 3; ++i)
    {
        positions->set(i, corners[i]);
        colors->set(i, kGreen);
    }
    geometry->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, 1, 0);
    // Streams drawn as they are: a streamed attribute of the same arrays.
    zeSmartPointer<zeGeometryAttr2> streamed = zeGeometryAttr2::_instantiateRef();
    // The streamed attribute gets the vertex array but has primitives of its own, so they are
    // configured again.
    streamed->setVertexArray(geometry->getVertexArray());
    streamed->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, 1, 0);
    draw({streamed});
    EXPECT_EQ(pixel(32, 32), kGreen);

    // The target holds an offset for each vertex, not a final position. Taken as positions, its
    // three equal entries would shrink the triangle to a point and nothing would be drawn.
    zeSmartPointer<Math::zeVec3fList> right = Math::zeVec3fList::_instantiateRef();
    for (std::int32_t i = 0; i < 3; ++i)
        right->append({0.5f, 0, 0});
    zeSmartPointer<zeMorphData> morph = zeMorphData::_instantiateRef();
    morph->appendTarget(right);
    // The number of active weights is set before the first weight is stored.
    morph->setActiveWeightCount(1);
    morph->setActiveWeight(0, 1.0f, 0);
    geometry->getMorphList()->append(morph);
    draw({clear, geometry});
    // At weight 1 the triangle moves by the full 0.5, from column 32 to column 48.
    EXPECT_EQ(pixel(32, 32), kBlack);
    EXPECT_EQ(pixel(48, 32), kGreen);
    // Only the weight changes, on a morph already in the list, so the next draw has to work out
    // the positions again. Half of 0.5 is 0.25, which puts the triangle over column 40 at x =
    // 0.27.
    morph->setActiveWeight(0, 0.5f, 0);
    draw({clear, geometry});
    EXPECT_EQ(pixel(40, 32), kGreen);
}

TEST_F(zeGLGeometryTest, RectangularPatchesAreTessellated)
{
    zeWarningCollector warnings;
    // A bilinear patch from red at the bottom to blue at the top, its rows running right.
    zeSmartPointer<zePatchAttr> patch = zePatchAttr::_instantiateRef();
    zeSmartPointer<Gfx::zeVertexArray> points = Gfx::zeVertexArray::_instantiateRef();
    points->configure(Gfx::zeVertexFormat::kPositions | Gfx::zeVertexFormat::kColors, 4, 0);
    // One rectangular patch of degree 1 by 1 takes 2 by 2 control points, stored row by row from
    // the bottom left.
    const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
    for (std::int32_t i = 0; i < 4; ++i)
    {
        points->setPosition(i, {corners[i][0], corners[i][1], 0});
        points->setColor(i, i < 2 ? kRed : kBlue);
    }
    patch->setVertexArray(points);
    ASSERT_TRUE(patch->configurePatches(zePatchAttr::kRectangle, 1, 1));
    draw({patch});
    // Row 32 lies just below the middle of the patch, so red and blue are each close to half,
    // 0x80; the tolerance of 8 covers the small offset.
    EXPECT_TRUE(isNear(pixel(32, 32), 0xFF800080, 8)) << std::hex << pixel(32, 32);
    // Row 46 lies at y = −0.45, about a twentieth of the way up: nearly red with a little blue,
    // hence the wider tolerance.
    EXPECT_TRUE(isNear(pixel(32, 46), kRed, 40)) << std::hex << pixel(32, 46);
    EXPECT_EQ(pixel(32, 4), kBlack);
    // Its normals face the eye: a light from the front lights it.
    zeSmartPointer<zeLightAttr> light = zeLightAttr::_instantiateRef();
    zeSmartPointer<zeLightStateAttr> lightOn = zeLightStateAttr::_instantiateRef();
    lightOn->setLight(light);
    zeSmartPointer<zeLightingStateAttr> lighting = zeLightingStateAttr::_instantiateRef();
    lighting->setEnable(true);
    draw({clear, light, lightOn, lighting, patch});
    // Full light from the front gives back the unlit colour; normals pointing away would leave the
    // patch dark.
    EXPECT_TRUE(isNear(pixel(32, 32), 0xFF800080, 8)) << std::hex << pixel(32, 32);

    zeSmartPointer<zePatchAttr> triangle = zePatchAttr::_instantiateRef();
    triangle->setVertexArray(points);
    ASSERT_TRUE(triangle->configurePatches(zePatchAttr::kTriangle, 1, 1));
    // A triangular patch can be configured but is not drawn. Passing it twice checks that the
    // warning comes once and not at each draw.
    draw({clear, triangle, triangle});
    EXPECT_EQ(pixel(32, 32), kBlack);
    EXPECT_EQ(warnings.warnings.size(), 1u) << warnings.first();
}

/// A red square of half-width 0.2 at (x, 0) facing the eye, every vertex with the same blend
/// weights and indices.
zeSmartPointer<zeGeometryAttr> makeSkinnedSquare(float x, const std::vector<float>& weights,
                                                 const std::vector<std::uint8_t>& indices)
{
    zeSmartPointer<zeGeometryAttr> geometry = zeGeometryAttr::_instantiateRef();
    using Gfx::zeVertexFormat;
    // The counts come from the vectors, so an empty one leaves that component out of the format
    // and its loop below does nothing. There may be fewer weights than indices.
    const zeVertexFormat format =
        zeVertexFormat(zeVertexFormat::kPositions | zeVertexFormat::kNormals | zeVertexFormat::kColors)
            .withBlendWeightCount(static_cast<std::int32_t>(weights.size()))
            .withBlendIndexCount(static_cast<std::int32_t>(indices.size()));
    geometry->configureVertexArray(format, 4, 0);
    Gfx::zeVertexArray& vertices = *geometry->getVertexArray();
    const float corners[4][2] = {{x - 0.2f, -0.2f}, {x + 0.2f, -0.2f}, {x - 0.2f, 0.2f}, {x + 0.2f, 0.2f}};
    for (std::int32_t v = 0; v < 4; ++v)
    {
        vertices.setPosition(v, {corners[v][0], corners[v][1], 0});
        vertices.setNormal(v, {0, 0, 1});
        vertices.setColor(v, kRed);
        for (std::size_t k = 0; k < weights.size(); ++k)
            vertices.setBlendWeight(v, static_cast<std::int32_t>(k), weights[k]);
        for (std::size_t k = 0; k < indices.size(); ++k)
            vertices.setBlendIndex(v, static_cast<std::int32_t>(k), indices[k]);
    }
    geometry->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS, 1, 0);
    geometry->setPrimitiveLength(0, 4);
    return geometry;
}

// Only the translation is written, so a pure shift relies on a default-constructed matrix being
// the identity.
Math::zeMatrix44f shifted(float x, float y)
{
    Math::zeMatrix44f m;
    m.setTranslation({x, y, 0});
    return m;
}

zeSmartPointer<zeVertexBlendStateAttr> blending(bool on)
{
    zeSmartPointer<zeVertexBlendStateAttr> state = zeVertexBlendStateAttr::_instantiateRef();
    state->setEnable(on);
    return state;
}

TEST_F(zeGLGeometryTest, BlendMatricesMoveSkinnedVertices)
{
    zeSmartPointer<zeVertexBlendMatrixAttr> right = zeVertexBlendMatrixAttr::_instantiateRef();
    right->setUnit(1);
    right->setMatrix(shifted(0.5f, 0));
    zeSmartPointer<zeBlendMatricesAttr> palette = zeBlendMatricesAttr::_instantiateRef();
    // Matrix 0 of the palette is not set and is expected to leave vertices where they are, so the
    // distance moved shows how much weight matrix 1 received.
    palette->configure(2);
    palette->setMatrix(1, shifted(0.5f, 0));
    zeSmartPointer<Utils::zeMatrixObject> up = Utils::zeMatrixObject::_instantiateRef();
    up->setMatrix(shifted(0, 0.5f));
    zeSmartPointer<zeVertexBlendMatrixListAttr> list = zeVertexBlendMatrixListAttr::_instantiateRef();
    list->setMatrixCount(1);
    list->setMatrixPointer(0, up);
    struct Case
    {
        const char* what;
        std::vector<zeSmartPointer<zeAttr>> state;
        std::vector<float> weights;
        std::vector<std::uint8_t> indices;
        // The pixel that must be red: where the square lies after its weighted move, or where it
        // stays in the last case.
        std::int32_t x, y;
        // A pixel the square covers when it does not move.
        std::int32_t vacatedX, vacatedY;
    };
    // Only the first case switches blending on itself: the palette and the list move vertices
    // without that state, while a single unit matrix, as in the last case, does not. In the third
    // case the weight 0.75 goes to matrix 0 and the remaining 0.25 to matrix 1, a move of 0.125.
    // The left edge then lies at −0.075, which frees column 27 at x = −0.14.
    const Case cases[] = {
        {"one index takes the whole weight", {blending(true), right}, {}, {1}, 48, 32, 26, 32},
        {"weights share between indexed matrices", {palette}, {0.5f, 0.5f}, {0, 1}, 40, 32, 26, 32},
        {"the last index takes what the weights leave", {palette}, {0.75f}, {0, 1}, 36, 32, 27, 32},
        {"weights without indices take matrices in order", {list}, {1.0f}, {}, 32, 16, 32, 37},
        {"without blending the vertices stay", {right}, {}, {1}, 26, 32, 0, 0},
    };
    for (const Case& test : cases)
    {
        ASSERT_TRUE(restart());
        // The list applies its attributes in the order they were appended, so the state has to go
        // in before the square.
        zeSmartPointer<zeDisplayListAttr> frame = zeDisplayListAttr::_instantiateRef();
        for (const zeSmartPointer<zeAttr>& attribute : test.state)
            frame->append(attribute);
        frame->append(makeSkinnedSquare(0, test.weights, test.indices));
        frame->apply(context);
        EXPECT_EQ(pixel(test.x, test.y), kRed) << test.what;
        EXPECT_EQ(pixel(test.vacatedX, test.vacatedY), kBlack) << test.what;
    }
}

TEST_F(zeGLGeometryTest, SkinnedVerticesAreLitAsTheFixedStageLightsThem)
{
    zeSmartPointer<zeLightAttr> light = zeLightAttr::_instantiateRef();
    // A unit vector off the viewing axis: the square's normal (0, 0, 1) meets it with a cosine of
    // 0.8, so a wrongly transformed normal would change the shade.
    light->setDirection({0.6f, 0, -0.8f});
    light->setAmbient({0.2f, 0.2f, 0.2f, 1});
    zeSmartPointer<zeLightStateAttr> lightOn = zeLightStateAttr::_instantiateRef();
    lightOn->setLight(light);
    zeSmartPointer<zeLightingStateAttr> lighting = zeLightingStateAttr::_instantiateRef();
    lighting->setEnable(true);
    zeSmartPointer<zeMaterialAttr> material = zeMaterialAttr::_instantiateRef();
    material->setSpecular({0.5f, 0.5f, 0.5f, 1});
    material->setShininess(8);
    // The same square at the same place (the viewer is local): once blended, once fixed.
    draw({light, lightOn, lighting, material, blending(true), makeSkinnedSquare(-0.5f, {1.0f}, {})});
    const std::uint32_t skinned = pixel(16, 32);
    // Light, material and lighting are still set from the first draw; only blending differs, so a
    // difference in colour comes from the skinning path.
    draw({clear, blending(false), makeSkinnedSquare(-0.5f, {1.0f}, {})});
    const std::uint32_t fixed = pixel(16, 32);
    // Lit red with a highlight: more than the diffuse light gives.
    EXPECT_GT(fixed & 0xFF, 0x20u) << std::hex << fixed;
    EXPECT_TRUE(isNear(skinned, fixed, 3)) << std::hex << skinned << " " << fixed;
}

} // namespace
