/*
 * Records the render state and the drawables of one geometry as two ranges of an attribute table
 * and replays them later. build() appends the manager's attributes and then those of the geometry;
 * draw() applies the ranges in the same order. Since the table can be shared with other packages,
 * a package remembers only where its ranges begin and how long they are.
 */
#include <zesg/sg/render/zeRenderPackage.h>

#include <zesg/platform/attrs/zePrimitiveAttr.h>
#include <zesg/platform/attrs/zeTextureBindAttr.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/render/zeAttrStackManager.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeRenderPackage, Attrs::zeNonRefCountedAttrList, zeRenderPackageList)
ZE_DEFINE_FIELDS(zeRenderPackage)
ZE_DEFINE_OBJECT(zeRenderPackageList, zeRenderPackage)
ZE_DEFINE_OBJECT(zeRenderPackagePool, zeRenderPackage)

void zeRenderPackage::build(zeGeometry* geometry, zeAttrStackManager* manager)
{
    _sortingCache = manager->getTop(Attrs::zeTextureBindAttr::getClassMeta(), 0);
    if (_attrTable == nullptr)
    {
        // Packages handed out by a sorter already point at its table, so this serves those built
        // outside one.
        _ownAttrTable.adopt(Attrs::zeNonRefCountedAttrList::_instantiateFromPool(getMemoryPool()));
        _attrTable = _ownAttrTable.get();
    }
    // A table of its own holds only the latest state.
    if (_attrTable == _ownAttrTable.get())
        _attrTable->removeAll();
    // The lengths are taken as differences because the calls below append a varying number of
    // entries: 40 before and 46 after make a state of 6.
    _stateBegin = _attrTable->getCount();
    manager->appendFlushedAttrs(_attrTable);
    _stateCount = _attrTable->getCount() - _stateBegin;
    _geomBegin = _attrTable->getCount();
    zeForEachDrawableAttr(geometry, [this](Attrs::zeAttr* attribute) { _attrTable->append(attribute); });
    _geomCount = _attrTable->getCount() - _geomBegin;
}

void zeRenderPackage::draw(Gfx::zeVisualContext* context) const
{
    const std::int32_t stateCount = getStateCount();
    Core::zeObject* const* state = stateCount > 0 ? getState() : nullptr;
    for (std::int32_t i = 0; i < stateCount; ++i)
        static_cast<Attrs::zeAttr*>(state[i])->apply(context);
    const std::int32_t geometryCount = getGeometryCount();
    Core::zeObject* const* geometry = geometryCount > 0 ? getGeometry() : nullptr;
    for (std::int32_t i = 0; i < geometryCount; ++i)
        static_cast<Attrs::zeAttr*>(geometry[i])->apply(context);
}

std::int32_t zeRenderPackage::getVertexCount() const
{
    std::int32_t count = 0;
    const std::int32_t geometryCount = getGeometryCount();
    Core::zeObject* const* geometry = geometryCount > 0 ? getGeometry() : nullptr;
    // Attributes other than primitives fail the cast and add nothing.
    for (std::int32_t i = 0; i < geometryCount; ++i)
        if (const Attrs::zePrimitiveAttr* primitives = Attrs::zePrimitiveAttr::dynamicCast(geometry[i]))
            count += primitives->getVertexCount();
    return count;
}

bool zeRenderPackage::isCompound() const
{
    return _theMass != nullptr && _theMass->getCount() > 0;
}

} // namespace Qel::Sg
