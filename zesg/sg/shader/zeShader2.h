#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/gfx/zeCapabilityManager.h>
#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/sg/traversal/zeTraversal.h>

namespace Qel::Sg {

class zeCommonTraversal;

/// The base of configurable shaders: a group configured against the device's capabilities before
/// its first draw (and again after a reset), updated every frame, then shaded (its sub-graph drawn
/// in passes), optionally wrapped in one compound render package so that sorting keeps the passes
/// together.
class zeShader2 : public zeGroup
{
    ZE_ABSTRACT_OBJECT(zeShader2, zeGroup)

public:
    /// True while the shader is not configured.
    virtual bool configureRequired() { return !_configured; }
    /// Prepares the shader for the device of `capabilities` (which may be null); false when it
    /// cannot be drawn as a shader there (it then draws as a plain group, and configuring is
    /// tried again on the next frame).
    virtual bool configure(Gfx::zeCapabilityManager* capabilities) = 0;
    /// Called every frame before shade; does nothing here.
    virtual void update(zeCommonTraversal* traversal);
    /// Draws the sub-graph; STOP when a child stopped the traversal.
    virtual ZE_TRAVERSAL_RETURN shade(zeCommonTraversal* traversal) = 0;
    virtual bool isTransparent() const { return _isTransparent; }
    /// Whether the passes are wrapped in one compound render package.
    virtual void setRenderPackageState(bool on) { _useRenderPackage = on; }
    virtual bool getRenderPackageState() const { return _useRenderPackage; }

    void setTransparent(bool transparent) { _isTransparent = transparent; }
    bool isConfigured() const { return _configured; }

    /// Forgets the configuration: the next traversal configures again.
    void reset() override;
    bool isChildrenOrdered() const override { return true; }
    /// A new shader (not a copy or one read from a file) starts reset.
    void userInstantiate(bool fromFileOrCopy) override;

#define zeShader2_FIELDS(FIELD)                                                                         \
    FIELD(bool, isTransparent)                                                                          \
    FIELD(bool, configured, .notPersistent())                                                           \
    FIELD(bool, useRenderPackage, .notPersistent())
    ZE_FIELDS(zeShader2)
};

} // namespace Qel::Sg
