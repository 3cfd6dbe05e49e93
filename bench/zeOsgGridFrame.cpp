/*
 * Performs the cull half of an OpenSceneGraph frame and stops before anything is drawn. The
 * constructor fixes the camera and the culling mode; each frame then clears the previous results,
 * traverses the scene into the render stage and sorts it. Those results stay in the stage until
 * the next frame resets it, which lets the cell count be read after the frame is done.
 */
#include "bench/zeOsgGridFrame.h"

namespace Qel::Bench {

namespace {

// The render leaves of a bin and its child bins: one per drawn cell.
std::int64_t countLeaves(const osgUtil::RenderBin& bin)
{
    // Sorting a bin back to front moves its leaves out of the state graphs into the bin's own
    // list, so adding both sources counts each leaf once.
    auto leaves = static_cast<std::int64_t>(bin.getRenderLeafList().size());
    for (const osgUtil::StateGraph* graph : bin.getStateGraphList())
        leaves += static_cast<std::int64_t>(graph->_leaves.size());
    // Transparent cells land in a child bin, so the recursion is needed to include them.
    for (const auto& [number, child] : bin.getRenderBinList())
        leaves += countLeaves(*child);
    return leaves;
}

} // namespace

zeOsgGridFrame::zeOsgGridFrame(zeOsgGridScene& scene, const zeGridFrameOptions& options)
    : _scene(scene), _options(options)
{
    const float n = static_cast<float>(scene.parameters.n);
    _view = new osg::RefMatrix(osg::Matrixd::lookAt(osg::Vec3d(0, 0, 1.5 * n), osg::Vec3d(0, 0, 0), osg::Vec3d(0, 1, 0)));
    _projection = new osg::RefMatrix(osg::Matrixd::perspective(kGridFieldOfViewY, kGridAspect, kGridNear, kGridFar));
    _viewport = new osg::Viewport(0, 0, kGridViewportWidth, kGridViewportHeight);
    _cullVisitor->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
    // Only the small-feature bit is cleared from the defaults; it would drop cells for their size
    // on screen although they are inside the frustum.
    _cullVisitor->setCullingMode(options.culling ? osg::CullSettings::DEFAULT_CULLING & ~osg::CullSettings::SMALL_FEATURE_CULLING
                                                 : osg::CullSettings::NO_CULLING);
}

// The order of SceneView's cull stage, less what needs a camera or a GL context.
void zeOsgGridFrame::drawFrame(std::int32_t frame)
{
    if (_options.update)
        _scene.update(frame);
    _frameStamp->setFrameNumber(static_cast<unsigned int>(frame));
    _cullVisitor->reset();
    _cullVisitor->setFrameStamp(_frameStamp.get());
    _cullVisitor->setTraversalNumber(_frameStamp->getFrameNumber());
    _cullVisitor->setStateGraph(_stateGraph.get());
    _cullVisitor->setRenderStage(_renderStage.get());
    // Stage and state graph must be emptied before the traversal, or the leaves of the previous
    // frame would be sorted and counted again.
    _renderStage->reset();
    _renderStage->setInitialViewMatrix(_view.get());
    _stateGraph->clean();
    _renderStage->setViewport(_viewport.get());

    _cullVisitor->pushViewport(_viewport.get());
    _cullVisitor->pushProjectionMatrix(_projection.get());
    _cullVisitor->pushModelViewMatrix(_view.get(), osg::Transform::ABSOLUTE_RF);
    _scene.root->accept(*_cullVisitor);
    // The pops mirror the pushes in reverse, leaving the visitor's stacks balanced for the next
    // frame.
    _cullVisitor->popModelViewMatrix();
    _cullVisitor->popProjectionMatrix();
    _cullVisitor->popViewport();

    _renderStage->sort();
    _stateGraph->prune();
}

std::int64_t zeOsgGridFrame::drawCountingCells(std::int32_t frame)
{
    drawFrame(frame);
    return countLeaves(*_renderStage);
}

} // namespace Qel::Bench
