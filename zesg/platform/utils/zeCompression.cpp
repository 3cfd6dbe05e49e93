/*
 * Packs lists of vectors or quaternions into 16-bit codes and unpacks them again. The public
 * functions share one template pair, quantise and dequantise, which see a vector as plain floats
 * through componentsOf and assign, so those overloads must agree on the component order. Encoding
 * takes two passes, because the step is known only once the whole list has been searched for its
 * limits.
 */
#include <zesg/platform/utils/zeCompression.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <tuple>

namespace Qel::Utils::zeCompression {

namespace {

constexpr double kMaxCode = 65535.0;

std::array<float, 3> componentsOf(const Math::zeVec3f& v) { return {v.x, v.y, v.z}; }
std::array<float, 4> componentsOf(const Math::zeQuaternionf& q) { return {q.x, q.y, q.z, q.w}; }
void assign(Math::zeVec3f& v, const float* c) { v.set(c[0], c[1], c[2]); }
void assign(Math::zeQuaternionf& q, const float* c) { q.set(c[0], c[1], c[2], c[3]); }

template <class V>
constexpr std::int32_t kComponents = std::tuple_size_v<decltype(componentsOf(V{}))>;

// Encodes `count` vectors of type V; see the header for the scheme.
template <class V>
bool quantise(const V* values, std::int32_t count, Core::zeUnsignedShortList* codes, float& base, float& range)
{
    if (codes == nullptr)
        return false;
    float low = std::numeric_limits<float>::max();
    float high = std::numeric_limits<float>::lowest();
    for (std::int32_t i = 0; i < count; ++i)
        for (float c : componentsOf(values[i]))
        {
            // Nothing has been written yet, so refusing NaN or infinity here leaves the caller's
            // codes, base and range as they were.
            if (!std::isfinite(c))
                return false;
            low = std::min(low, c);
            high = std::max(high, c);
        }
    // With no components the limits still hold their opposite starting extremes, which would give
    // a negative span.
    if (count == 0)
        low = high = 0.0f;
    // Taken in double because the difference can pass the float maximum: limits of -3e38 and 3e38
    // give 6e38, which is refused below.
    const double span = static_cast<double>(high) - low;
    if (span > std::numeric_limits<float>::max() || codes->setCount(kComponents<V> * count) != kSuccess)
        return false;
    const double step = span / kMaxCode;
    std::uint16_t* out = codes->getArray();
    for (std::int32_t i = 0; i < count; ++i)
        for (float c : componentsOf(values[i]))
        {
            // A zero step, from equal components, would divide by zero. With limits -1 and 1,
            // component -0.5 gives 0.5 / (2 / 65535) = 16383.75, stored as 16384.
            const double code = step > 0.0 ? std::round((c - static_cast<double>(low)) / step) : 0.0;
            *out++ = static_cast<std::uint16_t>(std::clamp(code, 0.0, kMaxCode));
        }
    base = low;
    range = static_cast<float>(span);
    return true;
}

template <class V>
void dequantise(const std::uint16_t* codes, std::int32_t count, float base, float range, V* values)
{
    const double step = range / kMaxCode;
    for (std::int32_t i = 0; i < count; ++i)
    {
        float components[kComponents<V>];
        for (float& c : components)
            c = static_cast<float>(*codes++ * step + base);
        assign(values[i], components);
    }
}

} // namespace

bool zeCompressVec3fList(const Math::zeVec3fList* values, Core::zeUnsignedShortList* codes, float& base, float& range)
{
    return values != nullptr && quantise(values->getArray(), values->getCount(), codes, base, range);
}

bool zeCompressVec4fList(const Math::zeQuaternionfList* values, Core::zeUnsignedShortList* codes, float& base,
                         float& range)
{
    return values != nullptr && quantise(values->getArray(), values->getCount(), codes, base, range);
}

void zeUncompressVec3fArray(const std::uint16_t* codes, std::int32_t count, float base, float range,
                            Math::zeVec3f* values)
{
    dequantise(codes, count, base, range, values);
}

void zeUncompressVec4fArray(const std::uint16_t* codes, std::int32_t count, float base, float range,
                            Math::zeQuaternionf* values)
{
    dequantise(codes, count, base, range, values);
}

} // namespace Qel::Utils::zeCompression
