#pragma once

#include <zesg/platform/attrs/zeEnableAttr.h>

namespace Qel::Attrs {

/// Vertex blending: vertices are skinned by the vertex-blend matrices with their blend weights.
/// Off by default.
class zeVertexBlendStateAttr : public zeEnableAttr
{
    ZE_OBJECT(zeVertexBlendStateAttr, zeEnableAttr)
};

} // namespace Qel::Attrs
