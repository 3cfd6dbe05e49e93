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
    if (_stateTable == nullptr)
    {
        _ownStateTable.adopt(Attrs::zeNonRefCountedAttrList::_instantiateFromPool(getMemoryPool()));
        _stateTable = _ownStateTable.get();
    }
    // A table of its own holds only the latest state.
    if (_stateTable == _ownStateTable.get())
        _stateTable->removeAll();
    _stateBegin = _stateTable->getCount();
    manager->appendFlushedAttrs(_stateTable);
    _stateCount = _stateTable->getCount() - _stateBegin;
    _geomAttrs->removeAll();
    zeForEachDrawableAttr(geometry, [this](Attrs::zeAttr* attribute) { _geomAttrs->append(attribute); });
}

void zeRenderPackage::draw(Gfx::zeVisualContext* context) const
{
    const std::int32_t stateCount = getStateCount();
    Core::zeObject* const* state = stateCount > 0 ? getState() : nullptr;
    for (std::int32_t i = 0; i < stateCount; ++i)
        static_cast<Attrs::zeAttr*>(state[i])->apply(context);
    for (std::int32_t i = 0; i < _geomAttrs->getCount(); ++i)
        _geomAttrs->get(i)->apply(context);
}

std::int32_t zeRenderPackage::getVertexCount() const
{
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < _geomAttrs->getCount(); ++i)
        if (const Attrs::zePrimitiveAttr* primitives = Attrs::zePrimitiveAttr::dynamicCast(_geomAttrs->get(i)))
            count += primitives->getVertexCount();
    return count;
}

bool zeRenderPackage::isCompound() const
{
    return _theMass != nullptr && _theMass->getCount() > 0;
}

} // namespace Qel::Sg
