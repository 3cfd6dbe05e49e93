/*
 * Draws a progressive mesh at a changing triangle count by rewriting a private copy of its
 * indices, while the vertices stay shared with the core. setMultiResolutionMeshCore must come
 * first: it copies the indices, builds the single geometry attribute and leaves zero triangles
 * drawn. setTargetResolution then turns a fraction into a triangle count and a highest live
 * vertex, and remap moves the index copy from the previous state to that one. remap relies on the
 * last polygon and vertex counts to describe what the copy holds. A file load runs the same path
 * again from the stored count.
 */
#include <zesg/sg/deform/zeMultiResolutionMeshInstance.h>

#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/core/zeMetaObject.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeMultiResolutionMeshInstance, zeMultiResolutionMeshCore, Gfx::zeIndexArray,
                 Core::zeUnsignedShortList, Core::zeBitMask, Attrs::zeGeometryAttr)
ZE_DEFINE_FIELDS(zeMultiResolutionMeshInstance)

namespace {

/// Follows the proxy chain of `index` down to the vertex limit; a chain that does not descend
/// stops where it is.
std::uint16_t resolve(std::uint16_t index, std::uint16_t limit, const std::uint16_t* proxy)
{
    // With limit 3, proxy[9] = 5 and proxy[5] = 2, index 9 goes to 5 and then to 2, while an index
    // of 3 or less comes back unchanged. Each step must go down, so the loop ends even if the
    // table holds a cycle.
    while (index > limit && proxy[index] < index)
        index = proxy[index];
    return index;
}

} // namespace

Attrs::zeGeometryAttr* zeMultiResolutionMeshInstance::geometryAttr() const
{
    // Slot 0 is the right one because the setter empties the attribute list before it appends the
    // geometry.
    return getAttrCount() > 0 ? Attrs::zeGeometryAttr::dynamicCast(getAttr(0)) : nullptr;
}

void zeMultiResolutionMeshInstance::setMultiResolutionMeshCore(zeMultiResolutionMeshCore* core)
{
    _mrmCore = core;
    _lastPolygonCount = _currentPolygonCount = 0;
    _lastVertexCount = _currentVertexCount = 0;
    // The old geometry goes before the new core is checked, so a refused core leaves nothing of
    // the previous mesh on screen.
    while (getAttrCount() > 0)
        removeAttr(0);
    if (core == nullptr || core->getMaximumPolygonCount() == 0 || !core->isConsistent() || getAttrs() == nullptr ||
        _instanceArray == nullptr || _terminalArray == nullptr || _terminalArrayBits == nullptr)
        return;
    Gfx::zeIndexArray* source = core->getIndexArray();
    if (!_instanceArray->configure(source->getIndexCount(), 0, Gfx::ZE_GFX_INDEX_16))
        return;
    std::memcpy(_instanceArray->getData16(), source->getData16(),
                static_cast<std::size_t>(source->getIndexCount()) * sizeof(std::uint16_t));
    _instanceArray->finish();
    _terminalArray->setCount(source->getIndexCount());
    _terminalArrayBits->setBitCount(core->getVertexArray()->getVertexCount());
    // remap clears only the bits it set itself, so the mask has to start out empty.
    _terminalArrayBits->clearAll();
    zeSmartPointer<Attrs::zeGeometryAttr> geometry = Attrs::zeGeometryAttr::_instantiateRefFromPool(getMemoryPool());
    geometry->setVertexArray(core->getVertexArray());
    geometry->setIndexArray(_instanceArray);
    geometry->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, 0, 0);
    appendAttr(geometry);
    // The last polygon count stays 0, which makes the next setTargetResolution derive all its
    // indices from the core's list.
    _currentPolygonCount = core->getMinimumPolygonCount();
}

bool zeMultiResolutionMeshInstance::drawable() const
{
    const Attrs::zeGeometryAttr* geometry = geometryAttr();
    if (_mrmCore == nullptr || geometry == nullptr || geometry->getIndexArray() != _instanceArray.get())
        return false;
    // The core may have been changed since it was checked: its arrays must still be the ones
    // drawn and agree in size.
    const zeMultiResolutionMeshCore& core = *_mrmCore;
    // Widened before it is compared, since three times a 32-bit polygon count can exceed 32 bits.
    const std::int64_t indices = 3 * static_cast<std::int64_t>(core.getMaximumPolygonCount());
    // setTargetResolution and remap index these arrays without size checks of their own. A minimum
    // vertex count of 0 is refused because subtracting 1 from it would wrap to 65535.
    return core.getVertexArray() == geometry->getVertexArray() && core.getIndexArray() != nullptr &&
           core.getIndexArray()->getIndexCount() == indices && _instanceArray->getIndexCount() == indices &&
           core.getFolderArray() != nullptr && core.getFolderArray()->getCount() == static_cast<std::int64_t>(core.getMaximumPolygonCount()) &&
           core.getProxyArray() != nullptr && core.getProxyArray()->getCount() == core.getVertexArray()->getVertexCount() &&
           _terminalArrayBits->getBitCount() >= core.getProxyArray()->getCount() && core.getMinimumVertexCount() > 0 &&
           _lastVertexCount < core.getProxyArray()->getCount();
}

