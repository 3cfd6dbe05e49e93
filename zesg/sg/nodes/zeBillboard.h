#pragma once

#include <zesg/platform/attrs/zeModelViewMatrixAttr.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/platform/math/zeVec3fMetaField.h>
#include <zesg/sg/nodes/zeGroup.h>

namespace Qel::Sg {

/// A group whose sub-graph turns towards the eye: the rendering traversal replaces the group's
/// rotation by one whose local y axis is the up direction of the mode and whose local z axis
/// points at the eye (in the up modes, the direction to the eye projected perpendicular to the
/// up direction). The pivot `_origin` and the axis `_axis` are in the parent's coordinates.
class zeBillboard : public zeGroup
{
    ZE_OBJECT(zeBillboard, zeGroup)

public:
    ZE_ENUM(Mode, ABOUT_UP = 0, ABOUT_AXIS = 1, ABOUT_POINT_WORLD_UP = 2, ABOUT_POINT_EYE_UP = 3)

    /// The billboard's world matrix: the rotation of the mode placed at the world position of
    /// the pivot. `parentWorld` is the parent's world matrix, `inverseView` the eye's.
    void computeTransform(Math::zeMatrix44f* out, const Math::zeMatrix44f* parentWorld,
                          const Math::zeMatrix44f* inverseView) const;

    Mode getMode() const { return _mode; }
    void setMode(Mode mode) { _mode = mode; }
    const Math::zeVec3f& getAxis() const { return _axis; }
    void setAxis(const Math::zeVec3f& axis) { _axis = axis; }
    const Math::zeVec3f& getOrigin() const { return _origin; }
    void setOrigin(const Math::zeVec3f& origin) { _origin = origin; }
    /// The model-view attribute the rendering traversal pushed for the billboard last, or null.
    Attrs::zeModelViewMatrixAttr* getCachedAttr() const { return _mvm.get(); }
    void setCachedAttr(Attrs::zeModelViewMatrixAttr* attribute) { _mvm = attribute; }

    /// False: the orientation is recomputed every frame, a baked matrix would be lost.
    bool isTransformable() const override { return false; }

#define zeBillboard_FIELDS(FIELD)                                                                       \
    FIELD(Mode, mode, .def(ABOUT_UP))                                                                   \
    FIELD(Math::zeVec3f, axis, .def(Math::zeVec3f(0, 0, 1)))                                            \
    FIELD(Math::zeVec3f, origin)                                                                        \
    FIELD(zeSmartPointer<Attrs::zeModelViewMatrixAttr>, mvm, .notPersistent())
    ZE_FIELDS(zeBillboard)

private:
    /// The up direction of the mode, in world space; `toEye` runs from the pivot to the eye.
    Math::zeVec3f upDirection(const Math::zeVec3f& toEye, const Math::zeMatrix44f& parentWorld,
                              const Math::zeMatrix44f& inverseView) const;
};

} // namespace Qel::Sg
