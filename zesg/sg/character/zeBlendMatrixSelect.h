#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeTDataList.h>
#include <zesg/platform/math/zeMatrix44fMetaField.h>
#include <zesg/sg/nodes/zeAttrSet.h>

#include <cstdint>

namespace Qel::Sg {

/// An attribute set that skins the vertex-blended geometry below it: drawn, it snapshots the
/// entries `_blendMatrixIndices` of the current blend palette, in order, into a blend-matrices
/// attribute (the geometry's blend matrix k is palette entry index k), then draws as an
/// attribute set. The skeleton matrices are those of the vertex-blend matrix list it was made
/// from; they are kept for tools and do not take part in drawing.
class zeBlendMatrixSelect : public zeAttrSet
{
    ZE_OBJECT(zeBlendMatrixSelect, zeAttrSet)

public:
    /// The most blend matrices one node may select: what the byte blend indices of vertices name.
    static constexpr std::int32_t kMaxBlendMatrices = 256;

    Core::zeIntList* getBlendMatrixIndices() const { return _blendMatrixIndices.get(); }
    /// Replaces the index list (taking a reference).
    void setBlendMatrixIndices(Core::zeIntList* indices) { _blendMatrixIndices = indices; }
    /// The number of indices; 0 without a list.
    std::int32_t getBlendMatrixIndexCount() const;
    /// Sets the number of indices (new ones are 0); a negative count, or one without a list,
    /// changes nothing.
    void setBlendMatrixIndexCount(std::int32_t count);
    /// Sets index `i` to `value`; ignored outside 0 .. count − 1.
    void setBlendMatrixIndex(std::int32_t i, std::int32_t value);
    /// Index `i`, which the caller keeps below the count.
    std::int32_t getBlendMatrixIndex(std::int32_t i) const { return _blendMatrixIndices->get(i); }
    /// Copies the skeleton transform and its inverse.
    void setSkeletonTransform(const Math::zeMatrix44f& transform, const Math::zeMatrix44f& inverse);
    /// The addresses of the skeleton transform and its inverse.
    void getSkeletonTransform(const Math::zeMatrix44f*& transform, const Math::zeMatrix44f*& inverse) const;

    /// True when there are at most kMaxBlendMatrices indices, each within 0 .. paletteLength − 1.
    bool fitsPalette(std::int32_t paletteLength) const;

#define zeBlendMatrixSelect_FIELDS(FIELD)                                                               \
    FIELD(zeSmartPointer<Core::zeIntList>, blendMatrixIndices, .construct())                            \
    FIELD(Math::zeMatrix44f, skeletonTransform, .def(Math::zeMatrix44f::kIdentity))                     \
    FIELD(Math::zeMatrix44f, skeletonInverseTransform, .def(Math::zeMatrix44f::kIdentity))             \
    FIELD(bool, reportedUnfit, .notPersistent())
    ZE_FIELDS(zeBlendMatrixSelect)
};

} // namespace Qel::Sg
