/*
 * Builds boxes, spheres and strips as geometry attributes and reads attributes back as lists of
 * triangles that tests can compare. The box and the sphere fill vertices and an index list and
 * leave the rest to makeIndexed. Both readers walk lists and strips through one helper, drop
 * triangles with a repeated corner and turn each so that its smallest corner comes first. Equal
 * triangles then match whichever corner they began with, while a flipped one still differs.
 */
#include "tests/sg/tools/zeToolsTestSupport.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

namespace Qel::Test {

namespace {

using Math::zeVec2f;
using Math::zeVec3f;

bool less(const zeVec3f& a, const zeVec3f& b)
{
    // Orders by x, then y, then z, which is enough to single out one corner of a triangle whose
    // corners all differ.
    return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
}

template <class Triangle, class Less>
Triangle rotated(Triangle t, Less lessThan)
{
    // Turns the corners in a circle and never swaps two, since a swap would flip the facing: (7,
    // 5, 3) becomes (5, 3, 7) and then (3, 7, 5). Two turns at most are needed.
    while (lessThan(t[1], t[0]) || lessThan(t[2], t[0]))
        t = {t[1], t[2], t[0]};
    return t;
}

/// Calls `visit(a, b, c)` for each triangle, by vertex, with the facing of the first.
template <class Visit>
void forEachTriangle(const Attrs::zeGeometryAttr* attribute, Visit visit)
{
    const auto vertex = [attribute](std::uint64_t element) {
        // Lists and strips are walked by element, while visitors get the vertex an element refers
        // to; with an index array the two numbers differ.
        return static_cast<std::uint32_t>(attribute->getVertexOfElement(element));
    };
    if (attribute->getPrimitiveType() == Gfx::ZE_GFX_DRAW_TRIANGLES)
        for (std::uint64_t t = 0; t < attribute->getPrimitiveCount(); ++t)
            visit(vertex(3 * t), vertex(3 * t + 1), vertex(3 * t + 2));
    // Primitive types other than triangle lists and strips visit nothing and so read as having no
    // triangles.
    if (attribute->getPrimitiveType() != Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS)
        return;
    // Strips lie one after another, so each begins where the lengths before it add up to.
    std::uint64_t start = 0;
    for (std::uint32_t s = 0; s < attribute->getPrimitiveCount(); ++s)
    {
        const std::uint32_t length = attribute->getPrimitiveLength(static_cast<std::int32_t>(s));
        // Written as k + 2 < length because length - 2 would wrap around for a strip shorter than
        // two. A strip of 4 gives two triangles, one of 2 gives none.
        for (std::uint64_t k = 0; k + 2 < length; ++k)
        {
            const std::uint64_t e = start + k;
            // The facing alternates along a strip, so the first two corners of each odd triangle
            // are exchanged: elements 0 to 3 give (0, 1, 2) and (2, 1, 3).
            if (k % 2 == 0)
                visit(vertex(e), vertex(e + 1), vertex(e + 2));
            else
                visit(vertex(e + 1), vertex(e), vertex(e + 2));
        }
        start += length;
    }
}

} // namespace

zeSmartPointer<Gfx::zeVertexArray> makeVertices(Gfx::zeVertexFormat format, std::int32_t count)
{
    zeSmartPointer<Gfx::zeVertexArray> vertices = Gfx::zeVertexArray::_instantiateRef();
    vertices->configure(format, count, 0);
    return vertices;
}

std::vector<std::uint32_t> indicesOf(const Gfx::zeIndexArray* indices)
{
    std::vector<std::uint32_t> values;
    // A null array gives an empty list, so attributes without indices can be passed directly.
    for (std::int32_t i = 0; indices != nullptr && i < indices->getIndexCount(); ++i)
        values.push_back(indices->getIndex(i));
    return values;
}

zeSmartPointer<Attrs::zeGeometryAttr> makeIndexed(Gfx::zeVertexArray* vertices, const std::vector<std::uint32_t>& indices)
{
    zeSmartPointer<Attrs::zeGeometryAttr> attribute = Attrs::zeGeometryAttr::_instantiateRef();
    attribute->setVertexArray(vertices);
    // Values above 65535 do not fit into 16 bits. A list of 65535 or more indices is made wide as
    // well, whatever its values are.
    const bool wide = indices.size() >= 65535 || std::any_of(indices.begin(), indices.end(), [](std::uint32_t i) { return i > 65535; });
    // The array has to get its size and width here before the loop can write into it.
    attribute->configureIndexArray(static_cast<std::int32_t>(indices.size()), 0, wide ? Gfx::ZE_GFX_INDEX_32 : Gfx::ZE_GFX_INDEX_16);
    for (std::size_t i = 0; i < indices.size(); ++i)
        attribute->getIndexArray()->setIndex(static_cast<std::int32_t>(i), indices[i]);
    // Indices left over after the last full triangle are not drawn: 7 indices make 2 triangles.
    attribute->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, static_cast<std::uint32_t>(indices.size() / 3), 0);
    return attribute;
}

