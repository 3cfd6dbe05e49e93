/*
 * Blends the weighted displacements of a base mesh's targets into the instance's own vertex array,
 * which its geometry attribute draws. setBase comes first: it copies the base's vertices, replaces
 * the weight lists and builds the attribute. Weights are then set directly or by a sequence, and
 * update compares them with those of the last rebuild. On a difference, rebuildVA recomputes the
 * affected vertices from the base rather than from their last result, so rounding errors do not
 * pile up. transform works on a deep copy of the base, as other instances may share the original,
 * and passes that copy through setBase again.
 */
#include <zesg/sg/deform/zeMorphInstance.h>

#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeReportWarning.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeMorphInstance, zeMorphBase, Core::zeFloatList, Core::zeUnsignedCharList, Core::zeBitMask,
                 Gfx::zeVertexArray, zeMorphSequence, Attrs::zeGeometryAttr)
ZE_DEFINE_FIELDS(zeMorphInstance)

namespace {

// Vertices stay on the CPU: they are rewritten whenever a weight changes.
constexpr std::uint32_t kKeepData = Gfx::ZE_GFX_USAGE_KEEP_DATA;

Math::zeVec3f readVector(const Gfx::zeComponentEditInfo& info, std::int32_t vertex)
{
    Math::zeVec3f value;
    // The stride is in bytes, and copying makes no demand on alignment. The offset is widened
    // before multiplying, because 100 million vertices of 32 bytes already exceed a 32-bit int.
    std::memcpy(&value, static_cast<const std::uint8_t*>(info.data) + static_cast<std::ptrdiff_t>(vertex) * info.stride,
                sizeof value);
    return value;
}

void writeVector(const Gfx::zeComponentEditInfo& info, std::int32_t vertex, const Math::zeVec3f& value)
{
    std::memcpy(static_cast<std::uint8_t*>(info.data) + static_cast<std::ptrdiff_t>(vertex) * info.stride, &value,
                sizeof value);
}

template <class ListList>
std::int32_t countOf(const ListList* lists)
{
    return lists != nullptr ? lists->getCount() : 0;
}

bool hasDisplacements(const Math::zeVec3fListList* displacements, const Core::zeIntListList* indices,
                      std::int32_t targets)
{
    // One target with both lists and at least one displacement is enough. Without any, rebuildVA
    // leaves the component unlocked and untouched.
    for (std::int32_t i = 0; i < targets && i < countOf(indices) && i < countOf(displacements); ++i)
        if (indices->get(i) != nullptr && displacements->get(i) != nullptr && displacements->get(i)->getCount() > 0)
            return true;
    return false;
}

// The vertices the primitives of a base without index array draw, from vertex 0 on.
std::uint64_t drawnVertexCount(const zeMorphBase& base)
{
    // The sum is kept in 64 bits because a 32-bit primitive count times 3 can overflow: 1.5
    // billion triangles need 4.5 billion vertices. transformComponent later cuts the result to
    // what the array holds.
    const std::uint64_t count = base.getPrimitiveCount();
    switch (base.getPrimitiveType())
    {
    case Gfx::ZE_GFX_DRAW_POINTS:
        return count;
    case Gfx::ZE_GFX_DRAW_LINES:
        return 2 * count;
    case Gfx::ZE_GFX_DRAW_TRIANGLES:
        return 3 * count;
    case Gfx::ZE_GFX_DRAW_LINE_STRIPS:
    case Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS:
    case Gfx::ZE_GFX_DRAW_TRIANGLE_FANS: {
        std::uint64_t total = 0;
        for (std::uint32_t i = 0; i < base.getPrimitiveCount(); ++i)
            total += base.getPrimitiveLength(i);
        return total;
    }
    default:
        return 0;
    }
}

void transformVectors(const Gfx::zeComponentEditInfo& info, std::int32_t count, const Math::zeMatrix44f& m, bool points)
{
    // Tightly packed vectors form a plain array and can be transformed in place in one call; in an
    // interleaved layout each one has to be picked out by its stride.
    if (info.stride == static_cast<std::int32_t>(sizeof(Math::zeVec3f)))
    {
        auto* vectors = static_cast<Math::zeVec3f*>(info.data);
        points ? m.transformPoints(vectors, vectors, count) : m.transformVectors(vectors, vectors, count);
        return;
    }
    for (std::int32_t v = 0; v < count; ++v)
    {
        Math::zeVec3f value = readVector(info, v);
        points ? value.transformPoint(m) : value.transformVector(m);
        writeVector(info, v, value);
    }
}

void transformDisplacements(Math::zeVec3fListList* lists, const Math::zeMatrix44f& m)
{
    // Displacements are differences between points, so they are transformed as vectors and ignore
    // translation. Under "scale by 2, then add 10", base 1 with displacement 3 at weight 0.5 is
    // 2.5 and maps to 15; the transformed parts, 12 and 6, also give 12 + 3 = 15.
    for (std::int32_t i = 0; i < countOf(lists); ++i)
        if (Math::zeVec3fList* list = lists->get(i))
            m.transformVectors(list->getArray(), list->getArray(), list->getCount());
}

/// Locks `component` of the base array and of the transformed array; transforms `count`
/// (at most the locked count) entries as points or vectors.
std::int32_t transformComponent(Gfx::zeVertexArray& vertices, Gfx::ZE_GFX_COMPONENT component, std::uint64_t wanted,
                                const Math::zeMatrix44f& m, bool points)
{
    Gfx::zeComponentEditInfo info;
    info.component = component;
    // A result of -1 means the component could not be locked, which differs from 0, where it was
    // locked but no vertex was wanted.
    if (!vertices.lock(info))
        return -1;
    const auto count = static_cast<std::int32_t>(std::min<std::uint64_t>(wanted, static_cast<std::uint64_t>(info.count)));
    transformVectors(info, count, m, points);
    vertices.unlock(info, false);
    return count;
}

} // namespace

