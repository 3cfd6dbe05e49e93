#include <zesg/sg/nodes/zeTimeTransform1_5.h>

#include <zesg/platform/core/zeMetaObject.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeTimeTransform1_5)
ZE_DEFINE_FIELDS(zeTimeTransform1_5)

namespace {

constexpr int kStepShift = 18;
constexpr double kNanosecondsPerSecond = 1e9;

// `value` truncated to an integer within ±limit (NaN gives 0), so that converting it is defined.
std::int64_t truncateWithin(double value, double limit)
{
    return std::isnan(value) ? 0 : static_cast<std::int64_t>(std::trunc(std::clamp(value, -limit, limit)));
}

} // namespace

// The low 32 bits of the step count, scaled in double precision: a 32-bit count times a float
// scale is exact there. Absurd scales saturate at the 64-bit range of nanoseconds; the bias is
// added modulo 2^64.
std::int64_t zeTimeTransform1_5::getTransformedTime(std::int64_t time) const
{
    constexpr double kMaxSteps = 0x1p45 - 1.0;
    const auto steps = static_cast<std::uint32_t>(time >> kStepShift);
    const double exact = static_cast<double>(steps) * static_cast<double>(_scaleFloat);
    const std::int64_t scaled = truncateWithin(exact, kMaxSteps);
    const auto product = static_cast<std::uint64_t>(scaled * (std::int64_t{1} << kStepShift));
    return static_cast<std::int64_t>(product + static_cast<std::uint64_t>(_biasLong));
}

void zeTimeTransform1_5::makeConcrete(Core::zeMetaObject* storedClass)
{
    if (storedClass != zeTimeTransform::getClassMeta())
        return;
    // A file's value may lie beyond the float range, where converting it would be undefined.
    constexpr double kFloatLimit = std::numeric_limits<float>::max();
    _scaleFloat = static_cast<float>(std::clamp(_scale, -kFloatLimit, kFloatLimit));
    _biasLong = truncateWithin(_bias * kNanosecondsPerSecond, 0x1p62);
}

} // namespace Qel::Sg
