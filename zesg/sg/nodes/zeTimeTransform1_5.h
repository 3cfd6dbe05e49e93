#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/sg/nodes/zeTimeTransform.h>

#include <cstdint>

namespace Qel::Sg {

/// The time transform: t' = scale × t + bias, with the scaling done in steps of 2^18 ns
/// (262,144 ns): the time's steps are scaled and truncated, then the bias (nanoseconds) is added.
/// Times up to 2^50 ns keep all their steps.
class zeTimeTransform1_5 : public zeTimeTransform
{
    ZE_OBJECT(zeTimeTransform1_5, zeTimeTransform)

public:
    void setScaleAsFloat(float scale) override { _scaleFloat = scale; }
    float getScaleAsFloat() const override { return _scaleFloat; }
    void setBiasAsLong(std::int64_t bias) override { _biasLong = bias; }
    std::int64_t getBiasAsLong() const override { return _biasLong; }
    std::int64_t getTransformedTime(std::int64_t time) const override;

    /// Read as the older zeTimeTransform: takes over its scale and its bias in seconds.
    void makeConcrete(Core::zeMetaObject* storedClass) override;

#define zeTimeTransform1_5_FIELDS(FIELD)                                                                \
    FIELD(float, scaleFloat, .def(1.0f))                                                                \
    FIELD(std::int64_t, biasLong)
    ZE_FIELDS(zeTimeTransform1_5)
};

} // namespace Qel::Sg
