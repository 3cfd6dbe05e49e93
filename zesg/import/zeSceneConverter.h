#pragma once

#include <zesg/import/zeAnimationConverter.h>
#include <zesg/import/zeMaterialConverter.h>
#include <zesg/import/zeTextureLoader.h>
#include <zesg/platform/attrs/zeLightAttr.h>
#include <zesg/platform/core/zeSmartPointer.h>
#include <zesg/sg/nodes/zeAttrSet.h>
#include <zesg/sg/nodes/zeGroup.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct aiMesh;
struct aiNode;
struct aiScene;

namespace Qel::Import {

/// Turns an assimp scene into a graph of the library's nodes:
///
///     zeLightStateSet (named after the model; switches every light on)
///       zeAttrSet (lighting and the renormalising of normals on)
///         zeTransform turning the file's axes to y up, front +z  (see zeModelAxes; only when
///                                                               they differ)
///         the node hierarchy: zeGroup, or zeTransform where the node has a matrix or is animated
///                             (names kept; see zeAnimationConverter)
///           per mesh of a node: zeAttrSet (the material) -> zeGeometry (the mesh), shared by
///                               every node that uses the mesh; an open mesh has a zeAttrSet
///                               that stops back-face culling between them
///           zeCamera / zeLightSet for the cameras and lights that name the node
///           zeHashedUserInfo (first, unnamed) keeping the node's metadata, when it has any
///
/// The hierarchy is walked with a stack of its own and may be at most kMaxDepth levels deep;
/// a node met twice (a cycle) is an error. Skeletons, skins and morph targets are not converted;
/// getNotes() tells how many of each were left out.
class zeSceneConverter
{
public:
    static constexpr std::int32_t kMaxDepth = 1000;

    /// `folder` is where the model file lies (external textures are found from there).
    zeSceneConverter(const aiScene& scene, std::string folder);

    /// The graph named `name`; null with the problem in `error`.
    zeSmartPointer<Sg::zeNode> convert(const std::string& name, std::string& error);
    /// One line per kind of content left out or added (skipped animations, skins ...).
    const std::vector<std::string>& getNotes() const { return _notes; }
    /// The file's animations, the played one marked.
    const std::vector<zeAnimationSummary>& getAnimations() const { return _animations.getSummaries(); }

private:
    zeSmartPointer<Sg::zeGroup> convertHierarchy(std::string& error);
    zeSmartPointer<Sg::zeGroup> makeGroup(const aiNode& node, std::string& error) const;
    bool addMeshes(const aiNode& node, Sg::zeGroup& group, std::string& error);
    Sg::zeNode* meshGraph(std::uint32_t mesh, std::string& error);
    /// `geometry`, under culling switched off when the mesh is not a closed surface.
    zeSmartPointer<Sg::zeNode> showBackFaces(const aiMesh& mesh, Sg::zeNode* geometry);
    Attrs::zeAttrList* materialAttributes(std::uint32_t material, std::string& error);
    void addCamerasAndLights(const std::string& nodeName, Sg::zeGroup& group);
    void addCamera(std::uint32_t camera, Sg::zeGroup& group) const;
    void addLight(std::uint32_t light, Sg::zeGroup& group);
    zeSmartPointer<Sg::zeNode> wrap(Sg::zeNode* hierarchy, const std::string& name);
    /// `hierarchy` under the rotation that brings the axes of the file `name` to y up, front
    /// +z, or itself when they are so already.
    zeSmartPointer<Sg::zeNode> turnToLibraryAxes(Sg::zeNode* hierarchy, const std::string& name) const;
    void noteSkippedContent();

    const aiScene& _scene;
    zeTextureLoader _textures;
    zeMaterialConverter _materials;
    zeAnimationConverter _animations;
    std::map<std::uint32_t, zeSmartPointer<Sg::zeAttrSet>> _meshGraphs;
    std::map<std::uint32_t, zeSmartPointer<Attrs::zeAttrList>> _materialLists;
    /// The cameras and lights by the name of the node they belong to, until they are placed.
    std::multimap<std::string, std::uint32_t> _camerasOfNode;
    std::multimap<std::string, std::uint32_t> _lightsOfNode;
    /// Every light placed, in the order the root's light states switch them on.
    std::vector<zeSmartPointer<Attrs::zeLightAttr>> _lights;
    std::vector<std::string> _notes;
};

} // namespace Qel::Import
