#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/math/zeVec4fMetaField.h>

namespace Qel::Attrs {

/// The current colour (r, g, b, a in x, y, z, w): what unlit vertices without colours are drawn
/// with. Opaque white by default.
class zeColorAttr : public zeAttr
{
    ZE_OBJECT(zeColorAttr, zeAttr)

public:
    const Math::zeVec4f& getColor() const { return _color; }
    void setColor(const Math::zeVec4f& color) { _color = color; }

#define zeColorAttr_FIELDS(FIELD) FIELD(Math::zeVec4f, color, .def(Math::zeVec4f(1, 1, 1, 1)))
    ZE_FIELDS(zeColorAttr)
};

} // namespace Qel::Attrs
