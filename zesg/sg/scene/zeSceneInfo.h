#pragma once

#include <zesg/platform/attrs/zeTextureAttr.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeInfo.h>
#include <zesg/platform/math/zeVec3fMetaField.h>
#include <zesg/sg/nodes/zeGraphPath.h>
#include <zesg/sg/nodes/zeNode.h>

#include <cstdint>

namespace Qel::Core {
class zeDirectory;
}

namespace Qel::Sg {

/// What a scene file tells about its scene without a walk of the graph: the root, the texture
/// attributes it uses, its camera instances (as paths from the root), the time span of its
/// animation and its up direction. The lists are rebuilt only by the update operations, which the
/// writer of a file calls after changing the graph.
class zeSceneInfo : public Core::zeInfo
{
    ZE_OBJECT(zeSceneInfo, Core::zeInfo)

public:
    zeNode* getSceneGraph() const { return _sceneGraph.get(); }
    /// Takes a reference on `root`; changes nothing else.
    void setSceneGraph(zeNode* root) { _sceneGraph = root; }
    const Attrs::zeTextureList* getTextures() const { return _textures.get(); }
    const zeGraphPathList* getCameras() const { return _cameras.get(); }
    long long getAnimationBegin() const { return _animationBegin; }
    void setAnimationBegin(long long time) { _animationBegin = time; }
    long long getAnimationEnd() const { return _animationEnd; }
    void setAnimationEnd(long long time) { _animationEnd = time; }
    const Math::zeVec3f& getUpVector() const { return _upVector; }
    void setUpVector(const Math::zeVec3f& up) { _upVector = up; }
    zeNodeList* getSceneGraphList() const { return _sceneGraphList.get(); }

    /// Replaces the texture list by every texture attribute reachable from the root, each once.
    void updateTextureList();
    /// Replaces the camera list by one path from the root to each camera instance, depth-first
    /// in child order; a camera in a shared sub-graph once for each path that reaches it.
    void updateCameraList();
    /// Recomputes the animation span from the transform sources reachable from the root.
    void updateAnimationTime();
    /// Recomputes the animation span from the transform sources among the objects of
    /// `directory`; the span always holds time 0.
    void updateAnimationTime(Core::zeDirectory* directory);
    /// The root for the scene info's own name (a reference to the information object stands for
    /// the scene); any other name as the base resolves it. An unnamed scene info matches no name.
    void* resolve(const char* name, Core::zeDirectory* directory) override;

#define zeSceneInfo_FIELDS(FIELD)                                                                       \
    FIELD(zeSmartPointer<zeNode>, sceneGraph)                                                           \
    FIELD(zeSmartPointer<Attrs::zeTextureList>, textures, .construct().copyCodes(2, 0))                 \
    FIELD(zeSmartPointer<zeGraphPathList>, cameras, .construct().copyCodes(2, 0))                       \
    FIELD(std::int64_t, animationBegin)                                                                 \
    FIELD(std::int64_t, animationEnd)                                                                   \
    FIELD(Math::zeVec3f, upVector, .def(Math::zeVec3f(0, 1, 0)))                                        \
    FIELD(zeSmartPointer<zeNodeList>, sceneGraphList, .construct())
    ZE_FIELDS(zeSceneInfo)

private:
    /// A temporary directory holding the root and every object reachable from it.
    zeSmartPointer<Core::zeDirectory> gatherGraph() const;
    void collectCameras(zeGraphPath* path);
};

} // namespace Qel::Sg
