#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/sg/nodes/zeNode.h>

namespace Qel::Sg {

ZE_NAMESPACE_ENUM(CameraType, CameraPoint = 0, CameraTarget = 1)
ZE_NAMESPACE_ENUM(CameraProjectionType, CameraPerspective = 0, CameraOrthographic = 1)

/// A view described for the application and for scene descriptions: its kind, its projection
/// and the parameters of its frustum (the horizontal field of view in degrees, the clip planes
/// and, for orthographic views, the extents; a perspective camera's extents, when set, give only
/// the shape of its frame, which views through it keep). The library computes no projection
/// from it; the rendering traversal passes it by.
class zeCamera : public zeNode
{
    ZE_OBJECT(zeCamera, zeNode)

public:
    /// Called when the camera becomes the one in use; nothing happens here.
    virtual void activate();
    /// Called when the camera stops being the one in use; nothing happens here.
    virtual void deactivate();

    CameraType getCameraType() const { return _cameraType; }
    void setCameraType(CameraType type) { _cameraType = type; }
    float getHorizontalFieldOfView() const { return _horizontalFieldOfView; }
    void setHorizontalFieldOfView(float degrees) { _horizontalFieldOfView = degrees; }
    float getNearPlane() const { return _nearPlane; }
    void setNearPlane(float distance) { _nearPlane = distance; }
    float getFarPlane() const { return _farPlane; }
    void setFarPlane(float distance) { _farPlane = distance; }
    /// A stored flag that the library does not read.
    bool getDeadfield1() const { return _deadfield1; }
    void setDeadfield1(bool value) { _deadfield1 = value; }
    float getLeft() const { return _left; }
    void setLeft(float left) { _left = left; }
    float getRight() const { return _right; }
    void setRight(float right) { _right = right; }
    float getTop() const { return _top; }
    void setTop(float top) { _top = top; }
    float getBottom() const { return _bottom; }
    void setBottom(float bottom) { _bottom = bottom; }
    CameraProjectionType getProjectionType() const { return _projectionType; }
    void setProjectionType(CameraProjectionType type) { _projectionType = type; }

    /// False: a camera describes a view, it has no geometry to bake a matrix into.
    bool isTransformable() const override { return false; }

#define zeCamera_FIELDS(FIELD)                                                                          \
    FIELD(CameraType, cameraType, .def(CameraPoint))                                                    \
    FIELD(float, horizontalFieldOfView, .def(45.0f))                                                    \
    FIELD(float, nearPlane)                                                                             \
    FIELD(float, farPlane)                                                                              \
    FIELD(bool, deadfield1)                                                                             \
    FIELD(float, left)                                                                                  \
    FIELD(float, right)                                                                                 \
    FIELD(float, top)                                                                                   \
    FIELD(float, bottom)                                                                                \
    FIELD(CameraProjectionType, projectionType, .def(CameraPerspective))
    ZE_FIELDS(zeCamera)
};

} // namespace Qel::Sg
