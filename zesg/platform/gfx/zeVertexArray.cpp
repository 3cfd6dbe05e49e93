/*
 * Stores interleaved vertices in one block of bytes and turns a component, value index and vertex
 * into an address inside it. configure sizes the block; the typed getters and setters then go
 * through read and write, which leave range checks to address and offsets to zeVertexFormat. lock
 * hands out the same memory as pointer, stride and count for direct editing. The setters and
 * copyVertex leave the revision alone, so a caller using them calls finish to make the change
 * visible. postFileRead repairs stored data through validate.
 */
#include <zesg/platform/gfx/zeVertexArray.h>

#include <zesg/platform/core/zeReportWarning.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace Qel::Gfx {

ZE_DEFINE_OBJECT(zeVertexArray)
ZE_DEFINE_FIELDS(zeVertexArray)

namespace {

// The components copyVertex walks; one left out here would be lost by reformat too. The order is
// free, since each value is located through address.
constexpr ZE_GFX_COMPONENT kVertexComponents[] = {
    ZE_GFX_COMPONENT_POSITION,      ZE_GFX_COMPONENT_NORMAL,       ZE_GFX_COMPONENT_COLOR,
    ZE_GFX_COMPONENT_TEXTURE_COORD, ZE_GFX_COMPONENT_EXTRA,        ZE_GFX_COMPONENT_BLEND_WEIGHT,
    ZE_GFX_COMPONENT_BLEND_INDEX,   ZE_GFX_COMPONENT_TANGENT,      ZE_GFX_COMPONENT_BINORMAL};

} // namespace

bool zeVertexArray::configure(zeVertexFormat format, std::int32_t vertexCount, std::uint32_t usageFlags)
{
    // Multiplied in 64 bits because 32 would wrap: 134217728 vertices of 32 bytes make 4294967296,
    // which would become 0 and pass the limit below.
    const std::int64_t bytes = static_cast<std::int64_t>(format.getVertexSize()) * vertexCount;
    if (!format.isValid() || vertexCount < 0 || bytes > std::numeric_limits<std::int32_t>::max())
        return false;
    // Emptied first so that resize has no bytes of the old layout to carry over.
    _data.clear();
    if (!_data.resize(static_cast<std::int32_t>(bytes), getMemoryPool()))
    {
        // The old bytes are gone at this point, so the count drops to 0 to keep address from
        // pointing at them.
        _vertexCount = 0;
        return false;
    }
    _format = format.getBits();
    _vertexCount = vertexCount;
    _usageFlags = usageFlags;
    ++_revision;
    return true;
}

// Moves the data through a temporary array, as both layouts cannot share the block. Going from
// position and colour (16 bytes) to position and normal (24 bytes) keeps the position, drops the
// colour and leaves the normal zero.
bool zeVertexArray::reformat(zeVertexFormat format)
{
    if (!format.isValid())
        return false;
    if (format == getFormat())
        return true;
    zeSmartPointer<zeVertexArray> old;
    old.adopt(_instantiateFromPool(getMemoryPool()));
    // Done before this array is touched, so a failure here leaves it unchanged.
    if (!old->configure(getFormat(), _vertexCount, _usageFlags))
        return false;
    std::copy(_data.begin(), _data.end(), old->_data.begin());
    if (!configure(format, _vertexCount, _usageFlags))
        return false;
    // configure has just zeroed the vertices, so whatever copyVertex skips stays zero.
    for (std::int32_t vertex = 0; vertex < _vertexCount; ++vertex)
        copyVertex(this, vertex, old, vertex, format);
    return true;
}

// Computes vertex * vertex size + offset: with positions and normals, the normal of vertex 2 lies
// at 2 * 24 + 12 = 60. A negative offset means the format lacks the value.
std::uint8_t* zeVertexArray::address(ZE_GFX_COMPONENT component, std::int32_t index, std::int32_t vertex) const
{
    const std::int32_t offset = getFormat().getOffset(component, index);
    if (vertex < 0 || vertex >= _vertexCount || offset < 0)
        return nullptr;
    return _data.data() + static_cast<std::ptrdiff_t>(vertex) * getVertexSize() + offset;
}

