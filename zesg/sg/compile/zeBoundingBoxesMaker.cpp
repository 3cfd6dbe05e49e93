/*
 * Bounds the vertex positions of a geometry or patch attribute with an axis-aligned box. Each
 * computeBound starts from an inverted box, widens it point by point and then applies the shared
 * static _scale about the centre. Two overloads lock the vertex array and unlock it after the last
 * read; the other reads a stream's vector list directly. When no position is visited the box stays
 * inverted, which is how a caller recognises an empty result.
 */
#include <zesg/sg/compile/zeBoundingBoxesMaker.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/gfx/zeComponentEditInfo.h>
#include <zesg/platform/gfx/zeIndexArray.h>
#include <zesg/platform/gfx/zeVertexArray.h>
#include <zesg/platform/gfx/zeVertexArray2.h>
#include <zesg/platform/gfx/zeVertexData.h>

#include <algorithm>
#include <cstring>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeBoundingBoxesMaker)

namespace {

constexpr float kFar = 1e20f;

/// Positions to visit: `count` of them, the i-th at `data + i * stride` (bytes).
struct zePositions
{
    const std::uint8_t* data = nullptr;
    std::int32_t stride = 0;
    std::int32_t count = 0;

    // Copies the bytes instead of casting the pointer, because an interleaved vertex need not be
    // aligned for zeVec3f. The offset is widened before multiplying so large arrays do not
    // overflow 32 bits.
    Math::zeVec3f at(std::int32_t i) const
    {
        Math::zeVec3f p;
        std::memcpy(&p, data + static_cast<std::ptrdiff_t>(i) * stride, sizeof(p));
        return p;
    }
};

void start(Math::zeVec3f* min, Math::zeVec3f* max)
{
    *min = Math::zeVec3f(kFar, kFar, kFar);
    *max = Math::zeVec3f(-kFar, -kFar, -kFar);
}

void extend(const Math::zeVec3f& p, Math::zeVec3f* min, Math::zeVec3f* max)
{
    *min = Math::zeVec3f(std::min(min->x, p.x), std::min(min->y, p.y), std::min(min->z, p.z));
    *max = Math::zeVec3f(std::max(max->x, p.x), std::max(max->y, p.y), std::max(max->z, p.z));
}

// On one axis, 2 to 6 with a scale of 1.5 has centre 4 and half size 3, giving 1 to 7. An inverted
// start box has centre 0 and a negative half size, so it stays inverted under any positive scale.
void scale(Math::zeVec3f* min, Math::zeVec3f* max)
{
    const Math::zeVec3f& s = zeBoundingBoxesMaker::_scale;
    const Math::zeVec3f half((max->x - min->x) * 0.5f * s.x, (max->y - min->y) * 0.5f * s.y,
                             (max->z - min->z) * 0.5f * s.z);
    const Math::zeVec3f centre((max->x + min->x) * 0.5f, (max->y + min->y) * 0.5f, (max->z + min->z) * 0.5f);
    *min = centre - half;
    *max = centre + half;
}

/// Extends the box by the positions the primitives start from (see computeBound).
void extendByPrimitives(const Attrs::zePrimitiveAttr* geometry, const zePositions& positions, Math::zeVec3f* min,
                        Math::zeVec3f* max)
{
    const std::uint32_t first = geometry->getFirstIndex();
    const Gfx::zeIndexArray* indices = geometry->getIndexArray();
    if (indices != nullptr && first != 0)
    {
        // The 64-bit counter holds every unsigned first index without turning negative; a first
        // index past the end gives no passes.
        for (std::int64_t i = first; i < indices->getIndexCount(); ++i)
        {
            const std::uint32_t vertex = indices->getIndex(static_cast<std::int32_t>(i));
            if (vertex < static_cast<std::uint32_t>(positions.count))
                extend(positions.at(static_cast<std::int32_t>(vertex)), min, max);
        }
        return;
    }
    // The smaller count wins: with first 2, a vertex count of 10 and 8 positions, vertices 2 to 7
    // are visited.
    const std::int32_t end = std::min(geometry->getVertexCount(), positions.count);
    for (std::int64_t i = first; i < end; ++i)
        extend(positions.at(static_cast<std::int32_t>(i)), min, max);
}

/// Locks the positions of `vertices`; false when it has none.
bool lockPositions(Gfx::zeVertexArray* vertices, Gfx::zeComponentEditInfo& lock, zePositions& positions)
{
    lock.component = Gfx::ZE_GFX_COMPONENT_POSITION;
    lock.index = 0;
    if (vertices == nullptr || !vertices->lock(lock))
        return false;
    // Null data becomes a count of 0 but still returns true, because the lock was taken and the
    // caller must release it with the same edit info.
    positions = {static_cast<const std::uint8_t*>(lock.data), lock.stride, lock.data != nullptr ? lock.count : 0};
    return true;
}

} // namespace

void zeBoundingBoxesMaker::computeBound(Attrs::zeGeometryAttr* const geometry, Math::zeVec3f* min, Math::zeVec3f* max)
{
    start(min, max);
    Gfx::zeComponentEditInfo lock;
    zePositions positions;
    if (geometry != nullptr && lockPositions(geometry->getVertexArray(), lock, positions))
    {
        extendByPrimitives(geometry, positions, min, max);
        geometry->getVertexArray()->unlock(lock, true);
    }
    scale(min, max);
}

void zeBoundingBoxesMaker::computeBound(Attrs::zeGeometryAttr2* const geometry, Math::zeVec3f* min, Math::zeVec3f* max)
{
    start(min, max);
    const Gfx::zeVertexData* stream =
        geometry != nullptr ? geometry->findVertexData(Gfx::ZE_GFX_COMPONENT_POSITION, 0) : nullptr;
    // Only a stream stored as a zeVec3f list is read; other data leaves the box empty. The list is
    // tightly packed, so the stride is the vector size.
    const auto* list = stream != nullptr ? Math::zeVec3fList::dynamicCast(stream->getData()) : nullptr;
    if (list != nullptr && list->getCount() > 0)
        extendByPrimitives(geometry, {reinterpret_cast<const std::uint8_t*>(list->getArray()),
                                      static_cast<std::int32_t>(sizeof(Math::zeVec3f)), list->getCount()},
                           min, max);
    scale(min, max);
}

void zeBoundingBoxesMaker::computeBound(Attrs::zePatchAttr* patch, Math::zeVec3f* min, Math::zeVec3f* max)
{
    start(min, max);
    Gfx::zeComponentEditInfo lock;
    zePositions positions;
    if (patch != nullptr && lockPositions(patch->getVertexArray(), lock, positions))
    {
        // Patches have no first index here, so every control point counts.
        for (std::int32_t i = 0; i < positions.count; ++i)
            extend(positions.at(i), min, max);
        patch->getVertexArray()->unlock(lock, true);
    }
    scale(min, max);
}

} // namespace Qel::Sg
