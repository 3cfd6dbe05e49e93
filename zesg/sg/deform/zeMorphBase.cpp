/*
 * Stores sparse morph targets as pairs of lists, vertex indices and displacements, and keeps each
 * consistent pair sorted by index. setMaxCoefficients has to run before the list setters, since
 * they store only into slots that already exist. The two halves of a pair may arrive in either
 * order: each setter tries to sort, and the attempt has an effect only once both halves are
 * present and their lengths agree. Readers go through targetOf, which turns a missing list or a
 * target out of range into null, and getTargetCount gives the bound for loops over targets.
 */
#include <zesg/sg/deform/zeMorphBase.h>

#include <zesg/platform/core/zeMetaObject.h>

#include <utility>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeMorphBase, Gfx::zeVertexArray, Gfx::zeIndexArray, Math::zeVec3fListList, Core::zeIntListList,
                 Core::zeUnsignedIntList, Gfx::zePrimLengthArray)
ZE_DEFINE_FIELDS(zeMorphBase)

namespace {

template <class ListList>
auto* targetOf(const ListList* lists, std::int32_t target)
{
    using Element = decltype(lists->get(0));
    // The cast gives both returns the same pointer type, which the deduced return type requires.
    if (lists == nullptr || target < 0 || target >= lists->getCount())
        return static_cast<Element>(nullptr);
    return lists->get(target);
}

template <class ListList>
void makeTargets(zeSmartPointer<ListList>& lists, std::int32_t count, Core::zeMemoryPool* pool)
{
    if (lists == nullptr)
        lists.adopt(ListList::_instantiateFromPool(pool));
    lists->removeAll();
    lists->setCount(count);
}

bool isStrictlyAscending(const std::int32_t* values, std::int32_t count)
{
    // Equal neighbours fail the test too, so a list that names a vertex twice is sorted again on
    // each call; the result stays valid, though equal indices may change places.
    for (std::int32_t i = 1; i < count; ++i)
        if (values[i - 1] >= values[i])
            return false;
    return true;
}

struct TargetSorter
{
    std::int32_t* index;
    Math::zeVec3f* displacement;

    void swap(std::int32_t a, std::int32_t b) const
    {
        std::swap(index[a], index[b]);
        std::swap(displacement[a], displacement[b]);
    }

    // Quicksort with the median of the first, middle and last entries as pivot; the smaller part
    // recurses, the larger loops, so the depth stays logarithmic.
    void sort(std::int32_t low, std::int32_t high) const
    {
        while (high - low >= 1)
        {
            const std::int32_t middle = low + (high - low) / 2;
            if (index[middle] < index[low])
                swap(middle, low);
            if (index[high] < index[low])
                swap(high, low);
            if (index[high] < index[middle])
                swap(high, middle);
            // Up to three entries are fully ordered by the three exchanges above, so there is
            // nothing left to partition.
            if (high - low < 3)
                return;
            const std::int32_t pivot = index[middle];
            std::int32_t i = low;
            std::int32_t j = high;
            // The exchanges left index[low] <= pivot <= index[high], which stops both first scans
            // inside the range. Both scans also stop at entries equal to the pivot, so runs of
            // equal indices still split evenly.
            while (i <= j)
            {
                while (index[i] < pivot)
                    ++i;
                while (index[j] > pivot)
                    --j;
                if (i <= j)
                    swap(i++, j--);
            }
            if (j - low < high - i)
            {
                sort(low, j);
                low = i;
            }
            else
            {
                sort(i, high);
                high = j;
            }
        }
    }
};

} // namespace

void zeSortMorphTarget(Core::zeIntList* indices, Math::zeVec3fList* displacements)
{
    if (indices == nullptr || displacements == nullptr)
        return;
    const std::int32_t count = displacements->getCount();
    // The ascending test includes the sentinel, which is larger than any real vertex index. With
    // no displacements the list is the sentinel alone, which counts as ascending, so the sort
    // never sees an empty range.
    if (indices->getCount() != count + 1 || isStrictlyAscending(indices->getArray(), count + 1))
        return;
    // The range ends at count - 1, leaving the sentinel in its last place: {7, 2, sentinel}
    // becomes {2, 7, sentinel}, and the two displacements change places with their indices.
    TargetSorter{indices->getArray(), displacements->getArray()}.sort(0, count - 1);
}