void zeMultiResolutionMeshInstance::setTargetResolution(float r)
{
    if (!drawable())
        return;
    r = r > 1 ? 1 : (r >= 0 ? r : 0);
    const zeMultiResolutionMeshCore& core = *_mrmCore;
    const std::uint32_t minP = core.getMinimumPolygonCount(), maxP = core.getMaximumPolygonCount();
    // With 2 to 12 polygons, r = 0.5 gives 10 * 0.5 + 2 = 7. The fraction is cut off, and double
    // keeps counts exact that a float could not hold.
    auto polygons = static_cast<std::uint32_t>(static_cast<double>(maxP - minP) * r + minP);
    polygons = std::min(polygons, maxP);
    const std::uint16_t* folder = core.getFolderArray()->getArray();
    std::uint16_t limit = static_cast<std::uint16_t>(core.getMinimumVertexCount() - 1);
    if (polygons != minP)
    {
        // The last triangle drawn needs the vertex whose removal makes it vanish, so that vertex
        // is the highest one kept.
        limit = folder[polygons - 1];
        // The faces one collapse removes come and go together.
        if (polygons < maxP && folder[polygons] == limit)
            ++polygons;
    }
    limit = std::min<std::uint16_t>(limit, static_cast<std::uint16_t>(core.getProxyArray()->getCount() - 1));
    _currentPolygonCount = polygons;
    _currentVertexCount = limit;
    // Equal counts mean the index copy already shows this resolution, so the index array is not
    // locked.
    if (polygons == _lastPolygonCount)
        return;
    remap(polygons, limit);
    _lastPolygonCount = polygons;
    geometryAttr()->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, polygons, 0);
}

void zeMultiResolutionMeshInstance::remap(std::uint32_t polygons, std::uint16_t limit)
{
    Gfx::zeComponentEditInfo lock;
    lock.component = Gfx::ZE_GFX_COMPONENT_INDEX;
    if (!_instanceArray->lock(lock))
        return;
    auto* drawn = static_cast<std::uint16_t*>(lock.data);
    const std::uint16_t* source = _mrmCore->getIndexArray()->getData16();
    const std::uint16_t* proxy = _mrmCore->getProxyArray()->getArray();
    const std::uint16_t old = _lastVertexCount;
    // Only triangles present both before and after hold usable indices; those beyond are filled
    // from the source further down.
    const std::uint32_t kept = 3 * std::min(polygons, _lastPolygonCount);
    // Going coarser can continue from the drawn index, because it already lies on the proxy chain
    // of its input corner. Going finer cannot, as the chain does not lead back up.
    if (old > limit)
        for (std::uint32_t s = 0; s < kept; ++s)
            drawn[s] = resolve(drawn[s], limit, proxy);
    else if (old < limit)
    {
        // Only indices resolved to a vertex whose child comes back change: they are mapped
        // again from their input index.
        Core::zeBitMask& back = *_terminalArrayBits;
        // Going from limit 4 to 6 with proxy[5] = 2 and proxy[6] = 5 marks 2 and 5, along with
        // proxy[4]. A corner with source 6, drawn as 2, is found by its mark and becomes 6 again.
        for (std::uint32_t v = old; v <= limit; ++v)
            back.setBit(proxy[v]);
        for (std::uint32_t s = 0; s < kept; ++s)
            if (back.isBitSet(drawn[s]))
                drawn[s] = resolve(source[s], limit, proxy);
        for (std::uint32_t v = old; v <= limit; ++v)
            back.clearBit(proxy[v]);
    }
    // Triangles that come back are taken from the source, as their old entries were not updated
    // while they were hidden. The range is empty when the count shrinks.
    for (std::uint32_t s = 3 * _lastPolygonCount; s < 3 * polygons; ++s)
        drawn[s] = resolve(source[s], limit, proxy);
    _lastVertexCount = limit;
    _instanceArray->unlock(lock, false);
}

float zeMultiResolutionMeshInstance::resolutionAt(float d) const
{
    if (d <= _nearEvaluationDistance || _evaluationPolicy == EVALUATION_NONE)
        return 1;
    if (d >= _farEvaluationDistance)
        return 0;
    // Both early returns have failed here, so near < d < far and the divisor is above zero. For
    // near 10, far 110 and d = 85, t is 0.25: linear gives 0.25, squared 0.0625 and square root
    // 0.5.
    const float t = (_farEvaluationDistance - d) / (_farEvaluationDistance - _nearEvaluationDistance);
    switch (_evaluationPolicy)
    {
    case EVALUATION_LINEAR:
        return t;
    case EVALUATION_SQUARED:
        return t * t;
    case EVALUATION_SQUARE_ROOT:
        return std::sqrt(t);
    default:
        // A caller has to test for this value, since setTargetResolution would clamp -1 to 0 and
        // show the coarsest mesh.
        return -1;
    }
}

void zeMultiResolutionMeshInstance::postFileRead()
{
    zeGeometry::postFileRead();
    // The stored polygon count is kept as a resolution; the indices are derived again.
    const std::uint32_t stored = _currentPolygonCount;
    // This call resets the current polygon count, which is why it was saved first.
    setMultiResolutionMeshCore(_mrmCore.get());
    if (_mrmCore == nullptr || _mrmCore->getMaximumPolygonCount() <= _mrmCore->getMinimumPolygonCount())
        return setTargetResolution(1);
    const std::uint32_t minP = _mrmCore->getMinimumPolygonCount();
    const double span = _mrmCore->getMaximumPolygonCount() - minP;
    // With 100 to 500 polygons, a stored count of 300 becomes 200 / 400 = 0.5. The test also keeps
    // the unsigned subtraction from wrapping when the stored count is below the minimum.
    setTargetResolution(stored > minP ? static_cast<float>((stored - minP) / span) : 0.0f);
}

} // namespace Qel::Sg
