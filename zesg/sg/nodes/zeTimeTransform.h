#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/sg/nodes/zeGroup.h>

#include <cstdint>

namespace Qel::Sg {

/// A group that maps the traversal's time for its sub-graph: everything below it sees the
/// transformed time (time switches, animated transforms, the time attribute).
///
/// The class is abstract; creating one (also when a file stores one) makes its concrete
/// substitute zeTimeTransform1_5. `_scale` and `_bias` (seconds) are the mapping of older data,
/// which the substitute converts when it is read.
class zeTimeTransform : public zeGroup
{
    ZE_ABSTRACT_OBJECT(zeTimeTransform, zeGroup)

public:
    virtual void setScaleAsFloat(float scale) = 0;
    virtual float getScaleAsFloat() const = 0;
    /// The bias in nanoseconds.
    virtual void setBiasAsLong(std::int64_t bias) = 0;
    virtual std::int64_t getBiasAsLong() const = 0;
    /// The time the sub-graph sees when the traversal's time is `time` (nanoseconds).
    virtual std::int64_t getTransformedTime(std::int64_t time) const = 0;

    void setScale(float scale) { setScaleAsFloat(scale); }
    float getScale() const { return getScaleAsFloat(); }
    void setBias(std::int64_t bias) { setBiasAsLong(bias); }
    std::int64_t getBias() const { return getBiasAsLong(); }

    static void arkRegisterUser();

#define zeTimeTransform_FIELDS(FIELD)                                                                   \
    FIELD(double, scale, .def(1.0))                                                                     \
    FIELD(double, bias)
    ZE_FIELDS(zeTimeTransform)
};

} // namespace Qel::Sg
