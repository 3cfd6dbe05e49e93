/*
 * Draws a scene graph into an image in two steps per frame: a culling traversal sorts what is
 * visible into a display list, then that list is applied to the OpenGL context. The constructor
 * builds a small headlight graph once, and open() must succeed before render(), since it sets the
 * picture size and configures the traversal. For the length of a render() call underHeadlight()
 * may hang the scene below the headlight graph. Counts and timings are restarted for each frame,
 * so the statistics describe the last one.
 */
#include <zesg/view/zeSceneRenderer.h>

#include <zesg/platform/attrs/zeClearAttr.h>
#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/attrs/zeLightStateAttr.h>
#include <zesg/sg/nodes/zeLightSet.h>
#include <zesg/platform/core/zeTimer.h>
#include <zesg/sg/render/zeSorter.h>

namespace Qel::View {

namespace {

// File-wide because countVisit() gets no pointer to the renderer. All renderers share it, so
// render() calls must not overlap.
std::int64_t visitedNodes = 0;

Sg::ZE_TRAVERSAL_SELECT_NODE_RETURN countVisit(Sg::zeTraversal*, Sg::zeNode*)
{
    ++visitedNodes;
    return Sg::ZE_SELECT_NODE_TRAVERSE;
}

} // namespace

zeSceneRenderer::zeSceneRenderer()
    : _context(Gfx::zeGLVisualContext::_instantiateRef()), _traversal(Sg::zeFrustCullTraversal::_instantiateRef()),
      _headlight(Attrs::zeLightAttr::_instantiateRef()), _eye(Sg::zeTransform::_instantiateRef()),
      _headlit(Sg::zeLightStateSet::_instantiateRef())
{
    // From a little above and left of the eye, so that faces turned to the viewer are not all
    // alike.
    Math::zeVec3f direction(0.25f, -0.35f, -1);
    direction.normalize();
    _headlight->setType(Attrs::zeLightAttr::kDirectional);
    _headlight->setDirection(direction);
    zeSmartPointer<Sg::zeLightSet> light = Sg::zeLightSet::_instantiateRef();
    light->setName("headlight");
    light->appendLightAttr(_headlight);
    // The light hangs below _eye, so its direction is given in eye space and follows whatever
    // matrix underHeadlight() sets there.
    _eye->appendChild(light);
    zeSmartPointer<Attrs::zeLightStateAttr> on = Attrs::zeLightStateAttr::_instantiateRef();
    on->setLight(_headlight);
    on->setState(true);
    _headlit->appendLightStateAttr(on);
    _headlit->appendChild(_eye);
}

// Removes the scene left from an earlier call, then either returns `root` itself or hangs it
// beside the light. Calling it with a null root and a default view, whose headlight is 0, only
// does the removal.
Sg::zeNode* zeSceneRenderer::underHeadlight(Sg::zeNode* root, const zeSceneView& view)
{
    // Child 0 is _eye and must stay; anything after it is a scene.
    while (_headlit->getChildCount() > 1)
        _headlit->removeChild(_headlit->getChildCount() - 1);
    if (!(view.headlight > 0))
        return root;
    // The two parts add up to the requested brightness: 0.45 gives 0.36 diffuse and 0.09 ambient.
    const float diffuse = 0.8f * view.headlight;
    const float ambient = 0.2f * view.headlight;
    _headlight->setDiffuse({diffuse, diffuse, diffuse, 1});
    _headlight->setSpecular({0.3f * view.headlight, 0.3f * view.headlight, 0.3f * view.headlight, 1});
    _headlight->setAmbient({ambient, ambient, ambient, 1});
    Math::zeMatrix44f eye;
    // A view matrix that cannot be inverted leaves the light in world space instead of at the eye.
    if (!eye.invertAffine(view.matrix))
        eye.makeIdentity();
    _eye->setMatrix(&eye);
    _headlit->appendChild(root);
    return _headlit;
}

bool zeSceneRenderer::open(std::int32_t width, std::int32_t height, std::string& error)
{
    // On failure the size and the traversal's settings stay as they were.
    if (!_context->open(width, height))
    {
        error = _context->getError();
        return false;
    }
    _width = width;
    _height = height;
    _traversal->setVisualContext(_context);
    _traversal->getSorter()->setMode(Sg::zeSorter::PACKAGE_OPAQUE | Sg::zeSorter::SORT_OPAQUE_TEXTURE |
                                     Sg::zeSorter::PACKAGE_TRANSPARENT | Sg::zeSorter::SORT_TRANSPARENT_DISTANCE);
    _traversal->setMode(Sg::zeFrustCullTraversal::FRUST_CULL, true);
    // The scene's clock is the one render() is given, not the wall clock: a picture of a moment
    // must not depend on how long the frames before it took.
    _traversal->setUserTimeState(true);
    _traversal->setNodeSelectFunction(countVisit);
    _traversal->setNodeSelectFunctionState(true);
    // Frames are drawn at the times render() is given, not at the clock's.
    _traversal->setUserTimeState(true);
    // Every frame ends with the default clear, which the device performs before it draws again.
    // The stencil too: planar shadows mark the pixels they darkened.
    auto* clear = static_cast<Attrs::zeClearAttr*>(
        _traversal->_defaultManager->getDefaultAttr(Attrs::zeClearAttr::getClassMetaSafe(), 0));
    clear->setColor({0.55f, 0.68f, 0.85f, 1});
    clear->setBuffers(Attrs::zeClearAttr::kClearColor | Attrs::zeClearAttr::kClearDepth |
                      Attrs::zeClearAttr::kClearStencil);
    return true;
}

zeSmartPointer<Gfx::zeImage> zeSceneRenderer::render(Sg::zeNode* root, const zeSceneView& view, double seconds,
                                                     std::int32_t frames, zeRenderStats& stats)
{
    Math::zeMatrix44f viewMatrix = view.matrix;
    _traversal->setViewMatrix(&viewMatrix);
    const float aspect = static_cast<float>(_width) / static_cast<float>(_height);
    float fovX = 0;
    float fovY = 0;
    // One of the two fields may come back as -1, meaning that it follows from the other and the
    // aspect.
    view.fieldsOfViewFor(aspect, fovX, fovY);
    _traversal->setPerspective(fovX, fovY, aspect, view.nearPlane, view.farPlane);
    // The same default attribute that open() gave its colour and buffers.
    Attrs::zeAttr* clear = _traversal->_defaultManager->getDefaultAttr(Attrs::zeClearAttr::getClassMetaSafe(), 0);
    zeSmartPointer<Gfx::zeImage> picture;
    Sg::zeNode* drawn = underHeadlight(root, view);
    for (std::int32_t frame = 0; frame < frames; ++frame)
    {
        visitedNodes = 0;
        _context->resetHandledCounts();
        // The divisor is a double, so the step is not truncated to whole seconds: from 2 s, frame
        // 15 is drawn at 2.5 s, or 2,500,000,000 ns.
        _traversal->setTimeAsLong(static_cast<std::int64_t>((seconds + frame / 30.0) * 1e9));
        const std::int64_t start = Core::zeTimer::getGlobalTimeAsLong();
        // The push and pop must stay paired around apply(), or each frame would leave a matrix on
        // the stack.
        _traversal->pushProjectionMatrix(_traversal->getProjectionMatrix());
        _traversal->apply(drawn);
        _traversal->popProjectionMatrix();
        Attrs::zeDisplayListAttr* output = _traversal->getOutput();
        const std::int64_t sorted = Core::zeTimer::getGlobalTimeAsLong();
        // The clear has to precede the display list, or it would wipe the frame just drawn.
        clear->apply(_context);
        output->apply(_context);
        // Only the last frame is read back. This happens before the clock is read, so the reported
        // draw time includes the readback.
        if (frame + 1 == frames)
            picture = _context->readImage();
        const std::int64_t drawn = Core::zeTimer::getGlobalTimeAsLong();
        // The output belongs to the traversal's current run, so the reset waits until it has been
        // applied.
        _traversal->reset();
        stats.cullNanoseconds = sorted - start;
        stats.drawNanoseconds = drawn - sorted;
    }
    // The headlight's graph lets go of the scene.
    underHeadlight(nullptr, zeSceneView{});
    stats.visitedNodes = visitedNodes;
    stats.drawCalls = _context->getHandledCount(Attrs::zeGeometryAttr::getClassMetaSafe()->attributeIndex);
    return picture;
}

} // namespace Qel::View
