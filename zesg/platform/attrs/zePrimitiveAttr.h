#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/gfx/zeGfxTypes.h>
#include <zesg/platform/gfx/zeIndexArray.h>
#include <zesg/platform/gfx/zePrimLengthArray.h>

#include <cstdint>

namespace Qel::Attrs {

/// The base of the drawable attributes made of primitives: how vertices form primitives
/// (ZE_GFX_DRAW type, number of primitives, first vertex or index used, one length per strip or
/// fan) and an optional index array naming the vertices. Subclasses hold the vertices.
///
/// Geometry read from a scene file is checked in postFileRead, whatever order the reader
/// visits the objects in: the arrays are made consistent first (see zeVertexArray and
/// zeIndexArray); then, unless isConsistent() holds, the primitives are dropped (their count
/// becomes 0) and so is an index array with an index past the vertices, with a warning naming
/// the class. After a read isConsistent() holds: every index names an existing vertex and every
/// element the primitives take exists, so code that walks them (drawing, bounds, tools) never
/// reads outside the arrays. Code that changes the arrays or primitives later keeps them
/// consistent itself; the accessors still check every position they are given.
class zePrimitiveAttr : public zeAttr
{
    ZE_ABSTRACT_OBJECT(zePrimitiveAttr, zeAttr)

public:
    /// Sets type, count and first index. Strip and fan types get a length array of `count`
    /// zero lengths unless they have one of that count. False for an unknown type or no memory.
    bool configurePrimitives(Gfx::ZE_GFX_DRAW type, std::uint32_t count, std::uint32_t firstIndex);
    Gfx::ZE_GFX_DRAW getPrimitiveType() const { return _primitiveType; }
    std::uint32_t getPrimitiveCount() const { return _primitiveCount; }
    std::uint32_t getFirstIndex() const { return _firstIndex; }
    /// The length of strip or fan `primitive` (0 outside the array or without one).
    std::uint32_t getPrimitiveLength(std::int32_t primitive) const;
    /// False outside the length array or without one.
    bool setPrimitiveLength(std::int32_t primitive, std::uint32_t length);
    Gfx::zePrimLengthArray* getPrimitiveLengths() const { return _primitiveLengths.get(); }

    Gfx::zeIndexArray* getIndexArray() const { return _indexArray.get(); }
    /// Takes a reference on `indices` (null: the vertices are drawn in order).
    void setIndexArray(Gfx::zeIndexArray* indices) { _indexArray = indices; }
    /// Configures the index array (making one in the attribute's pool if there is none), as
    /// zeIndexArray::configure.
    bool configureIndexArray(std::int32_t count, std::uint32_t usageFlags, Gfx::ZE_GFX_INDEX_WIDTH width);

    /// The number of vertices the attribute holds.
    virtual std::int32_t getVertexCount() const = 0;
    /// How many vertices (or indices) the primitives take from the first index on: the count
    /// times 1, 2 or 3 for points, lines and triangles, the sum of the lengths for strips and
    /// fans; 0 for an unknown type.
    std::uint64_t getElementCount() const;
    /// True when the primitives stay inside the arrays: every index of the index array names an
    /// existing vertex, strips and fans have a length per primitive, and the elements from the
    /// first index on exist (indices, or vertices without an index array).
    bool isConsistent() const;
    /// The vertex that element `element` (counted from 0, not from the first index) draws, or
    /// -1 outside the arrays.
    std::int64_t getVertexOfElement(std::uint64_t element) const;

    /// 1, 2 or 3 vertices per primitive for the list types, 0 for strips, fans and unknown types.
    static std::int32_t getVerticesPerPrimitive(Gfx::ZE_GFX_DRAW type);
    static bool isStripType(Gfx::ZE_GFX_DRAW type);

    void postFileRead() override;

#define zePrimitiveAttr_FIELDS(FIELD)                                                                   \
    FIELD(zeSmartPointer<Gfx::zeIndexArray>, indexArray)                                                \
    FIELD(Gfx::ZE_GFX_DRAW, primitiveType, .def(Gfx::ZE_GFX_DRAW_TRIANGLES))                            \
    FIELD(std::uint32_t, primitiveCount)                                                                \
    FIELD(std::uint32_t, firstIndex)                                                                    \
    FIELD(zeSmartPointer<Gfx::zePrimLengthArray>, primitiveLengths)
    ZE_FIELDS(zePrimitiveAttr)

private:
    bool indicesNameExistingVertices() const;

protected:
    /// Makes the subclass's vertex data consistent (as its array's validate); false when it had
    /// to change something.
    virtual bool validateVertices() = 0;
};

} // namespace Qel::Attrs
