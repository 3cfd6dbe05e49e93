#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/gfx/zeGenericCapabilityManager.h>
#include <zesg/platform/gfx/zeVisualContext.h>

namespace Qel::Gfx {

/// Answers with the counts of the visual context it is bound to, and with the generic counts
/// while it is bound to none.
class zeVisualContextCapabilityManager : public zeGenericCapabilityManager
{
    ZE_OBJECT(zeVisualContextCapabilityManager, zeGenericCapabilityManager)

public:
    zeVisualContext* getVisualContext() const { return _visualContext.get(); }
    /// Binds the manager to `context` (null: none); the manager holds a reference.
    void setVisualContext(zeVisualContext* context) { _visualContext = context; }

    std::int32_t getUnitCount(ZE_GFX_CAPABILITY kind) const override;

    // A device belongs to the running process: it is never stored.
#define zeVisualContextCapabilityManager_FIELDS(FIELD)                                                  \
    FIELD(zeSmartPointer<zeVisualContext>, visualContext, .notPersistent())
    ZE_FIELDS(zeVisualContextCapabilityManager)
};

} // namespace Qel::Gfx
