#pragma once

#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/attrs/zeGeometryAttr2.h>
#include <zesg/platform/attrs/zePatchAttr.h>
#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/math/zeVec3f.h>
#include <zesg/sg/frame/zeSgDefs.h>

namespace Qel::Sg {

/// Computes axis-aligned boxes of geometry. The operations below bound one geometry attribute
/// from its vertex positions; the compile and intersection traversals use them for geometry that
/// has no bound of its own.
class zeBoundingBoxesMaker : public Core::zeObject
{
    ZE_OBJECT(zeBoundingBoxesMaker, Core::zeObject)

public:
    /// The box of the positions the attribute's primitives start from: with an index array and a
    /// first index f other than 0, the vertices named by index entries f, f + 1 ... to the last
    /// entry; otherwise the vertices f, f + 1 ... to the vertex count. Without positions, min
    /// stays (1e20, 1e20, 1e20) and max (-1e20, -1e20, -1e20): callers test min.x <= max.x.
    /// Every box is scaled about its centre by _scale. Index entries past the vertices are
    /// skipped.
    static void computeBound(Attrs::zeGeometryAttr* const geometry, Math::zeVec3f* min, Math::zeVec3f* max);
    /// The same, with the positions taken from the position stream (value 0) of the vertex array.
    static void computeBound(Attrs::zeGeometryAttr2* const geometry, Math::zeVec3f* min, Math::zeVec3f* max);
    /// The box of every control point of the patch attribute, scaled by _scale.
    static void computeBound(Attrs::zePatchAttr* patch, Math::zeVec3f* min, Math::zeVec3f* max);

    /// Scales every box computed above about its centre, per axis; (1, 1, 1) at start.
    static inline Math::zeVec3f _scale{1.0f, 1.0f, 1.0f};
};

} // namespace Qel::Sg
