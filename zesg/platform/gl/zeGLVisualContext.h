#pragma once

#include <zesg/platform/core/zeSmartPointer.h>
#include <zesg/platform/gl/zeGLAttributeTable.h>
#include <zesg/platform/gl/zeGLDevice.h>
#include <zesg/platform/gfx/zeRenderListStore.h>
#include <zesg/platform/gl/zeGLState.h>
#include <zesg/platform/gfx/zeImage.h>
#include <zesg/platform/gfx/zeVisualContext.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Qel::Gfx {

/// A visual context that draws with OpenGL into an off-screen picture of its own (a headless
/// zeGLDevice: Mesa's software rasteriser without a GPU, the GPU's driver with one).
///
/// It applies every attribute class of the attribute library that has a fixed-function meaning:
/// matrices, viewport, clears, clip planes, blending, alpha, depth and stencil tests, depth
/// writes, culling, colour masks, lights, materials and colours, textures with their stages,
/// functions, coordinate sources and matrices, geometry of every kind, patches, vertex blending
/// (see zeGLSkinning) and drawing into textures (zeGLRenderTargets). Classes with no meaning on
/// this device (device shaders and their constants, the time, hints) are accepted and ignored,
/// each reported once through zeReportWarning. Vertex and index arrays
/// and textures are copied to the device once and again when they change (zeGLBufferCache,
/// zeGLTextureCache); applying a frame that was drawn before allocates nothing.
///
/// A clear takes effect when the next drawing starts (see zeGLState): a frame's display list ends
/// with the clear for the next frame, and readImage() after it still shows the frame. To draw a
/// single picture, apply the clear first, then the display list, then read.
///
/// Until open() succeeds the context has a surface of 0 × 0 and no units, and draws nothing;
/// render lists record and play without a device. A context makes its device current whenever it
/// draws, so several contexts can live in one thread.
class zeGLVisualContext : public zeVisualContext
{
    ZE_OBJECT(zeGLVisualContext, zeVisualContext)

public:
    /// Opens the device with a `width` × `height` surface (or resizes an open one); false, with
    /// getError() saying why, when no OpenGL device can be made here.
    bool open(std::int32_t width, std::int32_t height);
    bool isOpen() const { return _device.isOpen(); }
    const std::string& getError() const { return _device.getError(); }
    /// The renderer's name as the driver reports it ("" before open).
    std::string getRenderer();

    void applyAttribute(zeVisualAttribute* attribute) override;
    std::int32_t createRenderList() override;
    bool beginRenderList(std::int32_t handle) override;
    bool endRenderList() override;
    void callRenderList(std::int32_t handle) override;
    void deleteRenderList(std::int32_t handle) override;

    /// The device's own counts: lights, clip planes, texture stages (each samples its own image
    /// unit), texture coordinate sets, the matrices the blending program takes, one render
    /// destination at a time; 0 for device shader constants, which it does not offer.
    std::int32_t getUnitCount(ZE_GFX_CAPABILITY kind) const override;
    std::int32_t getWidth() const override { return _device.getWidth(); }
    std::int32_t getHeight() const override { return _device.getHeight(); }

    /// The picture drawn so far as 8-bit RGBA rows, top row first (empty before open).
    void readPixels(std::vector<std::uint8_t>& rgba);
    /// The picture drawn so far as an ARGB8888 image; null before open.
    zeSmartPointer<zeImage> readImage();

    /// The attributes of class `classIndex` (an attribute class index) this context handled,
    /// drew or ignored since it was opened or the counts were reset; attributes recorded into
    /// render lists count when the list plays.
    std::int64_t getHandledCount(std::int32_t classIndex) const { return _table.getCount(classIndex); }
    /// All attributes handled since then.
    std::int64_t getHandledCount() const { return _table.getTotalCount(); }
    void resetHandledCounts() { _table.resetCounts(); }
    /// How many shader programs (pairs of vertex and pixel shader texts, built or failed) the
    /// context holds; 0 while it is not open.
    std::int32_t getProgramCount() const;

    void userDestruct() override;

private:
    /// Makes the device current for OpenGL calls; false when it is not open.
    bool bindDevice();
    void close();

    zeGLDevice _device;
    std::unique_ptr<zeGLState> _state;
    zeGLAttributeTable _table;
    zeRenderListStore _lists;
};

} // namespace Qel::Gfx