/// One morphed component (positions or normals) of a rebuild: both arrays locked, the dirty mask
/// of the rebuild and the targets' lists.
struct zeMorphInstance::Component
{
    Component(Core::zeBitMask* mask, Core::zeIntListList* indexLists, Math::zeVec3fListList* displacementLists)
        : dirty(mask), indices(indexLists), displacements(displacementLists)
    {
    }

    Gfx::zeComponentEditInfo base;
    Gfx::zeComponentEditInfo morph;
    Core::zeBitMask* dirty = nullptr;
    Core::zeIntListList* indices = nullptr;
    Math::zeVec3fListList* displacements = nullptr;
    // Set only once both arrays are locked. A component never locked, or whose lock failed, is
    // skipped by the morphing loop and by unlock.
    bool on = false;

    /// Locks the component in both arrays; false (nothing locked) when either lacks it.
    bool lock(Gfx::zeVertexArray& from, Gfx::zeVertexArray& to, Gfx::ZE_GFX_COMPONENT component)
    {
        base.component = morph.component = component;
        if (!from.lock(base))
            return false;
        // Both locks are held or neither: if the second fails, the first is given back at once,
        // since unlock does nothing while the flag is false.
        if (!to.lock(morph))
        {
            from.unlock(base, true);
            return false;
        }
        return on = true;
    }
    void unlock(Gfx::zeVertexArray& from, Gfx::zeVertexArray& to) const
    {
        if (!on)
            return;
        // The base is only read and is released with true; the morphed array has been written and
        // is released with false.
        from.unlock(base, true);
        to.unlock(morph, false);
    }
    // A vertex is read from one array and written to the other, so it must lie inside both.
    std::int32_t vertexLimit() const { return std::min(base.count, morph.count); }
    Core::zeIntList* indexList(std::int32_t target) const
    {
        return target < countOf(indices) ? indices->get(target) : nullptr;
    }
    const Math::zeVec3fList* displacementList(std::int32_t target) const
    {
        return target < countOf(displacements) ? displacements->get(target) : nullptr;
    }
};

