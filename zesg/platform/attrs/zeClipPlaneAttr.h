#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/math/zeVec4fMetaField.h>

namespace Qel::Attrs {

/// The user clip plane of the attribute's unit, (a, b, c, d) in the coordinates of the
/// model-view matrix current when it is applied: points with a·x + b·y + c·z + d ≥ 0 are kept.
/// The default (0, 0, 0, 0) keeps everything. One unit per clip plane of the device; a plane
/// clips while its zeClippingStateAttr is on.
class zeClipPlaneAttr : public zeAttr
{
    ZE_OBJECT(zeClipPlaneAttr, zeAttr)

public:
    const Math::zeVec4f& getPlane() const { return _plane; }
    void setPlane(const Math::zeVec4f& plane) { _plane = plane; }

    std::int32_t getUnitCount(const Gfx::zeCapabilityManager* capabilities) const override;

#define zeClipPlaneAttr_FIELDS(FIELD) FIELD(Math::zeVec4f, plane)
    ZE_FIELDS(zeClipPlaneAttr)
};

} // namespace Qel::Attrs