zeSmartPointer<Attrs::zeGeometryAttr> makeIndexedBox()
{
    const zeVec3f axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Four vertices for each of six faces: a corner of the box is not shared, because its normal
    // differs from face to face.
    zeSmartPointer<Gfx::zeVertexArray> vertices = makeVertices(kPositionsNormalsTexture, 24);
    std::vector<std::uint32_t> indices;
    for (std::int32_t face = 0; face < 6; ++face)
    {
        // Faces come in pairs along an axis: 0 and 1 are +x and -x, 2 and 3 are +y and -y, 4 and 5
        // are +z and -z.
        const zeVec3f n = axes[face / 2] * (face % 2 == 0 ? 1.0f : -1.0f);
        const zeVec3f t = axes[(face / 2 + 1) % 3];
        // With b = n x t, the product t x b is n again, so the corners run counter-clockwise seen
        // from outside on the negative faces too.
        const zeVec3f b = n.cross(t);
        const zeVec2f corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const auto first = static_cast<std::uint32_t>(4 * face);
        for (std::int32_t c = 0; c < 4; ++c)
        {
            const std::int32_t v = 4 * face + c;
            // Maps corner values 0 and 1 to -1 and 1 and halves the sum, giving a cube of side 1
            // around the origin. Corner 0 of face 0 is (0.5, -0.5, -0.5).
            vertices->setPosition(v, (n + t * (2 * corners[c].x - 1) + b * (2 * corners[c].y - 1)) * 0.5f);
            vertices->setNormal(v, n);
            vertices->setTextureCoord(v, 0, corners[c]);
        }
        // Both triangles share the diagonal from corner 0 to corner 2; face 1 adds 4, 5, 6 and 4,
        // 6, 7.
        indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    return makeIndexed(vertices, indices);
}

zeSmartPointer<Attrs::zeGeometryAttr> makeSphere(std::int32_t rings, std::int32_t segments)
{
    // One column more than there are segments: the seam is stored twice because its texture
    // coordinate is 0 on one side and 1 on the other. The two positions agree only up to rounding.
    const std::int32_t columns = segments + 1;
    zeSmartPointer<Gfx::zeVertexArray> vertices = makeVertices(kPositionsNormalsTexture, (rings + 1) * columns);
    for (std::int32_t r = 0; r <= rings; ++r)
        for (std::int32_t s = 0; s <= segments; ++s)
        {
            const float theta = std::numbers::pi_v<float> * static_cast<float>(r) / static_cast<float>(rings);
            const float phi = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / static_cast<float>(segments);
            // The poles exactly: their quads then have one triangle of no area, which is left out.
            const float ring = r == 0 || r == rings ? 0.0f : std::sin(theta);
            const zeVec3f p(ring * std::cos(phi), r == rings ? -1.0f : std::cos(theta), -ring * std::sin(phi));
            const std::int32_t v = r * columns + s;
            vertices->setPosition(v, p);
            // The sphere has radius 1 around the origin, so a position is its own normal.
            vertices->setNormal(v, p);
            vertices->setTextureCoord(v, 0, zeVec2f(static_cast<float>(s) / static_cast<float>(segments),
                                                    static_cast<float>(r) / static_cast<float>(rings)));
        }
    std::vector<std::uint32_t> indices;
    const auto add = [&](std::int32_t a, std::int32_t b, std::int32_t c) {
        const zeVec3f pa = vertices->getPosition(a);
        const zeVec3f cross = (vertices->getPosition(b) - pa).cross(vertices->getPosition(c) - pa);
        // The length is twice the triangle's area, and it is zero at the poles, where two corners
        // coincide. With 2 rings and 4 segments 8 of the 16 triangles remain.
        if (cross.length() < 1e-9f)
            return;
        // On a sphere around the origin `pa` points outwards, so a negative product means the
        // triangle faces inwards and two corners are swapped.
        if (cross.dot(pa) < 0)
            std::swap(b, c);
        indices.insert(indices.end(), {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b),
                                       static_cast<std::uint32_t>(c)});
    };
    for (std::int32_t r = 0; r < rings; ++r)
        for (std::int32_t s = 0; s < segments; ++s)
        {
            // The top left corner of a quad; v + 1 is its neighbour on the same ring and v +
            // columns lies one ring below.
            const std::int32_t v = r * columns + s;
            add(v, v + columns, v + 1);
            add(v + 1, v + columns, v + columns + 1);
        }
    return makeIndexed(vertices, indices);
}

