/*
 * Keeps one length per primitive in a single block whose own element count serves as the bound for
 * every access.
 */
#include <zesg/platform/gfx/zePrimLengthArray.h>

#include <algorithm>

namespace Qel::Gfx {

ZE_DEFINE_OBJECT(zePrimLengthArray)
ZE_DEFINE_FIELDS(zePrimLengthArray)

bool zePrimLengthArray::configure(std::int32_t count)
{
    if (count < 0)
        return false;
    _lengths.clear();
    return _lengths.resize(count, getMemoryPool());
}

std::uint32_t zePrimLengthArray::getLength(std::int32_t primitive) const
{
    return primitive >= 0 && primitive < getCount() ? _lengths[primitive] : 0;
}

bool zePrimLengthArray::setLength(std::int32_t primitive, std::uint32_t length)
{
    if (primitive < 0 || primitive >= getCount())
        return false;
    _lengths[primitive] = length;
    return true;
}

// A negative `count` sums nothing and gives 0. The sum is 64 bits wide because two lengths of
// 3,000,000,000 already exceed 32 bits.
std::uint64_t zePrimLengthArray::getTotalLength(std::int32_t count) const
{
    std::uint64_t total = 0;
    for (std::int32_t primitive = 0; primitive < std::min(count, getCount()); ++primitive)
        total += _lengths[primitive];
    return total;
}

} // namespace Qel::Gfx
