#pragma once

#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/core/zeSmartPointer.h>
#include <zesg/platform/math/zeVec3f.h>

namespace Qel::Attrs {

/// A box of `size` centred on the origin: 24 vertices (4 per face, with the face's normal and
/// texture coordinates from 0 to 1 across it) and 12 counter-clockwise triangles as 36 16-bit
/// indices.
zeSmartPointer<zeGeometryAttr> zeMakeBoxGeometry(const Math::zeVec3f& size);

} // namespace Qel::Attrs
