#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/math/zeVec3fMetaField.h>
#include <zesg/platform/math/zeVolume.h>

namespace Qel::Math {

/// A sphere: the points within _radius of _center. A negative radius makes it empty (a new
/// sphere is empty); a radius of 0 is the single point _center.
class zeSphere : public zeVolume
{
    ZE_OBJECT(zeSphere, zeVolume)

public:
    float getRadius() const { return _radius; }
    void set(const zeVec3f& center, float radius)
    {
        _center = center;
        _radius = radius;
    }

    void empty() final { set({}, -1.0f); }
    bool isEmpty() const final { return !(_radius >= 0.0f); }

    /// Encloses both spheres in the smallest sphere that holds them; another volume counts as its
    /// bounding sphere.
    void extendBy(const zeVolume& volume) final;
    void extendBy(const zeVec3f& point) final { merge(point, 0.0f); }

    zeVec3f getCenter() const final { return _center; }
    /// Moves the centre as a point and scales the radius by the largest stretch of the matrix,
    /// so the result encloses the image of the sphere exactly when the matrix is a similarity.
    void transform(const zeMatrix44f& m) final;

    using zeVolume::intersect;
    bool intersect(const zeVolume& volume) const final { return volume.intersectSphere(*this); }
    bool intersect(const zeRay& ray, float& distance) const final;

    void getBoundingBox(zeVec3f& min, zeVec3f& max) const final;
    void getBoundingSphere(zeVec3f& center, float& radius) const final
    {
        center = _center;
        radius = _radius;
    }

    bool intersectBox(const zeAABox& box) const final;
    bool intersectSphere(const zeSphere& sphere) const final;

#define zeSphere_FIELDS(FIELD)                                                                          \
    FIELD(zeVec3f, center)                                                                              \
    FIELD(float, radius, .def(-1.0f))
    ZE_FIELDS(zeSphere)

private:
    /// Grows the sphere to hold the sphere (center, radius) as well; radius >= 0.
    void merge(const zeVec3f& center, float radius);
};

} // namespace Qel::Math
