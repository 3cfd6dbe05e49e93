#pragma once

#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/core/zeTObjectList.h>
#include <zesg/platform/math/zeVec3f.h>

namespace Qel::Math {

class zeAABox;
class zeMatrix44f;
class zeRay;
class zeSphere;
class zeVolumeList;

/// A bounding volume: a closed region of space (zeAABox, zeSphere), possibly empty.
///
/// An empty volume contains no point: it intersects nothing, extending it by a volume or a point
/// makes it that volume's bound or that point, extending by an empty volume changes nothing, and
/// transforming it leaves it empty. Every test counts the boundary as inside, so volumes that
/// only touch intersect. Transforms take the affine part of the matrix (its fourth column is
/// not used).
class zeVolume : public Core::zeObject
{
    ZE_ABSTRACT_OBJECT(zeVolume, Core::zeObject)

public:
    /// Makes the volume empty.
    virtual void empty() = 0;
    virtual bool isEmpty() const = 0;
    /// Grows the volume to enclose `volume` as well (exactly for a volume of the same class).
    virtual void extendBy(const zeVolume& volume) = 0;
    /// Grows the volume to enclose `point` as well.
    virtual void extendBy(const zeVec3f& point) = 0;
    /// The centre (the origin for a volume made empty by empty()).
    virtual zeVec3f getCenter() const = 0;
    /// Replaces the volume by one that encloses its image under `m` (see the classes for how
    /// tight it is).
    virtual void transform(const zeMatrix44f& m) = 0;

    /// True when the two volumes share a point.
    virtual bool intersect(const zeVolume& volume) const = 0;
    /// True when the ray meets the volume within its length; `distance` then receives the
    /// distance along the ray to the first point inside (0 when the origin is inside). A ray with
    /// a zero direction meets nothing.
    virtual bool intersect(const zeRay& ray, float& distance) const = 0;
    bool intersect(const zeRay& ray) const
    {
        float distance;
        return intersect(ray, distance);
    }

    /// The smallest axis-aligned box enclosing the volume (min > max when it is empty).
    virtual void getBoundingBox(zeVec3f& min, zeVec3f& max) const = 0;
    /// A sphere enclosing the volume (a negative radius when it is empty).
    virtual void getBoundingSphere(zeVec3f& center, float& radius) const = 0;

    // The second half of intersect(volume): each class tests itself against the other one.
    virtual bool intersectBox(const zeAABox& box) const = 0;
    virtual bool intersectSphere(const zeSphere& sphere) const = 0;

    /// A new list holding one fresh, empty volume of every registered concrete volume class, at
    /// the class index of its meta object (the other entries are null), from `pool` (null: the
    /// default pool). A traversal that moves bounds into another space keeps one such list as
    /// scratch: `scratch->empty(); scratch->extendBy(*bound)` copies a bound into the scratch
    /// volume of its class exactly and allocates nothing. Volume classes registered after the
    /// call have no entry; the math library's own classes are registered first.
    static Qel::zeSmartPointer<zeVolumeList> getRegisteredVolumesCopy(Core::zeMemoryPool* pool);
};

/// A counted list of volumes.
class zeVolumeList : public Core::zeTObjectList<zeVolume, Core::zeObjectList>
{
    ZE_OBJECT(zeVolumeList, Core::zeObjectList)
};

} // namespace Qel::Math
