#pragma once

#include <zesg/platform/attrs/zeGeometryAttr2.h>
#include <zesg/platform/attrs/zeMorphData.h>

namespace Qel::Attrs {

/// Streamed geometry deformed by morph targets: each zeMorphData displaces one stream of the
/// vertex array by its active weighted targets. The device draws the blended vertices; blend()
/// computes them.
class zeMorphedGeometryAttr : public zeGeometryAttr2
{
    ZE_OBJECT(zeMorphedGeometryAttr, zeGeometryAttr2)

public:
    zeMorphDataList* getMorphList() const { return _morphList.get(); }

    /// Writes into `result` (which must not be the attribute's own array) the attribute's
    /// streams with every morph data applied, creating the streams `result` lacks; `result`
    /// first gets the attribute's vertex count. False without a vertex array, with `result` null
    /// or the own array, when a morphed stream is missing, or when out of memory.
    bool blend(Gfx::zeVertexArray2* result) const;

#define zeMorphedGeometryAttr_FIELDS(FIELD) FIELD(zeSmartPointer<zeMorphDataList>, morphList, .construct())
    ZE_FIELDS(zeMorphedGeometryAttr)

private:
    bool blendOne(const zeMorphData& morph, Gfx::zeVertexArray2& result) const;
};

} // namespace Qel::Attrs
