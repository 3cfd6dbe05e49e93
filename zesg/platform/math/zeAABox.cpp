/*
 * Grows a box and tests it against rays, boxes and spheres, with closed bounds, so that touching
 * counts as a hit. For two volumes, intersect(volume) hands this box to the other one's
 * intersectBox, which spares a type test. Each test settles emptiness first, because the
 * comparisons after it assume ordered bounds.
 */
#include <zesg/platform/math/zeAABox.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/math/zeRay.h>
#include <zesg/platform/math/zeSphere.h>

namespace Qel::Math {

ZE_DEFINE_OBJECT(zeAABox)
ZE_DEFINE_FIELDS(zeAABox)

void zeAABox::extendBy(const zeVolume& volume)
{
    zeVec3f min, max;
    volume.getBoundingBox(min, max);
    if (!(min.x <= max.x && min.y <= max.y && min.z <= max.z))
        return;
    // An empty box may hold other bounds than the canonical ones: growing an x range of 5..2 by
    // 0..1 would give 0..2, so the new bounds replace it.
    if (isEmpty())
    {
        set(min, max);
        return;
    }
    extendBy(min);
    extendBy(max);
}

bool zeAABox::intersect(const zeRay& ray, float& distance) const
{
    const zeVec3f& o = ray.getOrigin();
    const zeVec3f& d = ray.getDirection();
    if (isEmpty() || d == zeVec3f())
        return false;
    // Starting at 0 drops hits behind the origin, and a ray that starts inside reports 0. From x =
    // −3 along +x, a box spanning −1..1 gives t0 = 2 and t1 = 4, hence distance 2.
    float enter = 0.0f;
    float leave = ray.getLength();
    for (int axis = 0; axis < 3; ++axis)
    {
        if (d[axis] == 0.0f)
        {
            // Parallel to this pair of faces: inside the slab everywhere, or nowhere.
            if (o[axis] < _min[axis] || o[axis] > _max[axis])
                return false;
            continue;
        }
        const float inverse = 1.0f / d[axis];
        const float t0 = (_min[axis] - o[axis]) * inverse;
        const float t1 = (_max[axis] - o[axis]) * inverse;
        enter = std::max(enter, std::min(t0, t1));
        leave = std::min(leave, std::max(t0, t1));
        if (enter > leave)
            return false;
    }
    distance = enter;
    return true;
}

void zeAABox::getBoundingSphere(zeVec3f& center, float& radius) const
{
    center = getCenter();
    radius = isEmpty() ? -1.0f : (0.5f * _max - 0.5f * _min).length();
}

bool zeAABox::intersectBox(const zeAABox& box) const
{
    if (isEmpty() || box.isEmpty())
        return false;
    return _min.x <= box._max.x && box._min.x <= _max.x && _min.y <= box._max.y && box._min.y <= _max.y &&
           _min.z <= box._max.z && box._min.z <= _max.z;
}

bool zeAABox::intersectSphere(const zeSphere& sphere) const
{
    if (isEmpty() || sphere.isEmpty())
        return false;
    // The point of the box nearest to the centre.
    const zeVec3f& c = sphere.getCenter();
    // std::clamp requires min <= max, which the emptiness test above ensures.
    const zeVec3f nearest(std::clamp(c.x, _min.x, _max.x), std::clamp(c.y, _min.y, _max.y),
                          std::clamp(c.z, _min.z, _max.z));
    const float r = sphere.getRadius();
    return (nearest - c).length2() <= r * r;
}

} // namespace Qel::Math
