#pragma once

#include "bench/zeBenchFrame.h"
#include "bench/zeOsgGridScene.h"

#include <osg/FrameStamp>
#include <osg/Viewport>
#include <osgUtil/CullVisitor>
#include <osgUtil/RenderStage>
#include <osgUtil/StateGraph>

namespace Qel::Bench {

/// OpenSceneGraph's frame over the grid scene, without a GL context: the cull part of a
/// SceneView's frame, done here by hand. A CullVisitor fills a RenderStage and its StateGraph
/// from the scene's camera; the stage is sorted (opaque bin by state, transparent bin back to
/// front) and empty state graphs are pruned. Small-feature culling and near/far computation are
/// off. The update (when asked for) sets every MatrixTransform's matrix before the cull, which
/// recomputes the dirty bounds.
class zeOsgGridFrame : public zeBenchFrame
{
public:
    zeOsgGridFrame(zeOsgGridScene& scene, const zeGridFrameOptions& options);

    void drawFrame(std::int32_t frame) override;
    std::int64_t drawCountingCells(std::int32_t frame) override;

private:
    zeOsgGridScene& _scene;
    zeGridFrameOptions _options;
    osg::ref_ptr<osgUtil::CullVisitor> _cullVisitor = new osgUtil::CullVisitor;
    osg::ref_ptr<osgUtil::StateGraph> _stateGraph = new osgUtil::StateGraph;
    osg::ref_ptr<osgUtil::RenderStage> _renderStage = new osgUtil::RenderStage;
    osg::ref_ptr<osg::FrameStamp> _frameStamp = new osg::FrameStamp;
    osg::ref_ptr<osg::Viewport> _viewport;
    osg::ref_ptr<osg::RefMatrix> _projection;
    osg::ref_ptr<osg::RefMatrix> _view;
};

} // namespace Qel::Bench
