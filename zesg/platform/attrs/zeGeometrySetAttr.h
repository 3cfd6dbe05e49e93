#pragma once

#include <zesg/platform/attrs/zeAttr.h>

namespace Qel::Attrs {

/// The drawable attributes of one geometry node, drawn either one by one or through a render
/// list the visual context recorded from them. The render-list handle (-1: none), the mode and
/// the context that holds the list are run-time state.
class zeGeometrySetAttr : public zeAttr
{
    ZE_OBJECT(zeGeometrySetAttr, zeAttr)

public:
    /// kDrawAttributes applies the attributes; the two others call the render list when there
    /// is one for the context applied to (kDrawRenderListOnly also lets the owner drop the
    /// attributes).
    ZE_ENUM(RENDER_LIST_MODE, kDrawAttributes = 0, kDrawRenderList = 1, kDrawRenderListOnly = 2)

    zeAttrList* getGeometryAttrList() const { return _geometryAttrs.get(); }
    /// Takes a reference on `attributes`.
    void setGeometryAttrList(zeAttrList* attributes) { _geometryAttrs = attributes; }
    std::int32_t getRenderListHandle() const { return _renderListHandle; }
    void setRenderListHandle(std::int32_t handle) { _renderListHandle = handle; }
    RENDER_LIST_MODE getRenderListMode() const { return _renderListMode; }
    void setRenderListMode(RENDER_LIST_MODE mode) { _renderListMode = mode; }
    Gfx::zeVisualContext* getVisualContext() const { return _visualContext.get(); }

    /// Calls the render list when the mode asks for it, there is a handle and `context` is the
    /// context that holds it; otherwise applies the attributes in order. A set that contains
    /// itself applies nothing the second time.
    void apply(Gfx::zeVisualContext* context) override;
    /// Remembers the context that holds the render list (taking a reference).
    void setVisualContext(Gfx::zeVisualContext* context) override;
    /// Deletes the render list from its context and forgets both.
    void reset() override;

#define zeGeometrySetAttr_FIELDS(FIELD)                                                                 \
    FIELD(zeSmartPointer<zeAttrList>, geometryAttrs)                                                    \
    FIELD(std::int32_t, renderListHandle, .def(-1).notPersistent())                                     \
    FIELD(RENDER_LIST_MODE, renderListMode, .def(kDrawAttributes).notPersistent())                      \
    FIELD(zeSmartPointer<Gfx::zeVisualContext>, visualContext, .notPersistent())
    ZE_FIELDS(zeGeometrySetAttr)

private:
    bool _applying = false;
};

} // namespace Qel::Attrs
