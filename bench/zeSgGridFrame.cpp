/*
 * Draws the grid with this library's own traversal and passes the resulting display list to a
 * context that is not recording. The constructor sets up everything that stays constant between
 * frames: context size, camera and sorting. Each frame then traverses, applies the output and
 * resets the traversal, so one traversal object serves the whole run. Cell counting wraps the same
 * frame and reads the marks it leaves on the transforms.
 */
#include "bench/zeSgGridFrame.h"

#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/render/zeSorter.h>
#include <zesg/sg/traversal/zeFrustCullTraversal.h>

namespace Qel::Bench {

namespace {

zeSmartPointer<Sg::zeCommonTraversal> makeTraversal(zeSgGridFrame::Traversal traversal, bool culling)
{
    if (traversal == zeSgGridFrame::Traversal::rendering)
        return Sg::zeCommonTraversal::_instantiateRef();
    zeSmartPointer<Sg::zeFrustCullTraversal> culler = Sg::zeFrustCullTraversal::_instantiateRef();
    // With culling off the same traversal class is still used, only with its frustum test
    // disabled, so the two settings differ in the test and not in the traversal.
    culler->setMode(Sg::zeFrustCullTraversal::FRUST_CULL, culling);
    return culler;
}

} // namespace

zeSgGridFrame::zeSgGridFrame(zeGridScene& scene, const zeGridFrameOptions& options, Traversal traversal)
    : _scene(scene), _options(options), _pushProjection(traversal == Traversal::culling)
{
    libZESg_arkRegister();
    _context = Gfx::zeRecordingVisualContext::_instantiateRef();
    _context->setRecording(false);
    _context->setSize(kGridViewportWidth, kGridViewportHeight);
    _traversal = makeTraversal(traversal, options.culling);
    _traversal->setVisualContext(_context);
    const Math::zeMatrix44f view = getGridViewMatrix(scene.parameters.n);
    _traversal->setViewMatrix(&view);
    _traversal->setPerspective(-1, kGridFieldOfViewY, kGridAspect, kGridNear, kGridFar);
    _traversal->getSorter()->setMode(Sg::zeSorter::PACKAGE_OPAQUE | Sg::zeSorter::SORT_OPAQUE_TEXTURE |
                                     Sg::zeSorter::PACKAGE_TRANSPARENT | Sg::zeSorter::SORT_TRANSPARENT_DISTANCE);
}

// The culling traversal tests against the effective projection, so the frame's projection is
// pushed around it.
void zeSgGridFrame::drawFrame(std::int32_t frame)
{
    if (_options.update)
        _scene.update(frame);
    // Follows the traversal type and not the culling option, so the projection is also pushed when
    // culling is off. The matching pop below keeps the stack from growing by one matrix per frame.
    if (_pushProjection)
        _traversal->pushProjectionMatrix(_traversal->getProjectionMatrix());
    _traversal->apply(_scene.root);
    if (_pushProjection)
        _traversal->popProjectionMatrix();
    // The output must be applied before the reset that readies the traversal for the next frame.
    _traversal->getOutput()->apply(_context);
    _traversal->reset();
}

// A drawn cell is one whose transform the traversal pushed a matrix for.
std::int64_t zeSgGridFrame::drawCountingCells(std::int32_t frame)
{
    // Cleared before the frame, because a cell culled this time would otherwise keep the matrix
    // attribute of an earlier frame and be counted as drawn.
    for (Sg::zeTransform* transform : _scene.transforms)
        transform->setCachedAttr(nullptr);
    drawFrame(frame);
    std::int64_t drawn = 0;
    for (const Sg::zeTransform* transform : _scene.transforms)
        drawn += transform->getCachedAttr() != nullptr ? 1 : 0;
    return drawn;
}

} // namespace Qel::Bench
