#pragma once

#include <zesg/platform/gfx/zeGfxTypes.h>

#include <cstdint>

namespace Qel::Gfx {

/// The layout of one vertex, as a 32-bit value:
///
///     bit 0       positions (three floats)
///     bit 1       normals (three floats)
///     bit 2       colours (one packed 0xAARRGGBB value, also readable as four floats)
///     bits 4-7    number of blend weights (one float each)
///     bits 8-11   number of blend indices (one byte each)
///     bits 16-19  number of texture coordinate sets (two floats each)
///     bits 20-21  extra per-vertex values: 0, 1 or 2 floats
///     bit 22      tangents (three floats)
///     bit 23      binormals (three floats)
///
/// In a vertex the components follow each other in that order, the blend indices padded to a
/// multiple of four bytes, so every float is four-byte aligned. `|` and `&` combine the raw bits
/// (they do not add or intersect the counts; common() does).
class zeVertexFormat
{
public:
    static constexpr std::uint32_t kPositions = 1u << 0;
    static constexpr std::uint32_t kNormals = 1u << 1;
    static constexpr std::uint32_t kColors = 1u << 2;
    static constexpr std::uint32_t kTangents = 1u << 22;
    static constexpr std::uint32_t kBinormals = 1u << 23;
    /// The largest count of a four-bit field.
    static constexpr std::int32_t kMaxCount = 15;

    constexpr zeVertexFormat() = default;
    constexpr zeVertexFormat(std::uint32_t bits) : _bits(bits) {}

    constexpr std::uint32_t getBits() const { return _bits; }
    constexpr bool hasPositions() const { return (_bits & kPositions) != 0; }
    constexpr bool hasNormals() const { return (_bits & kNormals) != 0; }
    constexpr bool hasColors() const { return (_bits & kColors) != 0; }
    constexpr bool hasTangents() const { return (_bits & kTangents) != 0; }
    constexpr bool hasBinormals() const { return (_bits & kBinormals) != 0; }
    constexpr std::int32_t getBlendWeightCount() const { return static_cast<std::int32_t>((_bits >> 4) & 15u); }
    constexpr std::int32_t getBlendIndexCount() const { return static_cast<std::int32_t>((_bits >> 8) & 15u); }
    constexpr std::int32_t getTextureCoordSetCount() const { return static_cast<std::int32_t>((_bits >> 16) & 15u); }
    constexpr std::int32_t getExtraValueCount() const { return static_cast<std::int32_t>((_bits >> 20) & 3u); }

    /// The same format with another count (clamped to 0..15, extra values to 0..2).
    zeVertexFormat withBlendWeightCount(std::int32_t count) const { return withField(4, 15u, kMaxCount, count); }
    zeVertexFormat withBlendIndexCount(std::int32_t count) const { return withField(8, 15u, kMaxCount, count); }
    zeVertexFormat withTextureCoordSetCount(std::int32_t count) const { return withField(16, 15u, kMaxCount, count); }
    zeVertexFormat withExtraValueCount(std::int32_t count) const { return withField(20, 3u, 2, count); }

    /// True when only the bits above are set and the extra-value field is at most 2.
    bool isValid() const;
    /// What both formats hold: the flags both set and, for each count, the smaller one.
    static zeVertexFormat common(zeVertexFormat a, zeVertexFormat b);

    /// How many values of `component` a vertex holds: 0 or 1 for the single components, the
    /// count for blend weights, blend indices, texture coordinate sets and extra values.
    std::int32_t getComponentCount(ZE_GFX_COMPONENT component) const;
    /// The bytes of one value of `component` (a texture coordinate set is one value of 8 bytes).
    static std::int32_t getValueSize(ZE_GFX_COMPONENT component);
    /// The bytes of one vertex.
    std::int32_t getVertexSize() const;
    /// The byte offset of value `index` of `component` within a vertex; -1 when the format does
    /// not hold it.
    std::int32_t getOffset(ZE_GFX_COMPONENT component, std::int32_t index) const;

    friend constexpr zeVertexFormat operator|(zeVertexFormat a, zeVertexFormat b) { return a._bits | b._bits; }
    friend constexpr zeVertexFormat operator&(zeVertexFormat a, zeVertexFormat b) { return a._bits & b._bits; }
    constexpr bool operator==(const zeVertexFormat&) const = default;

private:
    zeVertexFormat withField(std::uint32_t shift, std::uint32_t mask, std::int32_t max, std::int32_t count) const;
    /// The bytes all values of `component` take in a vertex, padding included.
    std::int32_t getBlockSize(ZE_GFX_COMPONENT component) const;

    std::uint32_t _bits = 0;
};

} // namespace Qel::Gfx
