#pragma once

#include <zesg/platform/core/zeTObjectList.h>
#include <zesg/platform/math/zeVec3f.h>
#include <zesg/platform/math/zeVec3fMetaField.h>

#include <limits>

namespace Qel::Math {

class zeMatrix44f;

/// A ray: an origin, a unit direction and a length; the points origin + t × direction with t in
/// [0, length]. Distances along the ray are therefore in the units of its space.
///
/// Rays are reflective so that probes can hold and store them; a ray kept in a list or a field is
/// created through its meta object like every object. For a computation a ray may also be a plain
/// local value, copied and compared by its three fields.
class zeRay : public Core::zeObject
{
    ZE_OBJECT(zeRay, Core::zeObject)

public:
    /// The faces of a triangle a ray test accepts. The front face is the one from which the
    /// triangle's corners appear counter-clockwise.
    enum ISET_SIDES
    {
        ISET_FRONT = 0,
        ISET_BACK = 1,
        ISET_BOTH = 2
    };

    /// The length of a ray without an end.
    static constexpr float kUnbounded = std::numeric_limits<float>::max();
    /// The direction of a new ray.
    static constexpr zeVec3f kDefaultDirection{0.0f, 0.0f, -1.0f};

    /// The unbounded ray from the origin along −z.
    zeRay() : _direction(kDefaultDirection), _length(kUnbounded) {}
    /// The ray from `origin` along `direction`, which is normalised here.
    zeRay(const zeVec3f& origin, const zeVec3f& direction, float length = kUnbounded)
    {
        set(origin, direction, length);
    }
    zeRay(const zeRay& other) : _origin(other._origin), _direction(other._direction), _length(other._length) {}
    zeRay& operator=(const zeRay&) = default;

    void set(const zeVec3f& origin, const zeVec3f& direction, float length)
    {
        _origin = origin;
        setDirection(direction);
        _length = length;
    }

    const zeVec3f& getOrigin() const { return _origin; }
    void setOrigin(const zeVec3f& origin) { _origin = origin; }
    const zeVec3f& getDirection() const { return _direction; }
    /// Stores the direction normalised; a zero direction stays zero, and the ray then meets
    /// nothing.
    void setDirection(const zeVec3f& direction)
    {
        _direction = direction;
        _direction.normalize();
    }
    float getLength() const { return _length; }
    void setLength(float length) { _length = length; }

    /// The point `distance` units along the ray.
    zeVec3f getPoint(float distance) const { return _origin + distance * _direction; }

    /// Carries the ray into the space that `m` maps to: the origin as a point, the direction as
    /// a vector and renormalised, the length scaled so that the ray still ends at the image of
    /// its end point. An unbounded ray stays unbounded.
    zeRay& transform(const zeMatrix44f& m);

    /// A stored direction need not be of unit length; it is normalised once read.
    void postFileRead() override { setDirection(_direction); }

    bool operator==(const zeRay& other) const
    {
        return _origin == other._origin && _direction == other._direction && _length == other._length;
    }

#define zeRay_FIELDS(FIELD)                                                                             \
    FIELD(zeVec3f, origin)                                                                              \
    FIELD(zeVec3f, direction, .def(kDefaultDirection))                                                  \
    FIELD(float, length, .def(kUnbounded))
    ZE_FIELDS(zeRay)
};

/// A counted list of rays (the rays of an intersection probe).
class zeRayList : public Core::zeTObjectList<zeRay, Core::zeObjectList>
{
    ZE_OBJECT(zeRayList, Core::zeObjectList)
};

} // namespace Qel::Math
