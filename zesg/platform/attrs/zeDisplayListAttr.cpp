/*
 * Edits and walks an ordered attribute list that may contain other display lists. Edits refuse the
 * list itself as a direct entry, while a cycle through nested lists is stopped by the _applying
 * flag during a walk. Both walks skip null entries, which setCount can create.
 */
#include <zesg/platform/attrs/zeDisplayListAttr.h>

#include <zesg/platform/attrs/zeMatrixAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeDisplayListAttr, zeAttrList)
ZE_DEFINE_FIELDS(zeDisplayListAttr)

zeResult zeDisplayListAttr::append(zeAttr* const* attributes, std::int32_t count)
{
    // The whole array is checked before the insertion, so a self reference anywhere in it leaves
    // the list unchanged.
    for (std::int32_t i = 0; i < count && attributes != nullptr; ++i)
        if (attributes[i] == this)
            return kFailure;
    return _attrs->insert(getCount(), count, attributes);
}

zeAttr* zeDisplayListAttr::get(std::int32_t index) const
{
    return index >= 0 && index < getCount() ? _attrs->get(index) : nullptr;
}

zeResult zeDisplayListAttr::set(std::int32_t index, zeAttr* attribute)
{
    return attribute != this ? _attrs->set(index, attribute) : kFailure;
}

zeResult zeDisplayListAttr::concatenate(const zeDisplayListAttr* list)
{
    return list != nullptr ? _attrs->concatenate(list->_attrs.get()) : kFailure;
}

Math::zeMatrix44f* zeDisplayListAttr::getMatrixAddress(Gfx::ZE_GFX_MATRIX_STACK stack, std::int32_t index) const
{
    std::int32_t seen = 0;
    for (std::int32_t i = 0; i < getCount() && index >= 0; ++i)
    {
        zeMatrixAttr* matrix = zeMatrixAttr::dynamicCast(_attrs->get(i));
        // The count advances only on matrices of the wanted stack: for index 1, the first match
        // raises seen to 1 and the second is returned.
        if (matrix != nullptr && matrix->getMatrixStack() == stack && seen++ == index)
            return &matrix->getMatrix();
    }
    return nullptr;
}

void zeDisplayListAttr::setVisualContext(Gfx::zeVisualContext* context)
{
    if (_applying)
        return;
    _applying = true;
    for (std::int32_t i = 0; i < getCount(); ++i)
        if (zeAttr* attribute = _attrs->get(i))
            attribute->setVisualContext(context);
    _applying = false;
}

void zeDisplayListAttr::apply(Gfx::zeVisualContext* context)
{
    // setVisualContext uses the same flag, so calling it on this list while it applies returns at
    // once.
    if (_applying)
        return;
    _applying = true;
    // Each entry is held while it applies: applying may change the list.
    for (std::int32_t i = 0; i < getCount(); ++i)
        if (const zeSmartPointer<zeAttr> attribute = _attrs->get(i))
            attribute->apply(context);
    _applying = false;
}

} // namespace Qel::Attrs
