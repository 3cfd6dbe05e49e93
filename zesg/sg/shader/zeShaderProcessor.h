#pragma once

#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/gfx/zeCapabilityManager.h>
#include <zesg/sg/traversal/zeTraversal.h>

namespace Qel::Sg {

class zeCommonTraversal;
class zeSimpleShader;

/// The behaviour of a simple shader: whether it must be configured again, its configuration
/// against a device, its per-frame update and how it draws its passes. Effect processors derive
/// from it; the base draws the passes of the shader's data as they stand.
class zeShaderProcessor : public Core::zeObject
{
    ZE_OBJECT(zeShaderProcessor, Core::zeObject)

public:
    /// True when `shader`, though configured, must be configured again; false here.
    virtual bool configureRequired(zeSimpleShader* shader);
    /// Prepares `shader` for the device of `capabilities` (which may be null); true here when the
    /// shader's data has at least one pass.
    virtual bool configure(zeSimpleShader* shader, Gfx::zeCapabilityManager* capabilities);
    /// Called every frame before shade; does nothing here.
    virtual void update(zeSimpleShader* shader, zeCommonTraversal* traversal);
    /// Draws the passes of the shader's data in order: pushes the pass's push list as overrides,
    /// draws its child list (null: the shader's children) when the pass is enabled, pops the pop
    /// list in reverse order. Stops drawing after a child stops the traversal (the pass in
    /// progress is still popped) and returns STOP then, CONTINUE otherwise.
    virtual ZE_TRAVERSAL_RETURN shade(zeSimpleShader* shader, zeCommonTraversal* traversal);
};

} // namespace Qel::Sg