// ---- base and weights -----------------------------------------------------------------------

void zeMorphInstance::setBase(zeMorphBase* base)
{
    // The old copy is dropped first, so if the new one cannot be configured, update finds no array
    // and does nothing instead of morphing the previous mesh.
    _base = base;
    _morphVa = nullptr;
    if (base != nullptr && base->getVertexArray() != nullptr)
    {
        const Gfx::zeVertexArray* source = base->getVertexArray();
        zeSmartPointer<Gfx::zeVertexArray> copy;
        copy.adopt(Gfx::zeVertexArray::_instantiateFromPool(getMemoryPool()));
        // The copy takes the base's format and vertex count, so a vertex index means the same
        // vertex in both arrays.
        if (copy->configure(source->getFormat(), source->getVertexCount(), source->getUsageFlags() | kKeepData))
        {
            const std::size_t bytes = static_cast<std::size_t>(source->getVertexCount()) *
                                      static_cast<std::size_t>(source->getVertexSize());
            if (bytes != 0)
                std::memcpy(copy->getData(), source->getData(), bytes);
            copy->finish();
            _morphVa = copy;
        }
    }
    // Weights belong to the targets of one base and are not carried over; callers set them again
    // after changing the base.
    resetWeights(base != nullptr ? base->getTargetCount() : 0);
    // Removes all attributes, not just the geometry of the previous base, so others must be
    // appended again after this call. With a null base the node stays empty.
    while (getAttrCount() > 0)
        removeAttr(0);
    if (base == nullptr || getAttrs() == nullptr)
        return;
    zeSmartPointer<Attrs::zeGeometryAttr> geometry;
    geometry.adopt(Attrs::zeGeometryAttr::_instantiateFromPool(getMemoryPool()));
    geometry->setVertexArray(_morphVa.get());
    geometry->setIndexArray(base->getIndexArray());
    geometry->configurePrimitives(base->getPrimitiveType(), base->getPrimitiveCount(), base->getPrimitiveOffset());
    // Strips and fans differ in length, so the primitive count alone does not describe them. The
    // lengths follow configurePrimitives, which sets how many primitives there are.
    if (Attrs::zePrimitiveAttr::isStripType(base->getPrimitiveType()))
        for (std::uint32_t i = 0; i < base->getPrimitiveCount(); ++i)
            geometry->setPrimitiveLength(static_cast<std::int32_t>(i), base->getPrimitiveLength(i));
    if (!geometry->isConsistent())
    {
        // A base whose primitives leave its arrays draws nothing rather than read outside them.
        geometry->configurePrimitives(base->getPrimitiveType(), 0, 0);
        geometry->setIndexArray(nullptr);
        Core::zeReportWarning("zeMorphInstance: the base's primitives do not match its arrays; nothing is drawn");
    }
    appendAttr(geometry.get());
}

void zeMorphInstance::resetWeights(std::int32_t count)
{
    _coef.adopt(Core::zeFloatList::_instantiateFromPool(getMemoryPool()));
    _oldCoef.adopt(Core::zeFloatList::_instantiateFromPool(getMemoryPool()));
    _coefSource.adopt(Core::zeUnsignedCharList::_instantiateFromPool(getMemoryPool()));
    _coef->setCount(count);
    _oldCoef->setCount(count);
    _coefSource->setCount(count);
}

void zeMorphInstance::setCoefficient(std::int32_t index, float weight)
{
    if (_coef != nullptr)
        _coef->set(index, weight);
}

float zeMorphInstance::getCoefficient(std::int32_t index) const
{
    if (_coef == nullptr || index < 0 || index >= _coef->getCount())
        return 0;
    return _coef->get(index);
}

