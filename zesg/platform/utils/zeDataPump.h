#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObjectList.h>
#include <zesg/platform/core/zeStringRef.h>
#include <zesg/platform/core/zeTObjectList.h>
#include <zesg/platform/utils/zeDataPumpInterface.h>

#include <cstdint>

namespace Qel::Utils {

/// Drives one reflected field of a target object from a data-pump interface: each update brings
/// the interface to the given time and copies its output into the target's field, as a change
/// through reflection (the field's change callback, if any, is called).
///
/// The destination is named, so a pump is stored in files with its interface and target and
/// finds the field again after reading. A pump drives value, enumeration and text fields whose
/// type is the interface's output type: the same field class and, for values, the same scalar
/// type and count.
class zeDataPump : public Core::zeObject
{
    ZE_OBJECT(zeDataPump, Core::zeObject)

public:
    /// Makes the pump drive the field named `destination` of `target` from `pump`; false, storing
    /// nothing, when an argument is null, the target has no such field or the types differ.
    bool configure(zeDataPumpInterface* pump, Core::zeObject* target, const char* destination);
    /// Brings the interface to `time` and copies its output into the target's field; false, doing
    /// nothing, when the pump is not configured or no longer matches.
    bool update(std::int64_t time);

    /// Whether a pump can copy values of `output` into `destination`.
    static bool canDrive(const Core::zeMetaField* output, const Core::zeMetaField* destination);

    zeDataPumpInterface* getPump() const { return _pump; }
    Core::zeObject* getTarget() const { return _target; }
    const char* getDestination() const { return _destination.c_str(); }

#define zeDataPump_FIELDS(FIELD)                                                                        \
    FIELD(zeSmartPointer<zeDataPumpInterface>, pump)                                                    \
    FIELD(zeSmartPointer<Core::zeObject>, target)                                                       \
    FIELD(Core::zeStringRef, destination)
    ZE_FIELDS(zeDataPump)

private:
    /// Finds both fields again when the classes or the destination changed since the last time.
    bool bind();

    // The fields found for the classes and destination name they were found for.
    const Core::zeMetaObject* _boundPumpClass = nullptr;
    const Core::zeMetaObject* _boundTargetClass = nullptr;
    Core::zeStringRef _boundDestination;
    const Core::zeMetaField* _outputField = nullptr;
    const Core::zeMetaField* _destinationField = nullptr;
};

/// The data pumps of a shader, in update order.
class zeDataPumpInfo : public Core::zeTObjectList<zeDataPump, Core::zeObjectList>
{
    ZE_OBJECT(zeDataPumpInfo, Core::zeObjectList)
};

} // namespace Qel::Utils
