#pragma once

#include <zesg/platform/attrs/zeClearAttr.h>
#include <zesg/platform/attrs/zeDisplayListAttr.h>
#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/gl/zeGLVisualContext.h>
#include <zesg/platform/gfx/zeImage.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace Qel::Test {

constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

/// One vertex of test geometry: a position in clip space (the tests draw with identity
/// matrices unless they say otherwise) and a colour 0xAARRGGBB.
struct zeTestVertex
{
    float x, y, z;
    std::uint32_t argb;
};

/// Triangles from every three vertices, with positions and colours.
inline zeSmartPointer<Attrs::zeGeometryAttr> makeTriangles(std::initializer_list<zeTestVertex> vertices)
{
    zeSmartPointer<Attrs::zeGeometryAttr> geometry = Attrs::zeGeometryAttr::_instantiateRef();
    const auto count = static_cast<std::int32_t>(vertices.size());
    geometry->configureVertexArray(Gfx::zeVertexFormat::kPositions | Gfx::zeVertexFormat::kColors, count, 0);
    std::int32_t i = 0;
    for (const zeTestVertex& vertex : vertices)
    {
        geometry->setPosition(i, {vertex.x, vertex.y, vertex.z});
        geometry->setColor(i++, vertex.argb);
    }
    geometry->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, static_cast<std::uint32_t>(count / 3), 0);
    return geometry;
}

/// A square of one colour from (x0, y0) to (x1, y1) at depth z, counter-clockwise.
inline zeSmartPointer<Attrs::zeGeometryAttr> makeSquare(float x0, float y0, float x1, float y1, float z,
                                                        std::uint32_t argb)
{
    return makeTriangles({{x0, y0, z, argb}, {x1, y0, z, argb}, {x1, y1, z, argb},
                          {x0, y0, z, argb}, {x1, y1, z, argb}, {x0, y1, z, argb}});
}

/// The whole surface, texture coordinate (0, 0) at the top left and (1, 1) at the bottom right,
/// in `argb`.
inline zeSmartPointer<Attrs::zeGeometryAttr> makeTexturedScreen(std::uint32_t argb = kWhite)
{
    zeSmartPointer<Attrs::zeGeometryAttr> geometry = Attrs::zeGeometryAttr::_instantiateRef();
    geometry->configureVertexArray(Gfx::zeVertexFormat(Gfx::zeVertexFormat::kPositions | Gfx::zeVertexFormat::kNormals |
                                                       Gfx::zeVertexFormat::kColors)
                                       .withTextureCoordSetCount(1),
                                   4, 0);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (std::int32_t i = 0; i < 4; ++i)
    {
        geometry->setPosition(i, {corners[i][0], corners[i][1], 0});
        geometry->setNormal(i, {0, 0, 1});
        geometry->setColor(i, argb);
        geometry->setTextureCoord(i, 0, {(corners[i][0] + 1) / 2, (1 - corners[i][1]) / 2});
    }
    geometry->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS, 1, 0);
    geometry->setPrimitiveLength(0, 4);
    return geometry;
}

/// A display list of `attributes`, in order.
inline zeSmartPointer<Attrs::zeDisplayListAttr> makeList(std::initializer_list<Attrs::zeAttr*> attributes)
{
    zeSmartPointer<Attrs::zeDisplayListAttr> list = Attrs::zeDisplayListAttr::_instantiateRef();
    for (Attrs::zeAttr* attribute : attributes)
        list->append(attribute);
    return list;
}

/// True when every channel of two 0xAARRGGBB colours differs by at most `tolerance`.
inline bool isNear(std::uint32_t actual, std::uint32_t expected, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(static_cast<int>((actual >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) >
            tolerance)
            return false;
    return true;
}

/// A test drawing into a 64 × 64 OpenGL context, skipped where no OpenGL device can be made.
/// Each test starts with a clear to opaque black waiting for its first drawing.
class zeGLTest : public ::testing::Test
{
protected:
    static constexpr std::int32_t kSize = 64;

    void SetUp() override
    {
        if (!restart())
            GTEST_SKIP() << "no OpenGL device on this machine: " << context->getError();
    }

    /// Starts again with a new context in its initial state; false when it cannot be opened.
    bool restart()
    {
        context = Gfx::zeGLVisualContext::_instantiateRef();
        if (!context->open(kSize, kSize))
            return false;
        clear = Attrs::zeClearAttr::_instantiateRef();
        clear->setVisualContext(context);
        clear->apply(context);
        return true;
    }

    /// Applies `attributes` as one display list.
    void draw(std::initializer_list<Attrs::zeAttr*> attributes) { makeList(attributes)->apply(context); }

    /// The colour (0xAARRGGBB) at (x, y) from the top left of the picture.
    std::uint32_t pixel(std::int32_t x, std::int32_t y)
    {
        zeSmartPointer<Gfx::zeImage> image = context->readImage();
        return image ? image->getPixel(x, y) : 0;
    }

    zeSmartPointer<Gfx::zeGLVisualContext> context;
    zeSmartPointer<Attrs::zeClearAttr> clear;
};

} // namespace Qel::Test
