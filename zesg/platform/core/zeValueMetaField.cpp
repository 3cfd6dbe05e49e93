/*
 * Handles field values as raw bytes: setLayout fixes the size, and defaults, copies and
 * comparisons then cover exactly that many bytes.
 */
#include <zesg/platform/core/zeValueMetaField.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeValueMetaField)
ZE_DEFINE_OBJECT(zeBoolMetaField)
ZE_DEFINE_OBJECT(zeUnsignedCharMetaField)
ZE_DEFINE_OBJECT(zeUnsignedShortMetaField)
ZE_DEFINE_OBJECT(zeIntMetaField)
ZE_DEFINE_OBJECT(zeUnsignedIntMetaField)
ZE_DEFINE_OBJECT(zeLongMetaField)
ZE_DEFINE_OBJECT(zeUnsignedLongMetaField)
ZE_DEFINE_OBJECT(zeFloatMetaField)
ZE_DEFINE_OBJECT(zeDoubleMetaField)
ZE_DEFINE_OBJECT(zeUnsignedCharArrayMetaField)
ZE_DEFINE_OBJECT(zeFloatArrayMetaField)

void zeValueMetaField::setLayout(zeScalarType type, std::int32_t count)
{
    // Set the layout before any default, since setDefaultBytes copies getValueSize() bytes: three
    // floats make 12.
    _scalarType = type;
    _scalarCount = count;
}

void zeValueMetaField::initializeValue(zeObject*, void* slot) const
{
    std::memcpy(slot, _default, static_cast<std::size_t>(getValueSize()));
}

void zeValueMetaField::copyValue(zeObject*, void* destination, const void* source, zeCopyContext&) const
{
    std::memcpy(destination, source, static_cast<std::size_t>(getValueSize()));
}

bool zeValueMetaField::isAlikeValue(const void* a, const void* b, zeCompareContext&) const
{
    // Comparing bits makes 0.0f differ from -0.0f, while a NaN matches a NaN with the same bits.
    return std::memcmp(a, b, static_cast<std::size_t>(getValueSize())) == 0;
}

void zeValueMetaField::applyRow(const zeFieldRow& row)
{
    zeMetaField::applyRow(row);
    // A row without a default keeps the bytes already held, initially zeros.
    if (row.hasDefault)
        setDefaultBytes(row.defaultValue);
}

} // namespace Qel::Core
