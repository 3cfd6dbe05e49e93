/*
 * Turns a list of palette indices into a list of matrices. Both setMatrices methods go through
 * resolve, which asks prepare where to write and then copies one matrix per index. They differ
 * only in the lookup they pass in, which returns null for an entry it cannot supply.
 */
#include <zesg/platform/attrs/zeBlendMatrixPaletteAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeBlendMatrixPaletteAttr)
ZE_DEFINE_FIELDS(zeBlendMatrixPaletteAttr)
ZE_DEFINE_OBJECT(zeBlendMatrixPaletteAttrList, zeBlendMatrixPaletteAttr)

bool zeBlendMatrixPaletteAttr::configureWithoutCache(std::int32_t count)
{
    if (count < 0)
        return false;
    // Emptied before resizing, so that indices from an earlier configuration do not survive.
    _indices.clear();
    _cache.clear();
    _cached = false;
    return _indices.resize(count, getMemoryPool());
}

bool zeBlendMatrixPaletteAttr::configure(std::int32_t count)
{
    // If only the cache fails to allocate, the indices stay usable with a target.
    _cached = configureWithoutCache(count) && _cache.resize(count, getMemoryPool());
    return _cached;
}

std::int32_t zeBlendMatrixPaletteAttr::getIndex(std::int32_t k) const
{
    return k >= 0 && k < getIndexCount() ? _indices[k] : -1;
}

bool zeBlendMatrixPaletteAttr::setIndex(std::int32_t k, std::int32_t paletteIndex)
{
    if (k < 0 || k >= getIndexCount())
        return false;
    // The value is not checked here, because the palette's length is known only when resolving.
    _indices[k] = paletteIndex;
    return true;
}

bool zeBlendMatrixPaletteAttr::prepare(zeBlendMatricesAttr* target, Math::zeMatrix44f*& matrices)
{
    if (target == nullptr)
    {
        // May be null without a cache; the false result keeps resolve from using it.
        matrices = _cache.data();
        return _cached;
    }
    if (!target->configure(getIndexCount()))
        return false;
    matrices = target->getMatrices();
    return true;
}

template <class MatrixOf>
bool zeBlendMatrixPaletteAttr::resolve(zeBlendMatricesAttr* target, MatrixOf matrixOf)
{
    Math::zeMatrix44f* matrices = nullptr;
    if (!prepare(target, matrices))
        return false;
    for (std::int32_t k = 0; k < getIndexCount(); ++k)
    {
        const Math::zeMatrix44f* matrix = matrixOf(_indices[k]);
        matrices[k] = matrix != nullptr ? *matrix : Math::zeMatrix44f::kIdentity;
    }
    return true;
}

bool zeBlendMatrixPaletteAttr::setMatricesUsingPalette(const Math::zeMatrix44f* palette, std::int32_t length,
                                                       zeBlendMatricesAttr* target)
{
    // With length 3 and indices 2, 0, 5, the result is palette[2], palette[0] and the identity.
    return resolve(target, [&](std::int32_t entry) -> const Math::zeMatrix44f* {
        return palette != nullptr && entry >= 0 && entry < length ? palette + entry : nullptr;
    });
}

bool zeBlendMatrixPaletteAttr::setMatricesUsingList(const Utils::zeNonRefCountedMatrixObjectList* list,
                                                    zeBlendMatricesAttr* target)
{
    return resolve(target, [&](std::int32_t entry) -> const Math::zeMatrix44f* {
        const Utils::zeMatrixObject* object =
            list != nullptr && entry >= 0 && entry < list->getCount() ? list->get(entry) : nullptr;
        return object != nullptr ? &object->getMatrix() : nullptr;
    });
}

void zeBlendMatrixPaletteAttr::postFileRead()
{
    zeAttr::postFileRead();
    // The flag is persistent but the matrices are not, so their room is made again after loading.
    _cached = _cached && _cache.resize(getIndexCount(), getMemoryPool());
}

} // namespace Qel::Attrs
