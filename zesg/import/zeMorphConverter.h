#pragma once

#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/sg/deform/zeMorphInstance.h>

#include <map>
#include <string>

struct aiMesh;
struct aiMeshMorphAnim;
struct aiNode;
struct aiScene;

namespace Qel::Import {

/// Brings a mesh's morph targets in: the mesh becomes a zeMorphInstance over a zeMorphBase that
/// holds, per target, the vertices the target moves with their displacements (positions and, when
/// both have them, normals). The first morph channel of any animation named after the mesh or
/// after the first node that shows it drives the weights as a zeMorphSequence, linear between its
/// keys and repeating with the animation's length, played on the traversal's time from 0.
///
/// A target whose vertex count differs from the mesh's or whose values are not finite is left
/// out (its weight stays 0), and so is a channel whose key times are not finite or not
/// ascending; each with a note.
class zeMorphConverter
{
public:
    explicit zeMorphConverter(const aiScene& scene);

    /// The morph instance of `mesh` drawing `shape` (the mesh's geometry, its vertices in the
    /// mesh's order); null when the mesh has no targets.
    zeSmartPointer<Sg::zeMorphInstance> convert(const aiMesh& mesh, std::uint32_t index, Attrs::zeGeometryAttr& shape,
                                                std::vector<std::string>& notes) const;

private:
    const aiMeshMorphAnim* findChannel(const std::string& meshName, std::uint32_t index, double& ticksPerSecond,
                                       double& durationTicks) const;
    void collectNodes(const aiNode* node, std::int32_t depth);

    const aiScene& _scene;
    /// The first node (depth first) that shows each mesh.
    std::map<std::uint32_t, std::string> _nodeOfMesh;
};

} // namespace Qel::Import