// T must be exactly as large as zeVertexFormat::getValueSize(component), because sizeof(T) bytes
// are copied without a check. memcpy avoids any demand on the alignment or type of the stored
// bytes.
template <class T>
T zeVertexArray::read(ZE_GFX_COMPONENT component, std::int32_t index, std::int32_t vertex) const
{
    T value{};
    if (const std::uint8_t* source = address(component, index, vertex))
        std::memcpy(&value, source, sizeof(T));
    return value;
}

// T is deduced from the argument, so the type a setter passes decides how many bytes are
// overwritten; a wider one would spill into the next value.
template <class T>
bool zeVertexArray::write(ZE_GFX_COMPONENT component, std::int32_t index, std::int32_t vertex, const T& value)
{
    std::uint8_t* target = address(component, index, vertex);
    if (target == nullptr)
        return false;
    std::memcpy(target, &value, sizeof(T));
    return true;
}

Math::zeVec3f zeVertexArray::getPosition(std::int32_t vertex) const
{
    return read<Math::zeVec3f>(ZE_GFX_COMPONENT_POSITION, 0, vertex);
}

bool zeVertexArray::setPosition(std::int32_t vertex, const Math::zeVec3f& position)
{
    return write(ZE_GFX_COMPONENT_POSITION, 0, vertex, position);
}

Math::zeVec3f zeVertexArray::getNormal(std::int32_t vertex) const
{
    return read<Math::zeVec3f>(ZE_GFX_COMPONENT_NORMAL, 0, vertex);
}

bool zeVertexArray::setNormal(std::int32_t vertex, const Math::zeVec3f& normal)
{
    return write(ZE_GFX_COMPONENT_NORMAL, 0, vertex, normal);
}

std::uint32_t zeVertexArray::getColor(std::int32_t vertex) const
{
    return read<std::uint32_t>(ZE_GFX_COMPONENT_COLOR, 0, vertex);
}

bool zeVertexArray::setColor(std::int32_t vertex, std::uint32_t argb)
{
    return write(ZE_GFX_COMPONENT_COLOR, 0, vertex, argb);
}

// A missing colour or vertex reads as packed 0, and that is what gets unpacked.
Math::zeVec4f zeVertexArray::getColorAsFloats(std::int32_t vertex) const
{
    Math::zeVec4f color;
    return color.unpackColor(getColor(vertex));
}

bool zeVertexArray::setColor(std::int32_t vertex, const Math::zeVec4f& color)
{
    return setColor(vertex, color.packColor());
}

float zeVertexArray::getBlendWeight(std::int32_t vertex, std::int32_t weight) const
{
    return read<float>(ZE_GFX_COMPONENT_BLEND_WEIGHT, weight, vertex);
}

bool zeVertexArray::setBlendWeight(std::int32_t vertex, std::int32_t weight, float value)
{
    return write(ZE_GFX_COMPONENT_BLEND_WEIGHT, weight, vertex, value);
}

std::uint8_t zeVertexArray::getBlendIndex(std::int32_t vertex, std::int32_t index) const
{
    return read<std::uint8_t>(ZE_GFX_COMPONENT_BLEND_INDEX, index, vertex);
}

bool zeVertexArray::setBlendIndex(std::int32_t vertex, std::int32_t index, std::uint8_t value)
{
    return write(ZE_GFX_COMPONENT_BLEND_INDEX, index, vertex, value);
}

// The public accessors take the vertex first, while read and write take it last. Both are plain
// integers, so the compiler would not notice a swap.
Math::zeVec2f zeVertexArray::getTextureCoord(std::int32_t vertex, std::int32_t set) const
{
    return read<Math::zeVec2f>(ZE_GFX_COMPONENT_TEXTURE_COORD, set, vertex);
}

bool zeVertexArray::setTextureCoord(std::int32_t vertex, std::int32_t set, const Math::zeVec2f& coord)
{
    return write(ZE_GFX_COMPONENT_TEXTURE_COORD, set, vertex, coord);
}

// zeVertexFormat lays out at most two extra values, so value 2 and above reads as 0.
float zeVertexArray::getExtraValue(std::int32_t vertex, std::int32_t value) const
{
    return read<float>(ZE_GFX_COMPONENT_EXTRA, value, vertex);
}

