#pragma once

#include <zesg/platform/attrs/zeAttr.h>

#include <cstdint>

namespace Qel::Attrs {

/// The time a frame (or a part of it) is drawn at, in nanoseconds; devices hand it to shaders
/// that animate by themselves.
class zeTimeAttr : public zeAttr
{
    ZE_OBJECT(zeTimeAttr, zeAttr)

public:
    std::int64_t getTime() const { return _time; }
    void setTime(std::int64_t time) { _time = time; }

#define zeTimeAttr_FIELDS(FIELD) FIELD(std::int64_t, time)
    ZE_FIELDS(zeTimeAttr)
};

} // namespace Qel::Attrs
