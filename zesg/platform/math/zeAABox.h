#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/platform/math/zeVec3fMetaField.h>
#include <zesg/platform/math/zeVolume.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Qel::Math {

/// An axis-aligned box: the points p with _min <= p <= _max on every axis.
///
/// The box is empty when _min exceeds _max on any axis (or either is NaN). A new box, and every
/// box made empty, holds the canonical empty box _min = +kEmptyExtent, _max = −kEmptyExtent, which
/// extendBy(point) turns into that point without a test for emptiness.
class zeAABox : public zeVolume
{
    ZE_OBJECT(zeAABox, zeVolume)

public:
    static constexpr float kEmptyExtent = std::numeric_limits<float>::max();

    const zeVec3f& getMin() const { return _min; }
    const zeVec3f& getMax() const { return _max; }
    /// The box from `min` to `max` (empty when min exceeds max on an axis).
    void set(const zeVec3f& min, const zeVec3f& max)
    {
        _min = min;
        _max = max;
    }

    void empty() final
    {
        set({kEmptyExtent, kEmptyExtent, kEmptyExtent}, {-kEmptyExtent, -kEmptyExtent, -kEmptyExtent});
    }
    bool isEmpty() const final { return !(_min.x <= _max.x && _min.y <= _max.y && _min.z <= _max.z); }

    void extendBy(const zeVolume& volume) final;
    void extendBy(const zeVec3f& point) final
    {
        _min.set(std::min(_min.x, point.x), std::min(_min.y, point.y), std::min(_min.z, point.z));
        _max.set(std::max(_max.x, point.x), std::max(_max.y, point.y), std::max(_max.z, point.z));
    }

    zeVec3f getCenter() const final { return 0.5f * _min + 0.5f * _max; }

    /// Replaces the box by the smallest axis-aligned box enclosing its eight transformed corners.
    /// Each half-extent of the result sums the old half-extents weighted by the absolute values of
    /// a column of the matrix, which is the extent of the corners without forming them.
    void transform(const zeMatrix44f& m) final
    {
        if (isEmpty())
            return;
        // Halves first, so that boxes near the float range do not overflow.
        const zeVec3f h = 0.5f * _max - 0.5f * _min;
        zeVec3f c = getCenter();
        c.transformPoint(m);
        const float* a = m.m;
        const zeVec3f e(std::fabs(a[0]) * h.x + std::fabs(a[4]) * h.y + std::fabs(a[8]) * h.z,
                        std::fabs(a[1]) * h.x + std::fabs(a[5]) * h.y + std::fabs(a[9]) * h.z,
                        std::fabs(a[2]) * h.x + std::fabs(a[6]) * h.y + std::fabs(a[10]) * h.z);
        set(c - e, c + e);
    }

    using zeVolume::intersect;
    bool intersect(const zeVolume& volume) const final { return volume.intersectBox(*this); }
    /// The slab test: the ray's interval inside each pair of faces, intersected with [0, length].
    bool intersect(const zeRay& ray, float& distance) const final;

    void getBoundingBox(zeVec3f& min, zeVec3f& max) const final
    {
        min = _min;
        max = _max;
    }
    /// The centre and half the diagonal.
    void getBoundingSphere(zeVec3f& center, float& radius) const final;

    bool intersectBox(const zeAABox& box) const final;
    bool intersectSphere(const zeSphere& sphere) const final;

#define zeAABox_FIELDS(FIELD)                                                                           \
    FIELD(zeVec3f, min, .def(zeVec3f(kEmptyExtent, kEmptyExtent, kEmptyExtent)))                        \
    FIELD(zeVec3f, max, .def(zeVec3f(-kEmptyExtent, -kEmptyExtent, -kEmptyExtent)))
    ZE_FIELDS(zeAABox)
};

} // namespace Qel::Math
