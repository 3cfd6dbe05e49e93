#pragma once

#include <zesg/platform/attrs/zeAttr.h>

namespace Qel::Attrs {

/// Draws a render list that a visual context recorded: applying the attribute to that context
/// calls the list; applied to any other context it draws nothing. Handle and context are
/// run-time state; the attribute does not own the list.
class zeRenderListAttr : public zeAttr
{
    ZE_OBJECT(zeRenderListAttr, zeAttr)

public:
    /// Names the list (taking a reference on the context); a negative handle names none.
    void setRenderList(Gfx::zeVisualContext* context, std::int32_t handle);
    std::int32_t getHandle() const { return _handle; }
    Gfx::zeVisualContext* getVisualContext() const { return _visualContext.get(); }

    void apply(Gfx::zeVisualContext* context) override;

#define zeRenderListAttr_FIELDS(FIELD)                                                                  \
    FIELD(std::int32_t, handle, .def(-1).notPersistent())                                               \
    FIELD(zeSmartPointer<Gfx::zeVisualContext>, visualContext, .notPersistent())
    ZE_FIELDS(zeRenderListAttr)
};

} // namespace Qel::Attrs
