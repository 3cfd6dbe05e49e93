/*
 * Maps the elements that primitives take to vertices, directly or through the optional index
 * array. List types derive their element count from the primitive count, strips and fans from the
 * length array, so configurePrimitives must come before setPrimitiveLength. isConsistent compares
 * that element count with what the arrays hold, and postFileRead uses it to decide what survives a
 * read.
 */
#include <zesg/platform/attrs/zePrimitiveAttr.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeReportWarning.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zePrimitiveAttr, Gfx::zeIndexArray, Gfx::zePrimLengthArray)
ZE_DEFINE_FIELDS(zePrimitiveAttr)

std::int32_t zePrimitiveAttr::getVerticesPerPrimitive(Gfx::ZE_GFX_DRAW type)
{
    switch (type)
    {
    case Gfx::ZE_GFX_DRAW_POINTS: return 1;
    case Gfx::ZE_GFX_DRAW_LINES: return 2;
    case Gfx::ZE_GFX_DRAW_TRIANGLES: return 3;
    default: return 0;
    }
}

bool zePrimitiveAttr::isStripType(Gfx::ZE_GFX_DRAW type)
{
    return type == Gfx::ZE_GFX_DRAW_LINE_STRIPS || type == Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS ||
           type == Gfx::ZE_GFX_DRAW_TRIANGLE_FANS;
}

bool zePrimitiveAttr::configurePrimitives(Gfx::ZE_GFX_DRAW type, std::uint32_t count, std::uint32_t firstIndex)
{
    // Zero vertices per primitive is also the answer for strips and fans, so only both tests
    // together identify an unknown type.
    if (getVerticesPerPrimitive(type) == 0 && !isStripType(type))
        return false;
    // The length array takes a signed 32-bit count, so a larger value would turn negative in the
    // cast below.
    if (isStripType(type) && count > 0x7FFFFFFFu)
        return false;
    // A length array of the right size is kept with its lengths; a new one replaces it only once
    // configured, so a failure leaves the attribute as it was.
    if (isStripType(type) && (!_primitiveLengths || _primitiveLengths->getCount() != static_cast<std::int32_t>(count)))
    {
        zeSmartPointer<Gfx::zePrimLengthArray> lengths;
        lengths.adopt(Gfx::zePrimLengthArray::_instantiateFromPool(getMemoryPool()));
        if (!lengths->configure(static_cast<std::int32_t>(count)))
            return false;
        _primitiveLengths = lengths;
    }
    _primitiveType = type;
    _primitiveCount = count;
    _firstIndex = firstIndex;
    return true;
}

std::uint32_t zePrimitiveAttr::getPrimitiveLength(std::int32_t primitive) const
{
    return _primitiveLengths ? _primitiveLengths->getLength(primitive) : 0;
}

bool zePrimitiveAttr::setPrimitiveLength(std::int32_t primitive, std::uint32_t length)
{
    return _primitiveLengths && _primitiveLengths->setLength(primitive, length);
}

bool zePrimitiveAttr::configureIndexArray(std::int32_t count, std::uint32_t usageFlags, Gfx::ZE_GFX_INDEX_WIDTH width)
{
    if (!_indexArray)
        _indexArray.adopt(Gfx::zeIndexArray::_instantiateFromPool(getMemoryPool()));
    return _indexArray->configure(count, usageFlags, width);
}

std::uint64_t zePrimitiveAttr::getElementCount() const
{
    // Strips and fans vary in length, so only the first _primitiveCount lengths are summed.
    if (isStripType(_primitiveType))
        return _primitiveLengths ? _primitiveLengths->getTotalLength(static_cast<std::int32_t>(_primitiveCount)) : 0;
    // The product needs 64 bits: 2,000,000,000 triangles take 6,000,000,000 elements, more than 32
    // bits hold.
    const auto perPrimitive = static_cast<std::uint64_t>(getVerticesPerPrimitive(_primitiveType));
    return static_cast<std::uint64_t>(_primitiveCount) * perPrimitive;
}

std::int64_t zePrimitiveAttr::getVertexOfElement(std::uint64_t element) const
{
    // With first index 1 and indices 5, 6, 7, element 1 is position 2 and gives vertex 7, or -1 if
    // there are only 7 vertices.
    const std::uint64_t position = element + _firstIndex;
    const std::uint64_t available = _indexArray ? static_cast<std::uint64_t>(_indexArray->getIndexCount())
                                                : static_cast<std::uint64_t>(getVertexCount());
    if (position >= available)
        return -1;
    const std::int64_t vertex =
        _indexArray ? _indexArray->getIndex(static_cast<std::int32_t>(position)) : static_cast<std::int64_t>(position);
    return vertex < getVertexCount() ? vertex : -1;
}

bool zePrimitiveAttr::indicesNameExistingVertices() const
{
    return !_indexArray || _indexArray->findMaxIndex() < getVertexCount();
}

bool zePrimitiveAttr::isConsistent() const
{
    // Checked before the empty case, so an index array must fit the vertices even when nothing is
    // drawn.
    if (!indicesNameExistingVertices())
        return false;
    if (_primitiveCount == 0)
        return true;
    if (getVerticesPerPrimitive(_primitiveType) == 0 && !isStripType(_primitiveType))
        return false;
    if (isStripType(_primitiveType) &&
        (!_primitiveLengths || static_cast<std::uint32_t>(_primitiveLengths->getCount()) < _primitiveCount))
        return false;
    const std::uint64_t available = _indexArray ? static_cast<std::uint64_t>(_indexArray->getIndexCount())
                                                : static_cast<std::uint64_t>(getVertexCount());
    // The first test keeps the subtraction from wrapping below zero. With 10 indices and first
    // index 4, 6 remain: two triangles fit, three need 9 and do not.
    return _firstIndex <= available && getElementCount() <= available - _firstIndex;
}

void zePrimitiveAttr::postFileRead()
{
    zeAttr::postFileRead();
    // Both results are computed before they are combined, so the vertices are validated even when
    // the indices had to change.
    const bool indicesKept = !_indexArray || _indexArray->validate();
    const bool verticesKept = validateVertices();
    if (indicesKept && verticesKept && isConsistent())
        return;
    // Primitives meant for indices that are dropped go with them.
    if (!isConsistent())
        _primitiveCount = 0;
    // An index array that fits the vertices stays, even if the primitives were dropped.
    if (!indicesNameExistingVertices())
        _indexArray = nullptr;
    Core::zeReportWarning("%s: the stored primitives, indices and vertices do not match; %u primitives kept",
                          getMeta()->getName(), _primitiveCount);
}

} // namespace Qel::Attrs
