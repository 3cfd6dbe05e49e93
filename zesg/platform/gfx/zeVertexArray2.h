#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/gfx/zeComponentEditInfo.h>
#include <zesg/platform/gfx/zeVertexData.h>
#include <zesg/platform/gfx/zeVertexFormat.h>

#include <cstdint>

namespace Qel::Gfx {

/// Vertex data as separate streams (zeVertexData), found by component and value index, all of
/// getVertexCount() vertices.
///
/// An array read from a scene file is made consistent in postFileRead: streams that are missing,
/// of the wrong element size or repeated are dropped, and the vertex count becomes the count
/// every remaining stream holds.
class zeVertexArray2 : public Core::zeObject
{
    ZE_OBJECT(zeVertexArray2, Core::zeObject)

public:
    /// Removes every stream and sets the vertex count; false for a negative count.
    bool configure(std::int32_t vertexCount, std::uint32_t usageFlags);
    std::int32_t getVertexCount() const { return _vertexCount; }
    /// Resizes every stream, keeping the values that remain; false for a negative count or no
    /// memory.
    bool setVertexCount(std::int32_t vertexCount);
    /// ZE_GFX_USAGE bits.
    std::uint32_t getUsageFlags() const { return _usageFlags; }
    void setUsageFlags(std::uint32_t flags) { _usageFlags = flags; }
    std::uint32_t getRevision() const { return _revision; }

    /// The stream of value `index` of `component`, or null.
    zeVertexData* findVertexData(ZE_GFX_COMPONENT component, std::int32_t index) const;
    /// A new zeroed stream of value `index` of `component`, replacing an existing one; null for a
    /// component without vertex data or a negative index.
    zeVertexData* createVertexData(ZE_GFX_COMPONENT component, std::int32_t index);
    /// Removes a stream; false when there is none.
    bool removeVertexData(ZE_GFX_COMPONENT component, std::int32_t index);
    zeVertexDataList* getVertexDataList() const { return _vertexData.get(); }
    /// The format the streams amount to: a component is present with the streams of values 0,
    /// 1, ... that exist without a gap.
    zeVertexFormat getFormat() const;

    /// Locks a stream (see zeComponentEditInfo); false when there is none.
    bool lock(zeComponentEditInfo& info);
    /// Ends a lock; `unchanged` tells that nothing was written.
    void unlock(const zeComponentEditInfo& info, bool unchanged);
    /// Tells the array that it was filled in bulk.
    void finish() { ++_revision; }

    /// Makes the streams consistent as for a file read (see above); false when it had to change
    /// something.
    bool validate();
    void postFileRead() override;

#define zeVertexArray2_FIELDS(FIELD)                                                                    \
    FIELD(std::int32_t, vertexCount)                                                                    \
    FIELD(std::uint32_t, usageFlags)                                                                    \
    FIELD(zeSmartPointer<zeVertexDataList>, vertexData, .construct())
    ZE_FIELDS(zeVertexArray2)

private:
    /// The number of streams of `component` with values 0, 1, ... without a gap.
    std::int32_t countStreams(ZE_GFX_COMPONENT component) const;
    /// Removes the streams that cannot be used; true when none had to go.
    bool dropUnusableStreams();

    std::uint32_t _revision = 0;
};

} // namespace Qel::Gfx
