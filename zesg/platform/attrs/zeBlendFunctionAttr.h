#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/attrs/zeAttrTypes.h>

namespace Qel::Attrs {

/// The blend factors: result = source × source factor + target × destination factor. The
/// default blends by the source's alpha (source alpha, one minus source alpha).
class zeBlendFunctionAttr : public zeAttr
{
    ZE_OBJECT(zeBlendFunctionAttr, zeAttr)

public:
    ZE_ATTR_BLEND_FACTOR getSourceFactor() const { return _sourceFactor; }
    void setSourceFactor(ZE_ATTR_BLEND_FACTOR factor) { _sourceFactor = factor; }
    ZE_ATTR_BLEND_FACTOR getDestinationFactor() const { return _destinationFactor; }
    void setDestinationFactor(ZE_ATTR_BLEND_FACTOR factor) { _destinationFactor = factor; }

#define zeBlendFunctionAttr_FIELDS(FIELD)                                                               \
    FIELD(ZE_ATTR_BLEND_FACTOR, sourceFactor, .def(ZE_ATTR_BLEND_SOURCE_ALPHA))                         \
    FIELD(ZE_ATTR_BLEND_FACTOR, destinationFactor, .def(ZE_ATTR_BLEND_ONE_MINUS_SOURCE_ALPHA))
    ZE_FIELDS(zeBlendFunctionAttr)
};

} // namespace Qel::Attrs
