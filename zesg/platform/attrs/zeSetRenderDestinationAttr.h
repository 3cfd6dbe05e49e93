#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/attrs/zeRenderDestinationAttr.h>

namespace Qel::Attrs {

/// Makes a render destination the one drawing goes to (no destination: the visual context's
/// surface), as colour target number `unit`. One unit per simultaneous render destination of
/// the device.
class zeSetRenderDestinationAttr : public zeAttr
{
    ZE_OBJECT(zeSetRenderDestinationAttr, zeAttr)

public:
    zeRenderDestinationAttr* getRenderDestination() const { return _destination.get(); }
    /// Takes a reference on `destination`.
    void setRenderDestination(zeRenderDestinationAttr* destination) { _destination = destination; }

    std::int32_t getUnitCount(const Gfx::zeCapabilityManager* capabilities) const override;

#define zeSetRenderDestinationAttr_FIELDS(FIELD) FIELD(zeSmartPointer<zeRenderDestinationAttr>, destination)
    ZE_FIELDS(zeSetRenderDestinationAttr)
};

} // namespace Qel::Attrs
