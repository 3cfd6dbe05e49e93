#pragma once

#include <zesg/platform/attrs/zePrimitiveAttr.h>
#include <zesg/platform/gfx/zeVertexArray2.h>

namespace Qel::Attrs {

/// Drawable geometry whose vertices are separate streams (a zeVertexArray2, found by component
/// and value index), with the primitives of zePrimitiveAttr.
class zeGeometryAttr2 : public zePrimitiveAttr
{
    ZE_OBJECT(zeGeometryAttr2, zePrimitiveAttr)

public:
    Gfx::zeVertexArray2* getVertexArray() const { return _vertexArray.get(); }
    /// Takes a reference on `vertices`.
    void setVertexArray(Gfx::zeVertexArray2* vertices) { _vertexArray = vertices; }
    /// Configures the vertex array (making one in the attribute's pool if there is none), as
    /// zeVertexArray2::configure.
    bool configureVertexArray(std::int32_t vertexCount, std::uint32_t usageFlags);
    std::int32_t getVertexCount() const override;
    /// The stream of value `index` of `component`, or null.
    Gfx::zeVertexData* findVertexData(Gfx::ZE_GFX_COMPONENT component, std::int32_t index) const;

#define zeGeometryAttr2_FIELDS(FIELD) FIELD(zeSmartPointer<Gfx::zeVertexArray2>, vertexArray)
    ZE_FIELDS(zeGeometryAttr2)

protected:
    bool validateVertices() override;
};

} // namespace Qel::Attrs
