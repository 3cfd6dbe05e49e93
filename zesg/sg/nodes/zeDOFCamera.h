#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/sg/nodes/zeCamera.h>

namespace Qel::Sg {

/// A camera that also describes a depth of field: the distance in focus and how strongly what
/// lies outside it is blurred.
class zeDOFCamera : public zeCamera
{
    ZE_OBJECT(zeDOFCamera, zeCamera)

public:
    float getFocusDistance() const { return _focusDistance; }
    void setFocusDistance(float distance) { _focusDistance = distance; }
    float getBlurriness() const { return _blurriness; }
    void setBlurriness(float blurriness) { _blurriness = blurriness; }

#define zeDOFCamera_FIELDS(FIELD)                                                                       \
    FIELD(float, focusDistance, .def(5.0f))                                                             \
    FIELD(float, blurriness, .def(2.0f))
    ZE_FIELDS(zeDOFCamera)
};

} // namespace Qel::Sg
