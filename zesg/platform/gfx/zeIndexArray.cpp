/*
 * Stores 16-bit or 32-bit indices as raw bytes and reads or writes them one at a time through a
 * common 32-bit value. The count, the width and the byte block have to agree: configure and
 * setIndexCount set them together, and postFileRead has validate restore the agreement after a
 * load. The accessors rely on that, checking positions against the count alone. Resizing, finish
 * and an unlock that reports changes raise the revision, while setIndex does not.
 */
#include <zesg/platform/gfx/zeIndexArray.h>

#include <zesg/platform/core/zeReportWarning.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace Qel::Gfx {

ZE_DEFINE_OBJECT(zeIndexArray)
ZE_DEFINE_FIELDS(zeIndexArray)

bool zeIndexArray::configure(std::int32_t indexCount, std::uint32_t usageFlags, ZE_GFX_INDEX_WIDTH width)
{
    // The product is taken in 64 bits so that it cannot wrap before the limit check: 600,000,000
    // indices of 4 bytes give 2,400,000,000, above the 32-bit maximum of 2,147,483,647, and are
    // refused.
    const std::int64_t bytes = static_cast<std::int64_t>(indexCount) * (width == ZE_GFX_INDEX_32 ? 4 : 2);
    if (indexCount < 0 || (width != ZE_GFX_INDEX_16 && width != ZE_GFX_INDEX_32) ||
        bytes > std::numeric_limits<std::int32_t>::max())
        return false;
    // Dropping the old bytes first means that no old index survives the resize.
    _data.clear();
    if (!_data.resize(static_cast<std::int32_t>(bytes), getMemoryPool()))
    {
        _indexCount = 0;
        return false;
    }
    _indexCount = indexCount;
    _width = width;
    _usageFlags = usageFlags;
    ++_revision;
    return true;
}

bool zeIndexArray::setIndexCount(std::int32_t indexCount)
{
    const std::int64_t bytes = static_cast<std::int64_t>(indexCount) * getIndexSize();
    if (indexCount < 0 || bytes > std::numeric_limits<std::int32_t>::max() ||
        !_data.resize(static_cast<std::int32_t>(bytes), getMemoryPool()))
        return false;
    _indexCount = indexCount;
    ++_revision;
    return true;
}

std::uint32_t zeIndexArray::getIndex(std::int32_t position) const
{
    if (position < 0 || position >= _indexCount)
        return 0;
    const std::uint8_t* source = _data.data() + static_cast<std::ptrdiff_t>(position) * getIndexSize();
    if (_width == ZE_GFX_INDEX_32)
    {
        std::uint32_t value;
        // memcpy reads the bytes without needing an aligned address or a matching object type.
        std::memcpy(&value, source, sizeof(value));
        return value;
    }
    std::uint16_t value;
    std::memcpy(&value, source, sizeof(value));
    return value;
}

bool zeIndexArray::setIndex(std::int32_t position, std::uint32_t value)
{
    // A 16-bit array takes 65535 but refuses 65536, which narrowing would turn into 0.
    if (position < 0 || position >= _indexCount || (_width == ZE_GFX_INDEX_16 && value > 0xFFFFu))
        return false;
    std::uint8_t* target = _data.data() + static_cast<std::ptrdiff_t>(position) * getIndexSize();
    if (_width == ZE_GFX_INDEX_32)
    {
        std::memcpy(target, &value, sizeof(value));
        return true;
    }
    const auto narrow = static_cast<std::uint16_t>(value);
    std::memcpy(target, &narrow, sizeof(narrow));
    return true;
}

std::uint16_t* zeIndexArray::getData16()
{
    return _width == ZE_GFX_INDEX_16 ? reinterpret_cast<std::uint16_t*>(_data.data()) : nullptr;
}

std::uint32_t* zeIndexArray::getData32()
{
    return _width == ZE_GFX_INDEX_32 ? reinterpret_cast<std::uint32_t*>(_data.data()) : nullptr;
}

std::int64_t zeIndexArray::findMaxIndex() const
{
    // A 64-bit result keeps -1 for "empty" apart from the index 0xFFFFFFFF.
    std::int64_t largest = -1;
    for (std::int32_t position = 0; position < _indexCount; ++position)
        largest = std::max<std::int64_t>(largest, getIndex(position));
    return largest;
}

bool zeIndexArray::lock(zeComponentEditInfo& info)
{
    if (info.component != ZE_GFX_COMPONENT_INDEX)
        return false;
    info.data = _indexCount > 0 ? _data.data() : nullptr;
    info.stride = getIndexSize();
    info.count = _indexCount;
    return true;
}

void zeIndexArray::unlock(const zeComponentEditInfo&, bool unchanged)
{
    if (!unchanged)
        ++_revision;
}

bool zeIndexArray::validate()
{
    const bool knownWidth = _width == ZE_GFX_INDEX_16 || _width == ZE_GFX_INDEX_32;
    const std::int64_t size = getIndexSize();
    if (knownWidth && _indexCount >= 0 && size * _indexCount == _data.count())
        return true;
    // Rounds down to whole indices: 15 bytes at 2 bytes each hold 7, so a stored count of 10
    // becomes 7 and the block shrinks to 14 bytes. A count of 3 stays 3 and the surplus bytes go.
    const auto held = static_cast<std::int32_t>(_data.count() / size);
    _indexCount = knownWidth ? std::clamp(_indexCount, 0, held) : 0;
    if (!knownWidth)
        _width = ZE_GFX_INDEX_16;
    _data.resize(static_cast<std::int32_t>(_indexCount * getIndexSize()), getMemoryPool());
    return false;
}

void zeIndexArray::postFileRead()
{
    zeObject::postFileRead();
    if (!validate())
        Core::zeReportWarning("zeIndexArray: the stored indices do not match the stored width and count; "
                              "%d indices kept", _indexCount);
}

} // namespace Qel::Gfx
