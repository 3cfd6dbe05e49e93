#pragma once

#include <zesg/platform/attrs/zeAttrTypes.h>
#include <zesg/platform/attrs/zeEnableAttr.h>

namespace Qel::Attrs {

/// The depth test: on or off (on by default) and the comparison a fragment's depth must pass
/// against the stored one (less by default).
class zeDepthStateAttr : public zeEnableAttr
{
    ZE_OBJECT(zeDepthStateAttr, zeEnableAttr)

public:
    ZE_ATTR_COMPARE getFunction() const { return _function; }
    void setFunction(ZE_ATTR_COMPARE function) { _function = function; }

    static void arkRegisterUser();

#define zeDepthStateAttr_FIELDS(FIELD) FIELD(ZE_ATTR_COMPARE, function, .def(ZE_ATTR_COMPARE_LESS))
    ZE_FIELDS(zeDepthStateAttr)
};

} // namespace Qel::Attrs