bool zeVertexArray::setExtraValue(std::int32_t vertex, std::int32_t value, float extra)
{
    return write(ZE_GFX_COMPONENT_EXTRA, value, vertex, extra);
}

Math::zeVec3f zeVertexArray::getTangent(std::int32_t vertex) const
{
    return read<Math::zeVec3f>(ZE_GFX_COMPONENT_TANGENT, 0, vertex);
}

bool zeVertexArray::setTangent(std::int32_t vertex, const Math::zeVec3f& tangent)
{
    return write(ZE_GFX_COMPONENT_TANGENT, 0, vertex, tangent);
}

Math::zeVec3f zeVertexArray::getBinormal(std::int32_t vertex) const
{
    return read<Math::zeVec3f>(ZE_GFX_COMPONENT_BINORMAL, 0, vertex);
}

bool zeVertexArray::setBinormal(std::int32_t vertex, const Math::zeVec3f& binormal)
{
    return write(ZE_GFX_COMPONENT_BINORMAL, 0, vertex, binormal);
}

bool zeVertexArray::copyVertex(zeVertexArray* destination, std::int32_t destinationIndex, const zeVertexArray* source,
                               std::int32_t sourceIndex, zeVertexFormat format)
{
    if (destination == nullptr || source == nullptr || destinationIndex < 0 ||
        destinationIndex >= destination->_vertexCount || sourceIndex < 0 || sourceIndex >= source->_vertexCount)
        return false;
    // Intersecting all three formats guarantees that address returns no null in the loop: with 2
    // texture sets asked for, 1 in the source and 3 in the destination, only set 0 is copied.
    const zeVertexFormat copied =
        zeVertexFormat::common(zeVertexFormat::common(format, source->getFormat()), destination->getFormat());
    // Each value is located separately in both arrays because their offsets may differ. memmove
    // allows copying a vertex onto itself.
    for (ZE_GFX_COMPONENT component : kVertexComponents)
        for (std::int32_t value = 0; value < copied.getComponentCount(component); ++value)
            std::memmove(destination->address(component, value, destinationIndex),
                         source->address(component, value, sourceIndex),
                         static_cast<std::size_t>(zeVertexFormat::getValueSize(component)));
    return true;
}

// Points at the value in vertex 0; the next vertex is a whole vertex size further. With position,
// normal and colour, normals start at byte 12 with a stride of 28. configure and reformat replace
// the memory, so the pointer must not be kept across them.
bool zeVertexArray::lock(zeComponentEditInfo& info)
{
    const std::int32_t offset = getFormat().getOffset(info.component, info.index);
    if (offset < 0)
        return false;
    info.data = _vertexCount > 0 ? _data.data() + offset : nullptr;
    info.stride = getVertexSize();
    info.count = _vertexCount;
    return true;
}

void zeVertexArray::unlock(const zeComponentEditInfo&, bool unchanged)
{
    if (!unchanged)
        ++_revision;
}

bool zeVertexArray::validate()
{
    const zeVertexFormat format = getFormat();
    const std::int64_t size = format.getVertexSize();
    // The product is 64-bit, so a huge stored count cannot wrap into a false match.
    if (format.isValid() && _vertexCount >= 0 && size * _vertexCount == _data.count())
        return true;
    if (!format.isValid())
        _format = 0;
    // Only whole vertices count: 100 bytes of 24-byte vertices hold 4. A format without components
    // has size 0 and must not reach the division.
    const std::int32_t held = size > 0 ? static_cast<std::int32_t>(_data.count() / size) : 0;
    // Uses the local format, which still shows the stored bits after _format was cleared. A count
    // below what the bytes hold is kept, and the surplus bytes are cut off next.
    _vertexCount = format.isValid() ? std::clamp(_vertexCount, 0, held) : 0;
    _data.resize(static_cast<std::int32_t>(size * _vertexCount), getMemoryPool());
    return false;
}

void zeVertexArray::postFileRead()
{
    zeObject::postFileRead();
    // validate runs first, so the warning reports the corrected count.
    if (!validate())
        Core::zeReportWarning("zeVertexArray: the stored vertices do not match the stored format and count; "
                              "%d vertices kept", _vertexCount);
}

} // namespace Qel::Gfx