std::int32_t zeMorphInstance::getCoefficientCount() const
{
    const zeMorphBase* base = activeBase();
    return base != nullptr ? base->getCoefficientCount() : 0;
}

bool zeMorphInstance::weightsChanged(std::int32_t count) const
{
    // Written as a negated equality so that a NaN weight, which never equals itself, counts as a
    // change and causes a rebuild on every update.
    for (std::int32_t i = 0; i < count; ++i)
        if (!(_coef->get(i) == _oldCoef->get(i)))
            return true;
    return false;
}

// ---- rebuild --------------------------------------------------------------------------------

void zeMorphInstance::update()
{
    if (_morphVa != nullptr)
        rebuildVA();
}

void zeMorphInstance::update(std::int64_t ns)
{
    // The sequence gets the weight list before the comparison in rebuildVA, so weights it writes
    // for this time show in the same update.
    if (_morphSeq != nullptr)
        _morphSeq->update(_coef.get(), ns);
    update();
}

void zeMorphInstance::morphTarget(Component& component, Core::zeIntList* indices,
                                  const Math::zeVec3fList* displacements, float weight)
{
    // An empty list lacks even the sentinel; adding it restores the rule that the last entry is
    // not a vertex, on which the count below relies.
    if (indices->getCount() == 0)
    {
        indices->append(zeMorphBase::kIndexSentinel);
        return;
    }
    // Lists read from a file may disagree in length or name vertices outside the arrays.
    const std::int32_t count =
        std::min(indices->getCount() - 1, displacements != nullptr ? displacements->getCount() : 0);
    const std::int32_t limit = component.vertexLimit();
    for (std::int32_t j = 0; j < count; ++j)
    {
        const std::int32_t v = indices->get(j);
        if (v < 0 || v >= limit)
            continue;
        // The dirty bit tells whether an earlier target already wrote this vertex in the current
        // rebuild. The first one starts from the base, later ones add to the running sum: base 1
        // with displacements 4 at weight 0.5 and 8 at 0.25 gives 3, then 5. The bit therefore has
        // to be tested before it is set.
        Math::zeVec3f value = component.dirty->isBitSet(v) ? readVector(component.morph, v) : readVector(component.base, v);
        // At weight 0 the vertex is still written below, which puts the base value back after a
        // target is switched off.
        if (weight != 0)
            value += displacements->get(j) * weight;
        component.dirty->setBit(v);
        writeVector(component.morph, v, value);
    }
}

void zeMorphInstance::rebuildVA()
{
    zeMorphBase* base = activeBase();
    if (base == nullptr || _morphVa == nullptr)
        return;
    const std::int32_t n = base->getTargetCount();
    // Weight lists that are missing or too short for the base are replaced, because the code below
    // reads n entries from both without checking. Longer lists are kept and their surplus is
    // ignored.
    if (_coef == nullptr || _oldCoef == nullptr || _coefSource == nullptr || _coef->getCount() < n ||
        _oldCoef->getCount() < n)
        resetWeights(n);
    if (!weightsChanged(n))
        return;
    Gfx::zeVertexArray* from = base->getVertexArray();
    if (from == nullptr)
        return;
    Component positions(_dirty.get(), base->_posIndexList.get(), base->_posDispList.get());
    Component normals(_dirtyNormal.get(), base->_normIndexList.get(), base->_normDispList.get());
    if (hasDisplacements(positions.displacements, positions.indices, n))
        positions.lock(*from, *_morphVa, Gfx::ZE_GFX_COMPONENT_POSITION);
    if (hasDisplacements(normals.displacements, normals.indices, n))
        normals.lock(*from, *_morphVa, Gfx::ZE_GFX_COMPONENT_NORMAL);
    // Bits left from the last rebuild would make morphTarget add to old results instead of
    // starting from the base.
    for (Core::zeBitMask* mask : {_dirty.get(), _dirtyNormal.get()})
        if (mask != nullptr)
        {
            mask->setBitCount(_morphVa->getVertexCount());
            mask->clearAll();
        }
    for (std::int32_t i = 0; i < n; ++i)
    {
        const float weight = _coef->get(i);
        // A target at 0 both now and at the last rebuild has nothing to add or undo. One that fell
        // from 0.5 to 0 must still run to restore its vertices, and one with an unchanged nonzero
        // weight must run again because its vertices restart from the base.
        if (weight == 0 && _oldCoef->get(i) == 0)
            continue;
        for (Component* component : {&positions, &normals})
            if (component->on && component->dirty != nullptr)
                if (Core::zeIntList* indices = component->indexList(i))
                    morphTarget(*component, indices, component->displacementList(i), weight);
        // Recorded even when no component was morphed; otherwise weightsChanged would report the
        // same difference on every update. It comes after the test above, which needs the previous
        // value.
        _oldCoef->get(i) = weight;
    }
    // Adding displacements changes a normal's length, so this waits until all targets are summed;
    // normalizing between targets would distort their weights. Only touched normals are visited,
    // including those just restored from the base.
    if (normals.on && normals.dirty != nullptr)
        for (std::int32_t v = 0; v < normals.vertexLimit(); ++v)
            if (normals.dirty->isBitSet(v))
            {
                Math::zeVec3f normal = readVector(normals.morph, v);
                normal.normalize();
                writeVector(normals.morph, v, normal);
            }
    positions.unlock(*from, *_morphVa);
    normals.unlock(*from, *_morphVa);
}