void zeMorphBase::setMaxCoefficients(std::int32_t count)
{
    // Running this again would empty the lists of targets already stored.
    if (_coefCount != 0 || count <= 0)
        return;
    _coefCount = count;
    makeTargets(_posDispList, count, getMemoryPool());
    makeTargets(_posIndexList, count, getMemoryPool());
    makeTargets(_normDispList, count, getMemoryPool());
    makeTargets(_normIndexList, count, getMemoryPool());
}

std::int32_t zeMorphBase::getTargetCount() const
{
    std::int32_t stored = 0;
    for (std::int32_t count : {_posDispList != nullptr ? _posDispList->getCount() : 0,
                               _posIndexList != nullptr ? _posIndexList->getCount() : 0,
                               _normDispList != nullptr ? _normDispList->getCount() : 0,
                               _normIndexList != nullptr ? _normIndexList->getCount() : 0})
        stored = count > stored ? count : stored;
    // With lists of 3, 3, 0 and 0 entries, a count of 5 gives 3 and a count of 2 gives 2; a
    // negative count gives 0.
    return _coefCount < stored ? (_coefCount > 0 ? _coefCount : 0) : stored;
}

void zeMorphBase::setPositionDisplacementVec(std::int32_t target, Math::zeVec3fList* list)
{
    if (_posDispList == nullptr || _posDispList->set(target, list) != kSuccess)
        return;
    zeSortMorphTarget(getPositionIndexArray(target), list);
}

void zeMorphBase::setPositionIndexArray(std::int32_t target, Core::zeIntList* list)
{
    // The range is checked before the sentinel is appended, so a rejected call leaves the caller's
    // list as it was. The list must come without a sentinel: a second one would make its length
    // disagree with the displacements, and the pair would stay unsorted.
    if (_posIndexList == nullptr || target < 0 || target >= _posIndexList->getCount())
        return;
    if (list != nullptr)
        list->append(kIndexSentinel);
    _posIndexList->set(target, list);
    zeSortMorphTarget(list, getPositionDisplacementVec(target));
}

void zeMorphBase::setNormalDisplacementVec(std::int32_t target, Math::zeVec3fList* list)
{
    if (_normDispList == nullptr || _normDispList->set(target, list) != kSuccess)
        return;
    zeSortMorphTarget(getNormalIndexArray(target), list);
}

void zeMorphBase::setNormalIndexArray(std::int32_t target, Core::zeIntList* list)
{
    if (_normIndexList == nullptr || target < 0 || target >= _normIndexList->getCount())
        return;
    if (list != nullptr)
        list->append(kIndexSentinel);
    _normIndexList->set(target, list);
    zeSortMorphTarget(list, getNormalDisplacementVec(target));
}

Math::zeVec3fList* zeMorphBase::getPositionDisplacementVec(std::int32_t target) const
{
    return targetOf(_posDispList.get(), target);
}

Core::zeIntList* zeMorphBase::getPositionIndexArray(std::int32_t target) const
{
    return targetOf(_posIndexList.get(), target);
}

Math::zeVec3fList* zeMorphBase::getNormalDisplacementVec(std::int32_t target) const
{
    return targetOf(_normDispList.get(), target);
}

Core::zeIntList* zeMorphBase::getNormalIndexArray(std::int32_t target) const
{
    return targetOf(_normIndexList.get(), target);
}

bool zeMorphBase::configurePrimitive(Gfx::ZE_GFX_DRAW type, std::uint32_t count, std::uint32_t offset)
{
    _primType = type;
    _numPrims = count;
    _offset = offset;
    // Only these types need a length per primitive; for the others the vertex count follows from
    // the number of primitives.
    if (type == Gfx::ZE_GFX_DRAW_LINE_STRIPS || type == Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS ||
        type == Gfx::ZE_GFX_DRAW_TRIANGLE_FANS)
    {
        if (_stripLengths == nullptr)
            _stripLengths.adopt(Gfx::zePrimLengthArray::_instantiateFromPool(getMemoryPool()));
        _stripLengths->configure(static_cast<std::int32_t>(count));
    }
    return true;
}

void zeMorphBase::setPrimitiveLength(std::uint32_t primitive, std::uint32_t length)
{
    if (_stripLengths != nullptr)
        _stripLengths->setLength(static_cast<std::int32_t>(primitive), length);
}

std::uint32_t zeMorphBase::getPrimitiveLength(std::uint32_t primitive) const
{
    return _stripLengths != nullptr ? _stripLengths->getLength(static_cast<std::int32_t>(primitive)) : 0;
}

} // namespace Qel::Sg
