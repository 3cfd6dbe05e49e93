#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/gfx/zeGfxTypes.h>

namespace Qel::Attrs {

/// Where the texture stage of the attribute's unit takes its coordinates from: a coordinate set
/// of the vertices (set 0 by default) or coordinates generated from eye-space data. One unit
/// per texture stage of the device.
class zeTextureCoordSourceAttr : public zeAttr
{
    ZE_OBJECT(zeTextureCoordSourceAttr, zeAttr)

public:
    Gfx::ZE_GFX_TEXTURE_COORD_SOURCE getSource() const { return _source; }
    void setSource(Gfx::ZE_GFX_TEXTURE_COORD_SOURCE source) { _source = source; }
    std::int32_t getCoordSet() const { return _coordSet; }
    void setCoordSet(std::int32_t set) { _coordSet = set; }

    std::int32_t getUnitCount(const Gfx::zeCapabilityManager* capabilities) const override;

#define zeTextureCoordSourceAttr_FIELDS(FIELD)                                                          \
    FIELD(Gfx::ZE_GFX_TEXTURE_COORD_SOURCE, source, .def(Gfx::ZE_GFX_TEXTURE_COORD_SOURCE_VERTEX))      \
    FIELD(std::int32_t, coordSet)
    ZE_FIELDS(zeTextureCoordSourceAttr)
};

} // namespace Qel::Attrs
