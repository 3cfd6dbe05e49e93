/*
 * Keeps each vertex component value in its own zeVertexData stream and makes the streams share one
 * vertex count. configure sets the count first, and createVertexData then sizes new streams by it.
 * Lookups search the stream list by component and value index, and getFormat derives the format
 * from the streams found instead of storing it. lock exposes a single stream for direct editing,
 * with unlock or finish raising the revision. After a file read, validate drops unusable streams
 * and cuts the rest to a common count.
 */
#include <zesg/platform/gfx/zeVertexArray2.h>

#include <zesg/platform/core/zeReportWarning.h>

#include <algorithm>

namespace Qel::Gfx {

ZE_DEFINE_OBJECT(zeVertexArray2, zeVertexDataList)
ZE_DEFINE_FIELDS(zeVertexArray2)

bool zeVertexArray2::configure(std::int32_t vertexCount, std::uint32_t usageFlags)
{
    if (vertexCount < 0)
        return false;
    _vertexData->removeAll();
    _vertexCount = vertexCount;
    _usageFlags = usageFlags;
    ++_revision;
    return true;
}

bool zeVertexArray2::setVertexCount(std::int32_t vertexCount)
{
    if (vertexCount < 0)
        return false;
    // Entries are used without a null test, so the list must hold no null streams; validate
    // removes them before it calls this.
    for (std::int32_t i = 0; i < _vertexData->getCount(); ++i)
        if (!_vertexData->get(i)->setVertexCount(vertexCount))
            return false;
    _vertexCount = vertexCount;
    ++_revision;
    return true;
}

// Returns the first match in list order, which dropUnusableStreams relies on to recognise repeats.
zeVertexData* zeVertexArray2::findVertexData(ZE_GFX_COMPONENT component, std::int32_t index) const
{
    for (std::int32_t i = 0; i < _vertexData->getCount(); ++i)
    {
        zeVertexData* data = _vertexData->get(i);
        if (data != nullptr && data->getComponent() == component && data->getIndex() == index)
            return data;
    }
    return nullptr;
}

zeVertexData* zeVertexArray2::createVertexData(ZE_GFX_COMPONENT component, std::int32_t index)
{
    zeSmartPointer<zeVertexData> data;
    data.adopt(zeVertexData::_instantiateFromPool(getMemoryPool()));
    // Configured before the existing stream is removed, so a rejected component or index leaves
    // that one in place.
    if (!data->configure(component, index, _vertexCount))
        return nullptr;
    removeVertexData(component, index);
    if (_vertexData->append(data) < 0)
        return nullptr;
    ++_revision;
    // The local smart pointer lets go on return; the list is what keeps the stream for the caller.
    return data;
}

bool zeVertexArray2::removeVertexData(ZE_GFX_COMPONENT component, std::int32_t index)
{
    return _vertexData->removeByValue(findVertexData(component, index)) == kSuccess;
}

// Stops at the first gap: texture coordinate streams 0, 1 and 3 count as 2.
std::int32_t zeVertexArray2::countStreams(ZE_GFX_COMPONENT component) const
{
    std::int32_t count = 0;
    while (count < zeVertexFormat::kMaxCount && findVertexData(component, count) != nullptr)
        ++count;
    return count;
}

zeVertexFormat zeVertexArray2::getFormat() const
{
    std::uint32_t flags = 0;
    if (countStreams(ZE_GFX_COMPONENT_POSITION) > 0)
        flags |= zeVertexFormat::kPositions;
    if (countStreams(ZE_GFX_COMPONENT_NORMAL) > 0)
        flags |= zeVertexFormat::kNormals;
    if (countStreams(ZE_GFX_COMPONENT_COLOR) > 0)
        flags |= zeVertexFormat::kColors;
    if (countStreams(ZE_GFX_COMPONENT_TANGENT) > 0)
        flags |= zeVertexFormat::kTangents;
    if (countStreams(ZE_GFX_COMPONENT_BINORMAL) > 0)
        flags |= zeVertexFormat::kBinormals;
    return zeVertexFormat(flags)
        .withBlendWeightCount(countStreams(ZE_GFX_COMPONENT_BLEND_WEIGHT))
        .withBlendIndexCount(countStreams(ZE_GFX_COMPONENT_BLEND_INDEX))
        .withTextureCoordSetCount(countStreams(ZE_GFX_COMPONENT_TEXTURE_COORD))
        .withExtraValueCount(countStreams(ZE_GFX_COMPONENT_EXTRA));
}

bool zeVertexArray2::lock(zeComponentEditInfo& info)
{
    zeVertexData* data = findVertexData(info.component, info.index);
    if (data == nullptr)
        return false;
    info.data = _vertexCount > 0 ? data->getData()->getData() : nullptr;
    // A stream holds nothing but its own values, so the stride is one element, 12 bytes for
    // normals.
    info.stride = zeVertexData::getElementSize(info.component);
    info.count = _vertexCount;
    return true;
}

void zeVertexArray2::unlock(const zeComponentEditInfo&, bool unchanged)
{
    if (!unchanged)
        ++_revision;
}

bool zeVertexArray2::dropUnusableStreams()
{
    bool kept = true;
    // Runs backwards so that removing an entry does not shift those still to be visited.
    for (std::int32_t i = _vertexData->getCount() - 1; i >= 0; --i)
    {
        zeVertexData* data = _vertexData->get(i);
        // The null test must come first, as the others use data. find catches one object listed
        // twice, which the last test would miss because it compares equal to itself; the last test
        // catches a different object with the same component and index.
        if (data == nullptr || !data->isConsistent() || _vertexData->find(data) != i ||
            findVertexData(data->getComponent(), data->getIndex()) != data)
        {
            _vertexData->remove(i);
            kept = false;
        }
    }
    return kept;
}

bool zeVertexArray2::validate()
{
    // dropUnusableStreams stands first so that it runs even for a negative count; the loop below
    // needs its result to be free of null entries.
    bool consistent = dropUnusableStreams() && _vertexCount >= 0;
    _vertexCount = std::max(_vertexCount, 0);
    for (std::int32_t i = 0; i < _vertexData->getCount(); ++i)
    {
        // Compared before the minimum is taken, or a shorter stream would go unnoticed. A count of
        // 10 with streams of 10, 8 and 9 ends at 8 and inconsistent.
        consistent = consistent && _vertexData->get(i)->getVertexCount() == _vertexCount;
        _vertexCount = std::min(_vertexCount, _vertexData->get(i)->getVertexCount());
    }
    // setVertexCount comes first so that the streams are cut even when a mismatch was already
    // found.
    return setVertexCount(_vertexCount) && consistent;
}

void zeVertexArray2::postFileRead()
{
    zeObject::postFileRead();
    if (!validate())
        Core::zeReportWarning("zeVertexArray2: the stored streams do not match; %d streams of %d vertices kept",
                              _vertexData->getCount(), _vertexCount);
}

} // namespace Qel::Gfx
