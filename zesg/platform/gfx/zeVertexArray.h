#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/gfx/zeComponentEditInfo.h>
#include <zesg/platform/gfx/zeVertexFormat.h>
#include <zesg/platform/math/zeVec2f.h>
#include <zesg/platform/math/zeVec3f.h>
#include <zesg/platform/math/zeVec4f.h>

#include <cstdint>

namespace Qel::Gfx {

/// Interleaved vertex data: getVertexCount() vertices of one zeVertexFormat, each
/// getVertexSize() bytes, kept in the array's memory pool (floats and words in the byte order of
/// the machine, which scene files share: little-endian).
///
/// Accessors name a vertex and, for components with several values, the value; they check both
/// and do nothing (setters return false, getters return zero) for a vertex outside the array or
/// a component the format lacks. The revision counts changes of the data: configure, finish and
/// every unlock that wrote increase it, so a device can tell whether its copy is current.
///
/// An array read from a scene file is made consistent in postFileRead: an unknown format empties
/// it, and a vertex count that its bytes do not hold is cut down to what they hold.
class zeVertexArray : public Core::zeObject
{
    ZE_OBJECT(zeVertexArray, Core::zeObject)

public:
    /// Gives the array `vertexCount` zeroed vertices of `format`. False, leaving the array as it
    /// was, for an invalid format, a negative count, too many bytes or no memory.
    bool configure(zeVertexFormat format, std::int32_t vertexCount, std::uint32_t usageFlags);
    /// Changes the format keeping the vertex count and every component both formats hold; the
    /// others are zero. False for an invalid format.
    bool reformat(zeVertexFormat format);

    zeVertexFormat getFormat() const { return zeVertexFormat(_format); }
    std::int32_t getVertexCount() const { return _vertexCount; }
    std::int32_t getVertexSize() const { return getFormat().getVertexSize(); }
    /// ZE_GFX_USAGE bits.
    std::uint32_t getUsageFlags() const { return _usageFlags; }
    void setUsageFlags(std::uint32_t flags) { _usageFlags = flags; }
    /// The first byte of vertex 0 (null for an empty array).
    std::uint8_t* getData() { return _data.data(); }
    const std::uint8_t* getData() const { return _data.data(); }
    std::uint32_t getRevision() const { return _revision; }

    Math::zeVec3f getPosition(std::int32_t vertex) const;
    bool setPosition(std::int32_t vertex, const Math::zeVec3f& position);
    Math::zeVec3f getNormal(std::int32_t vertex) const;
    bool setNormal(std::int32_t vertex, const Math::zeVec3f& normal);
    /// The packed colour 0xAARRGGBB.
    std::uint32_t getColor(std::int32_t vertex) const;
    bool setColor(std::int32_t vertex, std::uint32_t argb);
    /// The colour as four floats (r, g, b, a in x, y, z, w).
    Math::zeVec4f getColorAsFloats(std::int32_t vertex) const;
    bool setColor(std::int32_t vertex, const Math::zeVec4f& color);
    float getBlendWeight(std::int32_t vertex, std::int32_t weight) const;
    bool setBlendWeight(std::int32_t vertex, std::int32_t weight, float value);
    std::uint8_t getBlendIndex(std::int32_t vertex, std::int32_t index) const;
    bool setBlendIndex(std::int32_t vertex, std::int32_t index, std::uint8_t value);
    Math::zeVec2f getTextureCoord(std::int32_t vertex, std::int32_t set) const;
    bool setTextureCoord(std::int32_t vertex, std::int32_t set, const Math::zeVec2f& coord);
    float getExtraValue(std::int32_t vertex, std::int32_t value) const;
    bool setExtraValue(std::int32_t vertex, std::int32_t value, float extra);
    Math::zeVec3f getTangent(std::int32_t vertex) const;
    bool setTangent(std::int32_t vertex, const Math::zeVec3f& tangent);
    Math::zeVec3f getBinormal(std::int32_t vertex) const;
    bool setBinormal(std::int32_t vertex, const Math::zeVec3f& binormal);

    /// Copies into vertex `destinationIndex` of `destination` the components of vertex
    /// `sourceIndex` of `source` that `format`, the source and the destination all hold (for
    /// counts, the smallest of the three); the destination's other components are left alone.
    /// False when an array is null or a vertex is outside its array.
    static bool copyVertex(zeVertexArray* destination, std::int32_t destinationIndex, const zeVertexArray* source,
                           std::int32_t sourceIndex, zeVertexFormat format);

    /// Locks the component `info` names (see zeComponentEditInfo); false when the format lacks
    /// it. An empty array locks with a null address and a count of 0.
    bool lock(zeComponentEditInfo& info);
    /// Ends a lock; `unchanged` tells that nothing was written (the revision then stays).
    void unlock(const zeComponentEditInfo& info, bool unchanged);
    /// Tells the array that it was filled in bulk: the revision increases.
    void finish() { ++_revision; }

    /// Makes the stored count agree with the stored bytes (see above); false when it had to
    /// change something.
    bool validate();
    void postFileRead() override;

#define zeVertexArray_FIELDS(FIELD)                                                                     \
    FIELD(std::uint32_t, format)                                                                        \
    FIELD(std::int32_t, vertexCount)                                                                    \
    FIELD(std::uint32_t, usageFlags)                                                                    \
    FIELD(Core::zeMemoryRef<std::uint8_t>, data)
    ZE_FIELDS(zeVertexArray)

private:
    /// The address of value `index` of `component` in `vertex`, or null.
    std::uint8_t* address(ZE_GFX_COMPONENT component, std::int32_t index, std::int32_t vertex) const;
    template <class T>
    T read(ZE_GFX_COMPONENT component, std::int32_t index, std::int32_t vertex) const;
    template <class T>
    bool write(ZE_GFX_COMPONENT component, std::int32_t index, std::int32_t vertex, const T& value);

    std::uint32_t _revision = 0;
};

} // namespace Qel::Gfx
