/*
 * Keeps the rays of a probe and their side selectors in two parallel lists matched by index.
 * Setters that take an index grow the lists as needed, and appending is setting at the current ray
 * count. The lists may differ in length, so each access checks the index against the list it
 * reads. Rays given as values become objects from the probe's own memory pool.
 */
#include <zesg/sg/traversal/zeProbe.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeProbe, Math::zeVolume, Math::zeRayList, Core::zeIntList)
ZE_DEFINE_FIELDS(zeProbe)

void zeProbe::postFileRead()
{
    zeObject::postFileRead();
    // The other methods use both lists without a null check, so they must exist once reading ends.
    if (!_rays)
        _rays = Math::zeRayList::_instantiateRefFromPool(getMemoryPool());
    if (!_intersectFaceType)
        _intersectFaceType = Core::zeIntList::_instantiateRefFromPool(getMemoryPool());
}

void zeProbe::setRayCount(std::int32_t count)
{
    if (count < 0)
        return;
    _rays->setCount(count);
    setSideCount(count);
}

void zeProbe::setSideCount(std::int32_t count)
{
    const std::int32_t sides = _intersectFaceType->getCount();
    if (_intersectFaceType->setCount(count) != kSuccess)
        return;
    // Only entries added by this call are filled: growing from 2 to 5 sets 2, 3 and 4, and
    // shrinking sets none.
    for (std::int32_t i = sides; i < count; ++i)
        _intersectFaceType->get(i) = Math::zeRay::ISET_FRONT;
}

void zeProbe::reserveRays(std::int32_t count)
{
    // Each list is grown separately and never shortened, so a longer side list keeps its extra
    // selectors.
    if (count > _rays->getCount())
        _rays->setCount(count);
    if (count > _intersectFaceType->getCount())
        setSideCount(count);
}

Math::zeRay* zeProbe::getRay(std::int32_t index) const
{
    return index >= 0 && index < _rays->getCount() ? _rays->get(index) : nullptr;
}

bool zeProbe::getRay(std::int32_t index, Math::zeVec3f& origin, Math::zeVec3f& direction, float& length) const
{
    const Math::zeRay* ray = getRay(index);
    if (ray == nullptr)
        return false;
    origin = ray->getOrigin();
    direction = ray->getDirection();
    length = ray->getLength();
    return true;
}

Math::zeRay::ISET_SIDES zeProbe::getSides(std::int32_t index) const
{
    if (index < 0 || index >= _intersectFaceType->getCount())
        return Math::zeRay::ISET_FRONT;
    return static_cast<Math::zeRay::ISET_SIDES>(_intersectFaceType->get(index));
}

void zeProbe::setRay(std::int32_t index, Math::zeRay* ray, Math::zeRay::ISET_SIDES sides)
{
    if (index < 0)
        return;
    reserveRays(index + 1);
    // Growing may have failed, so the index is checked again for each list. Index 3 on an empty
    // probe leaves rays 0 to 2 null.
    if (index < _rays->getCount())
        _rays->set(index, ray);
    if (index < _intersectFaceType->getCount())
        _intersectFaceType->get(index) = sides;
}

void zeProbe::setRay(std::int32_t index, const Math::zeVec3f& origin, const Math::zeVec3f& direction, float length,
                     Math::zeRay::ISET_SIDES sides)
{
    // A null entry inside the list counts as no ray and gets a new one. An existing ray is changed
    // in place, so other holders of it see the new values.
    if (Math::zeRay* ray = getRay(index))
    {
        ray->set(origin, direction, length);
        return;
    }
    if (zeSmartPointer<Math::zeRay> ray = makeRay(origin, direction, length))
        setRay(index, ray.get(), sides);
}

void zeProbe::appendRay(Math::zeRay* ray, Math::zeRay::ISET_SIDES sides)
{
    // The ray count decides the index: with 2 rays and 5 selectors, the new ray takes index 2 and
    // overwrites that selector.
    setRay(_rays->getCount(), ray, sides);
}

void zeProbe::appendRay(const Math::zeVec3f& origin, const Math::zeVec3f& direction, float length,
                        Math::zeRay::ISET_SIDES sides)
{
    if (zeSmartPointer<Math::zeRay> ray = makeRay(origin, direction, length))
        appendRay(ray.get(), sides);
}

zeSmartPointer<Math::zeRay> zeProbe::makeRay(const Math::zeVec3f& origin, const Math::zeVec3f& direction,
                                             float length) const
{
    zeSmartPointer<Math::zeRay> ray = Math::zeRay::_instantiateRefFromPool(getMemoryPool());
    if (ray)
        ray->set(origin, direction, length);
    return ray;
}

} // namespace Qel::Sg
