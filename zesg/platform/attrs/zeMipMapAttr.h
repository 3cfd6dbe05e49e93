#pragma once

#include <zesg/platform/attrs/zeAttr.h>

namespace Qel::Attrs {

/// How the texture stage of the attribute's unit uses the mip levels of its texture: not at
/// all (the default), the nearest level, or a blend of the two nearest; and a bias added to the
/// level the device picks. One unit per texture stage of the device.
class zeMipMapAttr : public zeAttr
{
    ZE_OBJECT(zeMipMapAttr, zeAttr)

public:
    ZE_ENUM(MIPMAP_FILTER, kMipMapNone = 0, kMipMapNearest = 1, kMipMapLinear = 2)

    MIPMAP_FILTER getFilter() const { return _filter; }
    void setFilter(MIPMAP_FILTER filter) { _filter = filter; }
    float getLevelBias() const { return _levelBias; }
    void setLevelBias(float bias) { _levelBias = bias; }

    std::int32_t getUnitCount(const Gfx::zeCapabilityManager* capabilities) const override;

#define zeMipMapAttr_FIELDS(FIELD)                                                                      \
    FIELD(MIPMAP_FILTER, filter, .def(kMipMapNone))                                                     \
    FIELD(float, levelBias)
    ZE_FIELDS(zeMipMapAttr)
};

} // namespace Qel::Attrs
