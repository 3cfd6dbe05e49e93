/*
 * Takes attributes and either stores them in the render list being recorded or dispatches them
 * through the attribute table to handlers that work on the OpenGL state. The first successful
 * open() makes the device, fills the table and then creates the state; a later one only resizes.
 * Drawing and reading go through bindDevice() first, while unit and program counts come from the
 * state alone and are 0 without one.
 */
#include <zesg/platform/gl/zeGLVisualContext.h>

#include <zesg/platform/attrs/libZEAttrs.h>
#include <zesg/platform/gl/zeGLGeometryHandlers.h>
#include <zesg/platform/gl/zeGLLightingHandlers.h>
#include <zesg/platform/gl/zeGLStateHandlers.h>
#include <zesg/platform/gl/zeGLTextureHandlers.h>
#include <zesg/platform/gl/zeImageFile.h>

namespace Qel::Gfx {

ZE_DEFINE_OBJECT(zeGLVisualContext)

bool zeGLVisualContext::open(std::int32_t width, std::int32_t height)
{
    if (isOpen())
    {
        if (!_device.resize(width, height))
            return false;
        // The handlers and the rest of the state are kept on a resize; the state is only handed
        // the framebuffer again with its new size.
        _state->setSurface(_device.getFramebuffer(), width, height);
        return true;
    }
    if (!_device.open(width, height))
        return false;
    // The handlers name attribute classes; registering them all fixes their indices first.
    libZEAttrs_arkRegister();
    zeGLStateHandlers::install(_table);
    zeGLLightingHandlers::install(_table);
    zeGLTextureHandlers::install(_table);
    zeGLGeometryHandlers::install(_table);
    _state = std::make_unique<zeGLState>(*this);
    _state->open(_device.getFramebuffer(), width, height);
    return true;
}

std::string zeGLVisualContext::getRenderer()
{
    return bindDevice() ? _device.getRenderer() : std::string();
}

bool zeGLVisualContext::bindDevice()
{
    // makeCurrent() runs only when another context, or none, is current, so repeated calls stay
    // cheap.
    return isOpen() && (_device.isCurrent() || _device.makeCurrent());
}

void zeGLVisualContext::applyAttribute(zeVisualAttribute* attribute)
{
    // Tested before the cast and the bind, so recording takes an attribute of whatever class and
    // needs no device.
    if (_lists.isRecording())
    {
        _lists.record(attribute);
        return;
    }
    // An attribute that is not a zeAttr casts to null and is dropped without a report.
    auto* renderAttribute = Attrs::zeAttr::dynamicCast(attribute);
    if (renderAttribute != nullptr && bindDevice())
        _table.dispatch(*_state, *renderAttribute);
}

std::int32_t zeGLVisualContext::createRenderList()
{
    return _lists.create();
}

bool zeGLVisualContext::beginRenderList(std::int32_t handle)
{
    return _lists.begin(handle);
}

bool zeGLVisualContext::endRenderList()
{
    return _lists.end();
}

void zeGLVisualContext::callRenderList(std::int32_t handle)
{
    _lists.play(handle, *this);
}

void zeGLVisualContext::deleteRenderList(std::int32_t handle)
{
    _lists.remove(handle);
}

std::int32_t zeGLVisualContext::getUnitCount(ZE_GFX_CAPABILITY kind) const
{
    if (!_state)
        return 0;
    switch (kind)
    {
    case ZE_GFX_CAPABILITY_LIGHTS: return _state->lights.getLightCount();
    case ZE_GFX_CAPABILITY_CLIP_PLANES: return _state->clipPlaneCount;
    case ZE_GFX_CAPABILITY_VERTEX_BLEND_MATRICES: return _state->skinning.getCapacity();
    case ZE_GFX_CAPABILITY_TEXTURE_COORD_SETS: return _state->textureUnits.getCoordUnitCount();
    case ZE_GFX_CAPABILITY_TEXTURE_IMAGE_UNITS:
    case ZE_GFX_CAPABILITY_TEXTURE_UNITS: return _state->textureUnits.getStageCount();
    case ZE_GFX_CAPABILITY_RENDER_DESTINATIONS: return 1;
    case ZE_GFX_CAPABILITY_VERTEX_SHADER_CONSTANTS:
    case ZE_GFX_CAPABILITY_PIXEL_SHADER_CONSTANTS: return zeGLPrograms::kConstantCount;
    }
    return 0;
}

std::int32_t zeGLVisualContext::getProgramCount() const
{
    return _state ? _state->programs.getProgramCount() : 0;
}

void zeGLVisualContext::readPixels(std::vector<std::uint8_t>& rgba)
{
    // Cleared first, so a failed bind leaves an empty buffer instead of an earlier picture.
    rgba.clear();
    if (bindDevice())
        _device.readPixels(rgba);
}

zeSmartPointer<zeImage> zeGLVisualContext::readImage()
{
    if (!bindDevice())
        return nullptr;
    std::vector<std::uint8_t> rgba;
    _device.readPixels(rgba);
    return zeImageFile::fromRGBA(rgba, getWidth(), getHeight());
}

void zeGLVisualContext::close()
{
    _lists.clear();
    // The state is closed with the device current, and before reset() destroys it. If the device
    // cannot be bound, close() is skipped and the state is just destroyed.
    if (_state && bindDevice())
        _state->close();
    _state.reset();
}

void zeGLVisualContext::userDestruct()
{
    close();
    zeVisualContext::userDestruct();
}

} // namespace Qel::Gfx
