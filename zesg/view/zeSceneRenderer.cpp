#include <zesg/view/zeSceneRenderer.h>

#include <zesg/platform/attrs/zeClearAttr.h>
#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/core/zeTimer.h>
#include <zesg/sg/render/zeSorter.h>

namespace Qel::View {

namespace {

std::int64_t visitedNodes = 0;

Sg::ZE_TRAVERSAL_SELECT_NODE_RETURN countVisit(Sg::zeTraversal*, Sg::zeNode*)
{
    ++visitedNodes;
    return Sg::ZE_SELECT_NODE_TRAVERSE;
}

} // namespace

zeSceneRenderer::zeSceneRenderer()
    : _context(Gfx::zeGLVisualContext::_instantiateRef()), _traversal(Sg::zeFrustCullTraversal::_instantiateRef())
{
}

bool zeSceneRenderer::open(std::int32_t width, std::int32_t height, std::string& error)
{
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
    _traversal->setNodeSelectFunction(countVisit);
    _traversal->setNodeSelectFunctionState(true);
    // Frames are drawn at the times render() is given, not at the clock's.
    _traversal->setUserTimeState(true);
    // Every frame ends with the default clear, which the device performs before it draws again.
    auto* clear = static_cast<Attrs::zeClearAttr*>(
        _traversal->_defaultManager->getDefaultAttr(Attrs::zeClearAttr::getClassMetaSafe(), 0));
    clear->setColor({0.55f, 0.68f, 0.85f, 1});
    clear->setBuffers(Attrs::zeClearAttr::kClearColor | Attrs::zeClearAttr::kClearDepth);
    return true;
}

zeSmartPointer<Gfx::zeImage> zeSceneRenderer::render(Sg::zeNode* root, const zeSceneView& view, double seconds,
                                                     std::int32_t frames, zeRenderStats& stats)
{
    Math::zeMatrix44f viewMatrix = view.matrix;
    _traversal->setViewMatrix(&viewMatrix);
    _traversal->setPerspective(view.fieldOfViewX, view.fieldOfViewY,
                               static_cast<float>(_width) / static_cast<float>(_height), view.nearPlane, view.farPlane);
    Attrs::zeAttr* clear = _traversal->_defaultManager->getDefaultAttr(Attrs::zeClearAttr::getClassMetaSafe(), 0);
    zeSmartPointer<Gfx::zeImage> picture;
    for (std::int32_t frame = 0; frame < frames; ++frame)
    {
        visitedNodes = 0;
        _context->resetHandledCounts();
        _traversal->setTimeAsLong(static_cast<std::int64_t>((seconds + frame / 30.0) * 1e9));
        const std::int64_t start = Core::zeTimer::getGlobalTimeAsLong();
        _traversal->pushProjectionMatrix(_traversal->getProjectionMatrix());
        _traversal->apply(root);
        _traversal->popProjectionMatrix();
        Attrs::zeDisplayListAttr* output = _traversal->getOutput();
        const std::int64_t sorted = Core::zeTimer::getGlobalTimeAsLong();
        clear->apply(_context);
        output->apply(_context);
        if (frame + 1 == frames)
            picture = _context->readImage();
        const std::int64_t drawn = Core::zeTimer::getGlobalTimeAsLong();
        _traversal->reset();
        stats.cullNanoseconds = sorted - start;
        stats.drawNanoseconds = drawn - sorted;
    }
    stats.visitedNodes = visitedNodes;
    stats.drawCalls = _context->getHandledCount(Attrs::zeGeometryAttr::getClassMetaSafe()->attributeIndex);
    return picture;
}

} // namespace Qel::View
