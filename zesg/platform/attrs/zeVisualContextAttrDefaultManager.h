#pragma once

#include <zesg/platform/attrs/zeGenericAttrDefaultManager.h>
#include <zesg/platform/core/zeFields.h>

namespace Qel::Attrs {

/// Defaults for a visual context: generic defaults that are handed the context (so that a
/// viewport or clear default covers its surface). Binding another context hands it to every
/// default made so far.
class zeVisualContextAttrDefaultManager : public zeGenericAttrDefaultManager
{
    ZE_OBJECT(zeVisualContextAttrDefaultManager, zeGenericAttrDefaultManager)

public:
    Gfx::zeVisualContext* getVisualContext() const { return _visualContext.get(); }
    /// Binds the manager to `context` (taking a reference; null: none).
    void setVisualContext(Gfx::zeVisualContext* context);

#define zeVisualContextAttrDefaultManager_FIELDS(FIELD)                                                 \
    FIELD(zeSmartPointer<Gfx::zeVisualContext>, visualContext, .notPersistent())
    ZE_FIELDS(zeVisualContextAttrDefaultManager)

protected:
    zeAttr* createDefaultAttr(Core::zeMetaObject* attrClass, std::int32_t unit) override;
};

} // namespace Qel::Attrs
