/*
 * Forwards vertex access to an optional shared zeVertexArray and adds whole-geometry work on top:
 * bulk tangents, transformation and bounds. configureVertexArray creates the array on demand; the
 * other methods accept its absence, the setters by returning false and the getters by returning
 * empty values. Writes reach every attribute sharing the array, and the bulk operations call
 * finish once after their last write.
 */
#include <zesg/platform/attrs/zeGeometryAttr.h>

#include <algorithm>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeGeometryAttr, Gfx::zeVertexArray)
ZE_DEFINE_FIELDS(zeGeometryAttr)
ZE_DEFINE_OBJECT(zeGeometryAttrList, zeGeometryAttr)

namespace {

Math::zeVec3f normalized(Math::zeVec3f v)
{
    v.normalize();
    return v;
}

} // namespace

bool zeGeometryAttr::configureVertexArray(Gfx::zeVertexFormat format, std::int32_t vertexCount,
                                          std::uint32_t usageFlags)
{
    if (!_vertexArray)
        _vertexArray.adopt(Gfx::zeVertexArray::_instantiateFromPool(getMemoryPool()));
    return _vertexArray->configure(format, vertexCount, usageFlags);
}

// The empty format returned without an array has no components, so setTangents, setBinormals and
// getBound can test the format alone before they touch the array.
Gfx::zeVertexFormat zeGeometryAttr::getVertexFormat() const
{
    return _vertexArray ? _vertexArray->getFormat() : Gfx::zeVertexFormat();
}

std::int32_t zeGeometryAttr::getVertexCount() const
{
    return _vertexArray ? _vertexArray->getVertexCount() : 0;
}

bool zeGeometryAttr::setPosition(std::int32_t vertex, const Math::zeVec3f& position)
{
    return _vertexArray && _vertexArray->setPosition(vertex, position);
}

bool zeGeometryAttr::setNormal(std::int32_t vertex, const Math::zeVec3f& normal)
{
    return _vertexArray && _vertexArray->setNormal(vertex, normal);
}

bool zeGeometryAttr::setColor(std::int32_t vertex, std::uint32_t argb)
{
    return _vertexArray && _vertexArray->setColor(vertex, argb);
}

bool zeGeometryAttr::setColor(std::int32_t vertex, const Math::zeVec4f& color)
{
    return _vertexArray && _vertexArray->setColor(vertex, color);
}

bool zeGeometryAttr::setTextureCoord(std::int32_t vertex, std::int32_t set, const Math::zeVec2f& coord)
{
    return _vertexArray && _vertexArray->setTextureCoord(vertex, set, coord);
}

// The member pointer `set` picks the component, so tangents and binormals share this loop.
bool zeGeometryAttr::writeVectors(const Math::zeVec3fList* vectors, VectorSetter set)
{
    if (!_vertexArray || vectors == nullptr)
        return false;
    // The shorter side decides: 3 vectors for 8 vertices write vertices 0 to 2 and leave the
    // others as they were, and surplus vectors are ignored.
    const std::int32_t count = std::min(vectors->getCount(), getVertexCount());
    for (std::int32_t vertex = 0; vertex < count; ++vertex)
        if (!(_vertexArray.get()->*set)(vertex, vectors->get(vertex)))
            return false;
    _vertexArray->finish();
    return true;
}

bool zeGeometryAttr::setTangents(const Math::zeVec3fList* vectors)
{
    return getVertexFormat().hasTangents() && writeVectors(vectors, &Gfx::zeVertexArray::setTangent);
}

bool zeGeometryAttr::setBinormals(const Math::zeVec3fList* vectors)
{
    return getVertexFormat().hasBinormals() && writeVectors(vectors, &Gfx::zeVertexArray::setBinormal);
}

bool zeGeometryAttr::transform(const Math::zeMatrix44f& m)
{
    if (!_vertexArray)
        return false;
    // A singular matrix has no inverse: its normals then follow the matrix itself.
    Math::zeMatrix44f normalMatrix = m;
    // The inverse transpose keeps normals perpendicular under uneven scaling. With x scaled by 2,
    // tangent (1, -1, 0) becomes (2, -1, 0) and normal (1, 1, 0) becomes (0.5, 1, 0), whose dot
    // product is still 0; using `m` for the normal would give (2, 1, 0) and a dot product of 3.
    if (normalMatrix.invert())
        normalMatrix.transpose();
    Gfx::zeVertexArray& vertices = *_vertexArray;
    for (std::int32_t vertex = 0; vertex < vertices.getVertexCount(); ++vertex)
    {
        // Setter results are ignored on purpose of the loop: a format without some component still
        // gets its other components transformed.
        vertices.setPosition(vertex, vertices.getPosition(vertex).transformPoint(m));
        vertices.setNormal(vertex, normalized(vertices.getNormal(vertex).transformVector(normalMatrix)));
        vertices.setTangent(vertex, normalized(vertices.getTangent(vertex).transformVector(m)));
        vertices.setBinormal(vertex, normalized(vertices.getBinormal(vertex).transformVector(m)));
    }
    vertices.finish();
    return true;
}

bool zeGeometryAttr::getBound(Math::zeVec3f& min, Math::zeVec3f& max) const
{
    if (!getVertexFormat().hasPositions())
        return false;
    bool found = false;
    // Walking elements instead of the vertex array leaves out vertices that no primitive uses.
    const std::uint64_t elements = getElementCount();
    for (std::uint64_t element = 0; element < elements; ++element)
    {
        const std::int64_t vertex = getVertexOfElement(element);
        if (vertex < 0)
            break;
        const Math::zeVec3f p = _vertexArray->getPosition(static_cast<std::int32_t>(vertex));
        // The first vertex seeds both corners, so the caller's initial values never enter the box.
        // Points (1, 5, 0) and (3, 2, 0) give min (1, 2, 0) and max (3, 5, 0).
        min = found ? Math::zeVec3f(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)) : p;
        max = found ? Math::zeVec3f(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)) : p;
        found = true;
    }
    return found;
}

// Geometry without a vertex array counts as valid here.
bool zeGeometryAttr::validateVertices()
{
    return !_vertexArray || _vertexArray->validate();
}

} // namespace Qel::Attrs
