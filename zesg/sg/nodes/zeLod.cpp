/*
 * Picks the child to show from a squared distance and remembers the answer. select() returns the
 * cached child while the distance stays inside the cached band; otherwise findBand() searches the
 * squared ranges from the last index and cacheBand() stores the new child with its bounds.
 * Hysteresis moves the cached bounds alone, so the search itself sees the plain ranges.
 */
#include <zesg/sg/nodes/zeLod.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/math/zeMatrix44f.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeLod, Core::zeFloatList, zeNode)
ZE_DEFINE_FIELDS(zeLod)

namespace {

std::int32_t countOf(const Core::zeFloatList* list)
{
    return list != nullptr ? list->getCount() : 0;
}

// A band bound moved by a hysteresis distance, squared again.
float widen(float squaredBound, float distance)
{
    const float widened = std::sqrt(squaredBound) + distance;
    return widened * widened;
}

} // namespace

zeNode* zeLod::select(float squaredDistance)
{
    if (_lastLower <= squaredDistance && squaredDistance < _lastUpper)
        return _lastRange.get();
    cacheBand(findBand(squaredDistance));
    return _lastRange.get();
}

std::int32_t zeLod::findBand(float squaredDistance) const
{
    const std::int32_t count = countOf(_rangeList);
    if (squaredDistance < _lastLower)
    {
        // Ranges may have been removed since the last selection.
        std::int32_t index = std::min(_lastIndex, count - 1);
        while (index >= 0 && _rangeList->get(index) > squaredDistance)
            --index;
        return index;
    }
    // The distance has passed the last band's upper bound, which is range _lastIndex + 1.
    std::int32_t next = std::max(_lastIndex + 2, 0);
    while (next < count && !(squaredDistance < _rangeList->get(next)))
        ++next;
    return std::min(next, count) - 1;
}

void zeLod::cacheBand(std::int32_t index)
{
    const std::int32_t count = countOf(_rangeList);
    _lastIndex = index;
    _lastLower = index >= 0 ? _rangeList->get(index) : 0.0f;
    _lastRange = index >= 0 && index < getChildCount() ? getChild(index) : nullptr;
    _lastUpper = index + 1 < count ? _rangeList->get(index + 1) : std::numeric_limits<float>::max();
    const std::int32_t widened = countOf(_hysteresisList);
    // Both sides of a boundary use the entry of the child that begins there. With a range of 20
    // and an entry of 1, moving outward enters the child at 21 (squared 441), and moving back
    // leaves it below 19 (squared 361).
    if (index >= 0 && index < widened)
        _lastLower = widen(_lastLower, -_hysteresisList->get(index));
    if (index + 1 < widened)
        _lastUpper = widen(_lastUpper, _hysteresisList->get(index + 1));
}

float zeLod::getRange(std::int32_t index) const
{
    return std::sqrt(_rangeList->get(index));
}

void zeLod::appendRange(float distance)
{
    // findBand() relies on ascending ranges and nothing here sorts, so append in order of growing
    // distance.
    _rangeList->append(distance * distance);
}

void zeLod::insertRange(std::int32_t index, float distance)
{
    _rangeList->insert(index, distance * distance);
}

void zeLod::reset()
{
    _lastRange = nullptr;
    _lastIndex = -1;
    // Equal bounds make an empty band, so the next select() has to search.
    _lastLower = 0.0f;
    _lastUpper = 0.0f;
}

void zeLod::transform(const Math::zeMatrix44f& m)
{
    zeGroup::transform(m);
    _center.transformPoint(m);
}

void zeLod::postFileRead()
{
    zeGroup::postFileRead();
    reset();
}

} // namespace Qel::Sg