// ---- transform and files --------------------------------------------------------------------

void zeMorphInstance::transformBase(zeMorphBase& base, const Math::zeMatrix44f& m)
{
    Gfx::zeVertexArray* vertices = base.getVertexArray();
    if (vertices == nullptr)
        return;
    // An index array may refer to any vertex, so all are transformed; without one, only the
    // vertices the primitives draw are.
    const std::uint64_t wanted = base.getIndexArray() != nullptr ? static_cast<std::uint64_t>(vertices->getVertexCount())
                                                                 : drawnVertexCount(base);
    const std::int32_t moved = transformComponent(*vertices, Gfx::ZE_GFX_COMPONENT_POSITION, wanted, m, true);
    // If the positions could not be locked, their displacements stay as they are too, since moving
    // only one of them would mix two coordinate spaces.
    if (moved >= 0)
        transformDisplacements(base._posDispList.get(), m);
    Math::zeMatrix44f normalMatrix;
    if (!vertices->getFormat().hasNormals() || !normalMatrix.invert(m))
        return;
    // Normals take the inverse transpose, which keeps them perpendicular to the surface under
    // uneven scaling. If the matrix has no inverse, the normals are left alone although the
    // positions have already moved.
    normalMatrix.transpose();
    transformComponent(*vertices, Gfx::ZE_GFX_COMPONENT_NORMAL, moved >= 0 ? static_cast<std::uint64_t>(moved) : 0,
                       normalMatrix, false);
    transformDisplacements(base._normDispList.get(), normalMatrix);
}

void zeMorphInstance::transform(const Math::zeMatrix44f& m)
{
    // The first call makes the private copy; later calls find it and transform it further, so
    // successive matrices accumulate.
    if (_privateBase == nullptr)
    {
        if (_base == nullptr)
            return;
        _privateBase.adopt(zeMorphBase::_instantiateFromPool(getMemoryPool()));
        _privateBase->copyDeep(_base.get());
        _base = nullptr;
    }
    transformBase(*_privateBase, m);
    // Rebuilds the morphed array and the geometry from the transformed copy. This also replaces
    // the weight lists, so weights set before the call have to be set again.
    setBase(_privateBase.get());
}

void zeMorphInstance::postFileRead()
{
    zeGeometry::postFileRead();
    // Rebuilding writes vertices on the CPU, so an instance read from a file needs the same flag
    // that setBase gives a new copy.
    updateUsageFlags(kKeepData, true);
}

} // namespace Qel::Sg
