#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeTDataList.h>
#include <zesg/platform/math/zeVec3fMetaField.h>
#include <zesg/sg/nodes/zeGroup.h>

#include <cstdint>

namespace Qel::Sg {

/// A level-of-detail group: shows the one child whose distance band holds the distance of
/// `_center` from the eye.
///
/// `_rangeList` holds, ascending, the squared distance at which each child begins. Selection
/// keeps the last band: while the squared distance stays inside it no search is made, and
/// otherwise the search starts from the last child. `_hysteresisList`, when set, widens each
/// child's band by its entry (a distance, not squared) on both sides, so that the selection does
/// not flicker at a boundary. Children beyond the ranges are never selected; ranges beyond the
/// children select nothing. The range accessors need the range list, which every new node has.
class zeLod : public zeGroup
{
    ZE_OBJECT(zeLod, zeGroup)

public:
    /// The child to show at `squaredDistance` from the eye, or null; updates the cached band.
    zeNode* select(float squaredDistance);
    /// The index of the child selected last, or -1 when the last selection was none.
    virtual std::int32_t getLastSelectedLod() const { return _lastRange != nullptr ? _lastIndex : -1; }

    Core::zeFloatList* getRangeList() const { return _rangeList.get(); }
    /// Replaces the ranges (squared distances; taking a reference).
    void setRangeList(Core::zeFloatList* ranges) { _rangeList = ranges; }
    Core::zeFloatList* getHysteresisList() const { return _hysteresisList.get(); }
    /// Replaces the hysteresis distances (taking a reference; null: none).
    void setHysteresisList(Core::zeFloatList* hysteresis) { _hysteresisList = hysteresis; }
    /// The distance at which child `index` begins (the square root of its range).
    float getRange(std::int32_t index) const;
    /// Appends the range of a child beginning at `distance` (stored squared).
    void appendRange(float distance);
    /// Inserts the range of a child beginning at `distance` (stored squared) before entry `index`.
    void insertRange(std::int32_t index, float distance);
    const Math::zeVec3f& getCenter() const { return _center; }
    void setCenter(const Math::zeVec3f& center) { _center = center; }

    bool isChildrenOrdered() const override { return true; }
    /// Forgets the cached selection.
    void reset() override;
    /// The children as the group transforms them, then the centre as a point.
    void transform(const Math::zeMatrix44f& m) override;
    void postFileRead() override;

#define zeLod_FIELDS(FIELD)                                                                             \
    FIELD(zeSmartPointer<Core::zeFloatList>, rangeList, .construct().copyCodes(2, 0))                  \
    FIELD(zeSmartPointer<zeNode>, lastRange, .notPersistent())                                          \
    FIELD(std::int32_t, lastIndex, .def(-1).notPersistent())                                            \
    FIELD(float, lastLower, .notPersistent())                                                           \
    FIELD(float, lastUpper, .notPersistent())                                                           \
    FIELD(Math::zeVec3f, center)                                                                        \
    FIELD(zeSmartPointer<Core::zeFloatList>, hysteresisList)
    ZE_FIELDS(zeLod)

private:
    /// The index of the band holding `squaredDistance`, searched from the last one; -1 below
    /// the first range.
    std::int32_t findBand(float squaredDistance) const;
    /// Caches band `index` with its bounds widened by the hysteresis.
    void cacheBand(std::int32_t index);
};

} // namespace Qel::Sg
