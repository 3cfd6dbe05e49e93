/*
 * Converts colours between four floats and one packed 32-bit integer.
 */
#include <zesg/platform/math/zeVec4f.h>

namespace Qel::Math {

namespace {

std::uint32_t toByte(float component)
{
    // Written so that NaN fails both tests and maps to 0.
    const float c = component > 0.0f ? (component < 1.0f ? component : 1.0f) : 0.0f;
    // The cast truncates, so adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<std::uint32_t>(c * 255.0f + 0.5f);
}

float fromByte(std::uint32_t argb, int shift)
{
    // Dividing by 255, not 256, maps byte 255 to exactly 1.
    return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f;
}

} // namespace

std::uint32_t zeVec4f::packColor() const
{
    return toByte(w) << 24 | toByte(x) << 16 | toByte(y) << 8 | toByte(z);
}

zeVec4f& zeVec4f::unpackColor(std::uint32_t argb)
{
    set(fromByte(argb, 16), fromByte(argb, 8), fromByte(argb, 0), fromByte(argb, 24));
    return *this;
}

} // namespace Qel::Math
