#pragma once

#include <zesg/platform/attrs/zePrimitiveAttr.h>
#include <zesg/platform/gfx/zeVertexArray.h>
#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/platform/math/zeVec3f.h>

namespace Qel::Attrs {

/// Drawable geometry with interleaved vertices (a zeVertexArray) and the primitives of
/// zePrimitiveAttr. Vertex and index arrays may be shared between attributes.
class zeGeometryAttr : public zePrimitiveAttr
{
    ZE_OBJECT(zeGeometryAttr, zePrimitiveAttr)

public:
    Gfx::zeVertexArray* getVertexArray() const { return _vertexArray.get(); }
    /// Takes a reference on `vertices`.
    void setVertexArray(Gfx::zeVertexArray* vertices) { _vertexArray = vertices; }
    /// Configures the vertex array (making one in the attribute's pool if there is none), as
    /// zeVertexArray::configure.
    bool configureVertexArray(Gfx::zeVertexFormat format, std::int32_t vertexCount, std::uint32_t usageFlags);
    /// The format of the vertex array (empty without one).
    Gfx::zeVertexFormat getVertexFormat() const;
    std::int32_t getVertexCount() const override;

    // Writing single components; false without a vertex array, outside it, or for a component
    // its format lacks.
    bool setPosition(std::int32_t vertex, const Math::zeVec3f& position);
    bool setNormal(std::int32_t vertex, const Math::zeVec3f& normal);
    bool setColor(std::int32_t vertex, std::uint32_t argb);
    bool setColor(std::int32_t vertex, const Math::zeVec4f& color);
    bool setTextureCoord(std::int32_t vertex, std::int32_t set, const Math::zeVec2f& coord);
    /// Writes one tangent (binormal) per vertex from `vectors`, for as many vertices as both
    /// hold; false without a vertex array with tangents (binormals) or without a list.
    bool setTangents(const Math::zeVec3fList* vectors);
    bool setBinormals(const Math::zeVec3fList* vectors);

    /// Transforms the vertices in place: positions as points by `m`, normals by its inverse
    /// transpose, tangents and binormals as directions by `m` (the three renormalised). The
    /// vertex array changes for every attribute sharing it. False without a vertex array.
    bool transform(const Math::zeMatrix44f& m);
    /// The box around the vertices the primitives draw; false (min and max untouched) when they
    /// draw none.
    bool getBound(Math::zeVec3f& min, Math::zeVec3f& max) const;

#define zeGeometryAttr_FIELDS(FIELD) FIELD(zeSmartPointer<Gfx::zeVertexArray>, vertexArray)
    ZE_FIELDS(zeGeometryAttr)

protected:
    bool validateVertices() override;

private:
    using VectorSetter = bool (Gfx::zeVertexArray::*)(std::int32_t, const Math::zeVec3f&);
    bool writeVectors(const Math::zeVec3fList* vectors, VectorSetter set);
};

/// A counted list of geometry attributes.
class zeGeometryAttrList : public Core::zeTObjectList<zeGeometryAttr, Core::zeObjectList>
{
    ZE_OBJECT(zeGeometryAttrList, Core::zeObjectList)
};

} // namespace Qel::Attrs
