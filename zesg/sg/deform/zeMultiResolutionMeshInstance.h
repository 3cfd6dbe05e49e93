#pragma once

#include <zesg/platform/core/zeBitMask.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeTDataList.h>
#include <zesg/platform/gfx/zeIndexArray.h>
#include <zesg/platform/math/zeVec3f.h>
#include <zesg/platform/math/zeVec3fMetaField.h>
#include <zesg/sg/deform/zeMultiResolutionMeshCore.h>
#include <zesg/sg/nodes/zeGeometry.h>

#include <cstdint>

namespace Qel::Sg {

/// Geometry that draws a zeMultiResolutionMeshCore at a resolution chosen per frame from the
/// eye-space distance of its evaluation centre: full resolution up to the near distance, the
/// coarsest from the far distance on, and in between as the evaluation policy maps the
/// normalised closeness t = (far − d) / (far − near).
///
/// The node draws the core's vertex array with its own index array, whose first 3 × P indices
/// are the P triangles of the current resolution, each index already redirected through the
/// core's proxy array. Changing the resolution touches only those indices, and only when the
/// polygon count changes.
class zeMultiResolutionMeshInstance : public zeGeometry
{
    ZE_OBJECT(zeMultiResolutionMeshInstance, zeGeometry)

public:
    ZE_ENUM(DETAIL_EVALUATION_POLICY, EVALUATION_LINEAR = 0, EVALUATION_SQUARED = 1, EVALUATION_SQUARE_ROOT = 2,
            EVALUATION_NONE = 3)

    /// Draws `core` from now on (taking a reference), starting from its full index list. A core
    /// that is not generated or whose arrays disagree (isConsistent) is stored but drawn as
    /// nothing.
    void setMultiResolutionMeshCore(zeMultiResolutionMeshCore* core);
    zeMultiResolutionMeshCore* getMultiResolutionMeshCore() const { return _mrmCore.get(); }
    /// Shows the core at resolution `r`: 0 the coarsest mesh, 1 the full one (values outside
    /// are taken as the nearer end, NaN as 0). The two faces one collapse removes come and go
    /// together.
    void setTargetResolution(float r);

    std::uint32_t getCurrentPolygonCount() const { return _currentPolygonCount; }
    /// The highest vertex index kept at the current resolution.
    std::uint16_t getCurrentVertexCount() const { return _currentVertexCount; }
    void setEvaluationPolicy(std::int32_t policy) { _evaluationPolicy = policy; }
    std::int32_t getEvaluationPolicy() const { return _evaluationPolicy; }
    void setEvaluationCenter(const Math::zeVec3f& center) { _evaluationCenter = center; }
    Math::zeVec3f getEvaluationCenter() const { return _evaluationCenter; }
    void setNearEvaluationDistance(float distance) { _nearEvaluationDistance = distance; }
    float getNearEvaluationDistance() const { return _nearEvaluationDistance; }
    void setFarEvaluationDistance(float distance) { _farEvaluationDistance = distance; }
    float getFarEvaluationDistance() const { return _farEvaluationDistance; }
    Gfx::zeIndexArray* getInstanceArray() const { return _instanceArray.get(); }

    /// The resolution for an eye distance `d` under the node's policy and distances; a policy
    /// value outside the enumeration gives -1 (the resolution stays).
    float resolutionAt(float d) const;

    /// Rebuilds the drawing state from the core at the stored polygon count: whatever index
    /// state a file stored is not trusted.
    void postFileRead() override;

#define zeMultiResolutionMeshInstance_FIELDS(FIELD)                                                     \
    FIELD(zeSmartPointer<zeMultiResolutionMeshCore>, mrmCore)                                           \
    FIELD(zeSmartPointer<Gfx::zeIndexArray>, instanceArray, .construct())                               \
    FIELD(zeSmartPointer<Core::zeUnsignedShortList>, terminalArray, .construct())                       \
    FIELD(zeSmartPointer<Core::zeBitMask>, terminalArrayBits, .construct())                             \
    FIELD(std::uint32_t, lastPolygonCount)                                                              \
    FIELD(std::uint32_t, currentPolygonCount)                                                           \
    FIELD(std::uint16_t, lastVertexCount)                                                               \
    FIELD(std::uint16_t, currentVertexCount)                                                            \
    FIELD(std::int32_t, evaluationPolicy)                                                               \
    FIELD(Math::zeVec3f, evaluationCenter)                                                              \
    FIELD(float, nearEvaluationDistance, .def(0.1f))                                                    \
    FIELD(float, farEvaluationDistance, .def(1000.0f))
    ZE_FIELDS(zeMultiResolutionMeshInstance)

private:
    bool drawable() const;
    void remap(std::uint32_t polygons, std::uint16_t limit);
    Attrs::zeGeometryAttr* geometryAttr() const;
};

} // namespace Qel::Sg
