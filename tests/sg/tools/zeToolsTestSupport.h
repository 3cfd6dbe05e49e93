#pragma once

// Small meshes for the geometry-tool tests, and their triangles read back in a form that
// compares equal whatever the vertex order, index width or strip layout.

#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/gfx/zeIndexArray.h>
#include <zesg/platform/gfx/zeVertexArray.h>
#include <zesg/sg/nodes/zeGeometry.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace Qel::Test {

inline constexpr std::uint32_t kPositionsAndTexture = Gfx::zeVertexFormat::kPositions | (1u << 16);
inline constexpr std::uint32_t kPositionsNormalsTexture =
    Gfx::zeVertexFormat::kPositions | Gfx::zeVertexFormat::kNormals | (1u << 16);

/// A triangle by its corners, starting at the smallest so that rotations compare equal.
using zeTriangle = std::array<Math::zeVec3f, 3>;
using zeIndexTriangle = std::array<std::uint32_t, 3>;

/// A vertex array of `count` zero vertices of `format`.
zeSmartPointer<Gfx::zeVertexArray> makeVertices(Gfx::zeVertexFormat format, std::int32_t count);
/// The indices of `indices`, in order.
std::vector<std::uint32_t> indicesOf(const Gfx::zeIndexArray* indices);
/// An indexed triangle list over `vertices` (16-bit indices where they fit).
zeSmartPointer<Attrs::zeGeometryAttr> makeIndexed(Gfx::zeVertexArray* vertices, const std::vector<std::uint32_t>& indices);
/// The unit cube as an indexed triangle list, outward facing: 24 vertices (positions, normals and
/// one texture set running along +u on each face) and 12 triangles.
zeSmartPointer<Attrs::zeGeometryAttr> makeIndexedBox();
/// A UV sphere of `rings` x `segments` quads as an indexed triangle list (positions, normals and
/// one texture set, u around the axis y).
zeSmartPointer<Attrs::zeGeometryAttr> makeSphere(std::int32_t rings, std::int32_t segments);
/// A non-indexed strip attribute of strips of `lengths` vertices over distinct positions.
zeSmartPointer<Attrs::zeGeometryAttr> makeStrips(std::initializer_list<std::uint32_t> lengths);
/// A geometry node holding `attributes`, in order.
zeSmartPointer<Sg::zeGeometry> geometryOf(std::initializer_list<Attrs::zeAttr*> attributes);

/// The triangles a list or strip attribute draws (strips with their alternate facing), by
/// positions; triangles with a repeated position are left out.
std::vector<zeTriangle> trianglePositions(const Attrs::zeGeometryAttr* attribute);
/// The same by vertex index, sorted, so two attributes over one vertex array compare as sets.
std::vector<zeIndexTriangle> sortedTriangleIndices(const Attrs::zeGeometryAttr* attribute);

} // namespace Qel::Test
