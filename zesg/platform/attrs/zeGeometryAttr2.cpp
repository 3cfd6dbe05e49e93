/*
 * Forwards vertex work to an optional zeVertexArray2 of separate streams. Only
 * configureVertexArray creates the array; without one the count is 0 and stream lookups give null.
 */
#include <zesg/platform/attrs/zeGeometryAttr2.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeGeometryAttr2, Gfx::zeVertexArray2)
ZE_DEFINE_FIELDS(zeGeometryAttr2)

bool zeGeometryAttr2::configureVertexArray(std::int32_t vertexCount, std::uint32_t usageFlags)
{
    // An existing array is reconfigured in place, so other attributes sharing it see the change.
    if (!_vertexArray)
        _vertexArray.adopt(Gfx::zeVertexArray2::_instantiateFromPool(getMemoryPool()));
    return _vertexArray->configure(vertexCount, usageFlags);
}

std::int32_t zeGeometryAttr2::getVertexCount() const
{
    return _vertexArray ? _vertexArray->getVertexCount() : 0;
}

Gfx::zeVertexData* zeGeometryAttr2::findVertexData(Gfx::ZE_GFX_COMPONENT component, std::int32_t index) const
{
    return _vertexArray ? _vertexArray->findVertexData(component, index) : nullptr;
}

// A missing vertex array passes validation.
bool zeGeometryAttr2::validateVertices()
{
    return !_vertexArray || _vertexArray->validate();
}

} // namespace Qel::Attrs
