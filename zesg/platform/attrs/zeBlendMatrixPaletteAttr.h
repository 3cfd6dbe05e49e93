#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/attrs/zeBlendMatricesAttr.h>
#include <zesg/platform/math/zeMatrix44fMetaField.h>
#include <zesg/platform/utils/zeMatrixObject.h>

namespace Qel::Attrs {

/// Skinning matrices chosen from a palette: entry k names the palette entry that becomes
/// vertex-blend matrix k. The choice is resolved against a palette (an array of matrices) or a
/// list of matrix objects, into a zeBlendMatricesAttr or, for a palette configured with a cache,
/// into the attribute's own matrices, which are then what applying it draws with.
class zeBlendMatrixPaletteAttr : public zeAttr
{
    ZE_OBJECT(zeBlendMatrixPaletteAttr, zeAttr)

public:
    /// `count` indices (0) and a cache of `count` identity matrices; false as configureWithoutCache.
    bool configure(std::int32_t count);
    /// `count` indices (0) and no cache; false for a negative count or no memory.
    bool configureWithoutCache(std::int32_t count);
    bool hasCache() const { return _cached; }
    std::int32_t getIndexCount() const { return _indices.count(); }
    /// Entry `k`, or -1 outside the array.
    std::int32_t getIndex(std::int32_t k) const;
    /// False outside the array.
    bool setIndex(std::int32_t k, std::int32_t paletteIndex);
    std::int32_t* getIndices() { return _indices.data(); }
    /// The cache (null without one).
    const Math::zeMatrix44f* getCachedMatrices() const { return _cached ? _cache.data() : nullptr; }

    /// Matrix k becomes palette[index k] (the identity for an index outside 0..length − 1), in
    /// `target` (which is configured for the index count) or, with a null target, in the cache.
    /// False with neither, or when the target cannot be configured.
    bool setMatricesUsingPalette(const Math::zeMatrix44f* palette, std::int32_t length,
                                 zeBlendMatricesAttr* target = nullptr);
    /// The same from the matrices of a list of matrix objects (null entries give the identity).
    bool setMatricesUsingList(const Utils::zeNonRefCountedMatrixObjectList* list,
                              zeBlendMatricesAttr* target = nullptr);

#define zeBlendMatrixPaletteAttr_FIELDS(FIELD)                                                          \
    FIELD(Core::zeMemoryRef<std::int32_t>, indices)                                                     \
    FIELD(bool, cached)                                                                                 \
    FIELD(Core::zeMemoryRef<Math::zeMatrix44f>, cache, .notPersistent())
    ZE_FIELDS(zeBlendMatrixPaletteAttr)

    void postFileRead() override;

private:
    /// Finds the matrices to fill: the target's, configured for the index count, or the cache.
    bool prepare(zeBlendMatricesAttr* target, Math::zeMatrix44f*& matrices);
    /// Fills matrix k from `matrixOf(index k)`, which gives null for an entry it does not have.
    template <class MatrixOf>
    bool resolve(zeBlendMatricesAttr* target, MatrixOf matrixOf);
};

/// A counted list of blend-matrix palette attributes.
class zeBlendMatrixPaletteAttrList : public Core::zeTObjectList<zeBlendMatrixPaletteAttr, Core::zeObjectList>
{
    ZE_OBJECT(zeBlendMatrixPaletteAttrList, Core::zeObjectList)
};

} // namespace Qel::Attrs
