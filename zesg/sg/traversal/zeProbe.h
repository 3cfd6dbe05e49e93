#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/core/zeTDataList.h>
#include <zesg/platform/math/zeRay.h>
#include <zesg/platform/math/zeVolume.h>

#include <cstdint>

namespace Qel::Sg {

/// What an intersection traversal looks for: a volume and a set of rays, all in world space,
/// with one side selector per ray (Math::zeRay::ISET_SIDES) for its triangle tests.
///
/// The ray list may hold null entries (setRayCount makes them); such rays meet nothing. A ray
/// without a side selector (the two lists can differ in length when read from a file) tests
/// front faces.
class zeProbe : public Core::zeObject
{
    ZE_OBJECT(zeProbe, Core::zeObject)

public:
    Math::zeVolume* getVolume() const { return _volume.get(); }
    /// Takes a reference on `volume` (null: no probe volume).
    void setVolume(Math::zeVolume* volume) { _volume = volume; }

    Math::zeRayList* getRayList() const { return _rays.get(); }
    std::int32_t getRayCount() const { return _rays->getCount(); }
    /// Gives both lists `count` entries; new rays are null, new side selectors ISET_FRONT.
    void setRayCount(std::int32_t count);
    /// Ray `index`, or null outside the list.
    Math::zeRay* getRay(std::int32_t index) const;
    /// Copies the values of ray `index`; false (outputs untouched) when there is no such ray.
    bool getRay(std::int32_t index, Math::zeVec3f& origin, Math::zeVec3f& direction, float& length) const;
    /// The side selector of ray `index` (ISET_FRONT when it has none).
    Math::zeRay::ISET_SIDES getSides(std::int32_t index) const;

    /// Stores `ray` (taking a reference) at `index`, growing the lists when `index` lies beyond
    /// them; `sides` is stored as well.
    void setRay(std::int32_t index, Math::zeRay* ray, Math::zeRay::ISET_SIDES sides);
    /// Overwrites the values of ray `index` when it exists (its side selector stays); otherwise
    /// makes a new ray in the probe's pool and stores it and `sides` at `index`, growing the
    /// lists to index + 1.
    void setRay(std::int32_t index, const Math::zeVec3f& origin, const Math::zeVec3f& direction, float length,
                Math::zeRay::ISET_SIDES sides);
    /// Appends `ray` (taking a reference) and its side selector.
    void appendRay(Math::zeRay* ray, Math::zeRay::ISET_SIDES sides);
    /// Makes a ray in the probe's pool and appends it with its side selector.
    void appendRay(const Math::zeVec3f& origin, const Math::zeVec3f& direction, float length,
                   Math::zeRay::ISET_SIDES sides);

    /// A file may leave out the lists; the probe then has empty ones.
    void postFileRead() override;

#define zeProbe_FIELDS(FIELD)                                                                           \
    FIELD(zeSmartPointer<Math::zeVolume>, volume)                                                       \
    FIELD(zeSmartPointer<Math::zeRayList>, rays, .construct())                                          \
    FIELD(zeSmartPointer<Core::zeIntList>, intersectFaceType, .construct())
    ZE_FIELDS(zeProbe)

private:
    /// Grows both lists to at least `count` entries.
    void reserveRays(std::int32_t count);
    /// Gives the side list `count` entries, new ones ISET_FRONT.
    void setSideCount(std::int32_t count);
    zeSmartPointer<Math::zeRay> makeRay(const Math::zeVec3f& origin, const Math::zeVec3f& direction, float length) const;
};

} // namespace Qel::Sg
