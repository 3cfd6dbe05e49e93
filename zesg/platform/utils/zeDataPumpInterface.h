#pragma once

#include <zesg/platform/core/zeObject.h>

#include <cstdint>

namespace Qel::Core {
class zeMetaField;
}

namespace Qel::Utils {

/// A source of values over time, such as an animated colour or a scrolling offset, that data
/// pumps copy into fields of other objects (zeDataPump).
///
/// A subclass declares its output as a reflected field named `_value`, as the typed value objects
/// do, and brings it up to date in update(). The output's field type is what a pump checks
/// against the field it drives.
class zeDataPumpInterface : public Core::zeObject
{
    ZE_ABSTRACT_OBJECT(zeDataPumpInterface, Core::zeObject)

public:
    /// Sets the output to its value at `time` (nanoseconds).
    virtual void update(std::int64_t time) = 0;
    /// The field holding the output: this class's field `_value`, or null when it has none.
    Core::zeMetaField* getOutputField() const;
};

} // namespace Qel::Utils