zeSmartPointer<Attrs::zeGeometryAttr> makeStrips(std::initializer_list<std::uint32_t> lengths)
{
    std::int32_t total = 0;
    for (std::uint32_t length : lengths)
        total += static_cast<std::int32_t>(length);
    zeSmartPointer<Attrs::zeGeometryAttr> strips = Attrs::zeGeometryAttr::_instantiateRef();
    strips->configureVertexArray(kPositionsAndTexture, total, 0);
    // Zigzags between two rows, and z equals the vertex number, so each position is unique and can
    // be traced back: vertex 5 is at (2, 1, 5).
    for (std::int32_t v = 0; v < total; ++v)
        strips->setPosition(v, zeVec3f(static_cast<float>(v / 2), static_cast<float>(v % 2), static_cast<float>(v)));
    strips->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS, static_cast<std::uint32_t>(lengths.size()), 0);
    std::int32_t strip = 0;
    // Strips take the vertices in order: lengths 4 and 3 make 7 vertices, 0 to 3 for the first
    // strip and 4 to 6 for the second.
    for (std::uint32_t length : lengths)
        strips->setPrimitiveLength(strip++, length);
    return strips;
}

zeSmartPointer<Sg::zeGeometry> geometryOf(std::initializer_list<Attrs::zeAttr*> attributes)
{
    zeSmartPointer<Sg::zeGeometry> geometry = Sg::zeGeometry::_instantiateRef();
    for (Attrs::zeAttr* attribute : attributes)
        geometry->addGeometryAttr(attribute);
    return geometry;
}

std::vector<zeTriangle> trianglePositions(const Attrs::zeGeometryAttr* attribute)
{
    std::vector<zeTriangle> triangles;
    const Gfx::zeVertexArray* vertices = attribute->getVertexArray();
    forEachTriangle(attribute, [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const zeTriangle t{vertices->getPosition(static_cast<std::int32_t>(a)),
                           vertices->getPosition(static_cast<std::int32_t>(b)),
                           vertices->getPosition(static_cast<std::int32_t>(c))};
        // Compares positions, so two separate vertices in the same place also make a triangle that
        // is left out. The rest stay in drawing order.
        if (!(t[0] == t[1] || t[1] == t[2] || t[0] == t[2]))
            triangles.push_back(rotated(t, less));
    });
    return triangles;
}

std::vector<zeIndexTriangle> sortedTriangleIndices(const Attrs::zeGeometryAttr* attribute)
{
    std::vector<zeIndexTriangle> triangles;
    forEachTriangle(attribute, [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        // Compares vertex numbers only, so a triangle between separate vertices in the same place
        // is kept here.
        if (a != b && b != c && a != c)
            triangles.push_back(rotated(zeIndexTriangle{a, b, c}, std::less<>()));
    });
    // Sorting makes the result independent of drawing order, so a reordered index list compares
    // equal to the original.
    std::sort(triangles.begin(), triangles.end());
    return triangles;
}

} // namespace Qel::Test
