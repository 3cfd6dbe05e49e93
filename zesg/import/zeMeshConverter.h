#pragma once

#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/core/zeSmartPointer.h>

#include <string>

struct aiMesh;

namespace Qel::Import {

/// One model mesh as a geometry attribute: positions, normals, the first colour set, every
/// texture coordinate set (u and v), and the faces as points, lines or triangles over 16-bit
/// indices (32-bit ones past 65,536 vertices). The mesh is checked first, whatever the reader
/// before said about it: faces of one kind only, every index naming a vertex, every position
/// finite. Normals, colours and coordinates that are not finite become 0.
class zeMeshConverter
{
public:
    /// The geometry of `mesh`; null with the problem in `error` (which names the mesh as
    /// `label`) when the mesh is damaged.
    static zeSmartPointer<Attrs::zeGeometryAttr> convert(const aiMesh& mesh, const std::string& label, std::string& error);

private:
    static bool check(const aiMesh& mesh, const std::string& label, std::string& error);
    static Gfx::zeVertexFormat formatOf(const aiMesh& mesh);
    static void fillVertices(const aiMesh& mesh, Attrs::zeGeometryAttr& geometry);
    static bool fillIndices(const aiMesh& mesh, Attrs::zeGeometryAttr& geometry);
};

} // namespace Qel::Import
