/*
 * Describes a vertex layout packed into one 32-bit word and works out sizes and offsets from it.
 * getComponentCount and getValueSize give the size of each component's block, and getVertexSize
 * and getOffset add those blocks up in the order of kLayout. Since both walk the same table, the
 * offsets always fit the vertex size. Changing the table or a value size moves data in every
 * interleaved array, including stored ones.
 */
#include <zesg/platform/gfx/zeVertexFormat.h>

#include <algorithm>

namespace Qel::Gfx {

namespace {

// A format with a bit outside this mask, such as 0x8, is invalid.
constexpr std::uint32_t kKnownBits = 0x00FF0FF7u;

// The components in their order within a vertex.
constexpr ZE_GFX_COMPONENT kLayout[] = {ZE_GFX_COMPONENT_POSITION,     ZE_GFX_COMPONENT_NORMAL,
                                        ZE_GFX_COMPONENT_COLOR,        ZE_GFX_COMPONENT_BLEND_WEIGHT,
                                        ZE_GFX_COMPONENT_BLEND_INDEX,  ZE_GFX_COMPONENT_TEXTURE_COORD,
                                        ZE_GFX_COMPONENT_EXTRA,        ZE_GFX_COMPONENT_TANGENT,
                                        ZE_GFX_COMPONENT_BINORMAL};

} // namespace

// The two bits from bit 20 up may hold 0, 1 or 2 but not 3, so 0x00200000 passes and 0x00300000
// fails although the mask covers both.
bool zeVertexFormat::isValid() const
{
    return (_bits & ~kKnownBits) == 0 && ((_bits >> 20) & 3u) != 3u;
}

zeVertexFormat zeVertexFormat::common(zeVertexFormat a, zeVertexFormat b)
{
    // Only the flags can be intersected bit by bit. Counts need the minimum: 1 & 2 would give 0,
    // while the formats share 1 value.
    const zeVertexFormat flags = a._bits & b._bits & (kPositions | kNormals | kColors | kTangents | kBinormals);
    return flags.withBlendWeightCount(std::min(a.getBlendWeightCount(), b.getBlendWeightCount()))
        .withBlendIndexCount(std::min(a.getBlendIndexCount(), b.getBlendIndexCount()))
        .withTextureCoordSetCount(std::min(a.getTextureCoordSetCount(), b.getTextureCoordSetCount()))
        .withExtraValueCount(std::min(a.getExtraValueCount(), b.getExtraValueCount()));
}

// Returns a copy with one count replaced; mask is given unshifted and max must fit in it. With
// shift 8 and mask 0xF, count 2 turns 0x301 into 0x201. Counts out of range are clamped, so -1
// stores 0.
zeVertexFormat zeVertexFormat::withField(std::uint32_t shift, std::uint32_t mask, std::int32_t max,
                                         std::int32_t count) const
{
    const std::uint32_t value = static_cast<std::uint32_t>(std::clamp(count, 0, max));
    return (_bits & ~(mask << shift)) | (value << shift);
}

std::int32_t zeVertexFormat::getComponentCount(ZE_GFX_COMPONENT component) const
{
    switch (component)
    {
    case ZE_GFX_COMPONENT_POSITION: return hasPositions() ? 1 : 0;
    case ZE_GFX_COMPONENT_NORMAL: return hasNormals() ? 1 : 0;
    case ZE_GFX_COMPONENT_COLOR: return hasColors() ? 1 : 0;
    case ZE_GFX_COMPONENT_TEXTURE_COORD: return getTextureCoordSetCount();
    // Capped at 2, so sizes and offsets never reserve room for more extra values.
    case ZE_GFX_COMPONENT_EXTRA: return std::min(getExtraValueCount(), 2);
    case ZE_GFX_COMPONENT_BLEND_WEIGHT: return getBlendWeightCount();
    case ZE_GFX_COMPONENT_BLEND_INDEX: return getBlendIndexCount();
    case ZE_GFX_COMPONENT_TANGENT: return hasTangents() ? 1 : 0;
    case ZE_GFX_COMPONENT_BINORMAL: return hasBinormals() ? 1 : 0;
    default: return 0;
    }
}

// Bytes of one value: 12 for three floats, 8 for two. The types zeVertexArray reads and writes
// must match these.
std::int32_t zeVertexFormat::getValueSize(ZE_GFX_COMPONENT component)
{
    switch (component)
    {
    case ZE_GFX_COMPONENT_POSITION:
    case ZE_GFX_COMPONENT_NORMAL:
    case ZE_GFX_COMPONENT_TANGENT:
    case ZE_GFX_COMPONENT_BINORMAL: return 12;
    case ZE_GFX_COMPONENT_TEXTURE_COORD: return 8;
    case ZE_GFX_COMPONENT_COLOR:
    case ZE_GFX_COMPONENT_EXTRA:
    case ZE_GFX_COMPONENT_BLEND_WEIGHT: return 4;
    case ZE_GFX_COMPONENT_BLEND_INDEX: return 1;
    default: return 0;
    }
}

std::int32_t zeVertexFormat::getBlockSize(ZE_GFX_COMPONENT component) const
{
    const std::int32_t bytes = getComponentCount(component) * getValueSize(component);
    // Rounds up to a multiple of 4 so that the next block starts aligned: 3 blend indices take 4
    // bytes, and 0 stays 0. Only blend indices need it, as the other sizes are multiples of 4
    // already.
    return (bytes + 3) & ~3;
}

std::int32_t zeVertexFormat::getVertexSize() const
{
    std::int32_t size = 0;
    for (ZE_GFX_COMPONENT component : kLayout)
        size += getBlockSize(component);
    return size;
}

// Adds up the blocks before the component, then the values before index. With positions, colours
// and two texture sets, set 1 starts at 12 + 4 + 8 = 24.
std::int32_t zeVertexFormat::getOffset(ZE_GFX_COMPONENT component, std::int32_t index) const
{
    // Callers in zeVertexArray test for this negative result to detect a value the format lacks.
    if (index < 0 || index >= getComponentCount(component))
        return -1;
    std::int32_t offset = 0;
    for (ZE_GFX_COMPONENT block : kLayout)
    {
        if (block == component)
            return offset + index * getValueSize(component);
        offset += getBlockSize(block);
    }
    // Reached only if a component has a count but no place in kLayout.
    return -1;
}

} // namespace Qel::Gfx
