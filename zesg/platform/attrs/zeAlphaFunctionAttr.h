#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/attrs/zeAttrTypes.h>

namespace Qel::Attrs {

/// The alpha test's comparison: a fragment is kept when its alpha compares to the reference
/// (in 0..1) as the function says (greater than 0 by default).
class zeAlphaFunctionAttr : public zeAttr
{
    ZE_OBJECT(zeAlphaFunctionAttr, zeAttr)

public:
    ZE_ATTR_COMPARE getFunction() const { return _function; }
    void setFunction(ZE_ATTR_COMPARE function) { _function = function; }
    float getReference() const { return _reference; }
    void setReference(float reference) { _reference = reference; }

#define zeAlphaFunctionAttr_FIELDS(FIELD)                                                               \
    FIELD(ZE_ATTR_COMPARE, function, .def(ZE_ATTR_COMPARE_GREATER))                                     \
    FIELD(float, reference)
    ZE_FIELDS(zeAlphaFunctionAttr)
};

} // namespace Qel::Attrs
