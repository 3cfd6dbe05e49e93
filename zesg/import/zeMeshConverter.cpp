/*
 * Copies an assimp mesh into a geometry attribute in two stages: the whole mesh is checked, then
 * the arrays are sized and filled. The filling steps do not repeat the checks, so they must run
 * only after the check has passed. The vertex format and the vertex copy ask the mesh the same
 * questions about normals, colours and coordinate sets, and a change to one needs the same change
 * in the other.
 */
#include <zesg/import/zeMeshConverter.h>

#include <assimp/mesh.h>

#include <cmath>
#include <limits>

namespace Qel::Import {

namespace {

/// The most texture coordinate sets a vertex format holds from a mesh (assimp has eight).
constexpr unsigned kMaxCoordSets = AI_MAX_NUMBER_OF_TEXTURECOORDS;

bool isFinite(const aiVector3D& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float finiteOrZero(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

// Positions have passed the finite check by the time they get here, so the replacement by 0 takes
// effect for normals only.
Math::zeVec3f toVec3(const aiVector3D& v)
{
    return {finiteOrZero(v.x), finiteOrZero(v.y), finiteOrZero(v.z)};
}

/// The sets of texture coordinates from the first on, up to the first a mesh lacks.
std::int32_t coordSetCount(const aiMesh& mesh)
{
    // Counting stops at the first gap: a mesh with sets 0, 1 and 3 gives 2, and set 3 is left out.
    std::int32_t count = 0;
    while (static_cast<unsigned>(count) < kMaxCoordSets && mesh.HasTextureCoords(static_cast<unsigned>(count)))
        ++count;
    return count;
}

Gfx::ZE_GFX_DRAW drawTypeOf(unsigned corners)
{
    // Everything but 1 and 2 falls to triangles, which holds because the check lets only 1 to 3
    // corners through.
    return corners == 1 ? Gfx::ZE_GFX_DRAW_POINTS : corners == 2 ? Gfx::ZE_GFX_DRAW_LINES : Gfx::ZE_GFX_DRAW_TRIANGLES;
}

} // namespace

zeSmartPointer<Attrs::zeGeometryAttr> zeMeshConverter::convert(const aiMesh& mesh, const std::string& label,
                                                                std::string& error)
{
    if (!check(mesh, label, error))
        return nullptr;
    zeSmartPointer<Attrs::zeGeometryAttr> geometry = Attrs::zeGeometryAttr::_instantiateRef();
    // The vertex array is sized first, then the index array and the primitives. A failure in any
    // of them ends here with the same message, before a vertex is written.
    if (!geometry->configureVertexArray(formatOf(mesh), static_cast<std::int32_t>(mesh.mNumVertices), 0) ||
        !fillIndices(mesh, *geometry))
    {
        error = label + " is too large to hold";
        return nullptr;
    }
    fillVertices(mesh, *geometry);
    return geometry;
}

bool zeMeshConverter::check(const aiMesh& mesh, const std::string& label, std::string& error)
{
    // Dividing by 3 keeps the index count within 32 signed bits: at most 715,827,882 faces of 3
    // corners make 2,147,483,646 indices.
    constexpr unsigned kMaxCount = std::numeric_limits<std::int32_t>::max() / 3;
    if (mesh.mNumFaces == 0 || mesh.mFaces == nullptr || mesh.mNumVertices == 0 || mesh.mVertices == nullptr)
    {
        error = label + " has no faces or no vertices";
        return false;
    }
    if (mesh.mNumFaces > kMaxCount || mesh.mNumVertices > kMaxCount)
    {
        error = label + " has too many faces or vertices";
        return false;
    }
    // The first face sets the corner count the others must match. It can be read only because a
    // mesh without faces was refused above. If its own count is 0 or above 3, the loop refuses it
    // at face 0.
    const unsigned corners = mesh.mFaces[0].mNumIndices;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f)
    {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices != corners || corners == 0 || corners > 3 || face.mIndices == nullptr)
        {
            error = label + ": face " + std::to_string(f) + " has " + std::to_string(face.mNumIndices) +
                    " corners where the mesh's faces have " + std::to_string(corners) + " (1 to 3)";
            return false;
        }
        for (unsigned i = 0; i < corners; ++i)
            if (face.mIndices[i] >= mesh.mNumVertices)
            {
                error = label + ": face " + std::to_string(f) + " names vertex " + std::to_string(face.mIndices[i]) +
                        " of " + std::to_string(mesh.mNumVertices) + " (index out of range)";
                return false;
            }
    }
    // Every vertex is tested, including those no face uses.
    for (unsigned v = 0; v < mesh.mNumVertices; ++v)
        if (!isFinite(mesh.mVertices[v]))
        {
            error = label + ": vertex " + std::to_string(v) + " has a position that is not finite (NaN or infinite)";
            return false;
        }
    return true;
}

Gfx::zeVertexFormat zeMeshConverter::formatOf(const aiMesh& mesh)
{
    std::uint32_t bits = Gfx::zeVertexFormat::kPositions;
    if (mesh.HasNormals())
        bits |= Gfx::zeVertexFormat::kNormals;
    if (mesh.HasVertexColors(0))
        bits |= Gfx::zeVertexFormat::kColors;
    return Gfx::zeVertexFormat(bits).withTextureCoordSetCount(coordSetCount(mesh));
}

void zeMeshConverter::fillVertices(const aiMesh& mesh, Attrs::zeGeometryAttr& geometry)
{
    Gfx::zeVertexArray& vertices = *geometry.getVertexArray();
    const std::int32_t sets = coordSetCount(mesh);
    for (unsigned v = 0; v < mesh.mNumVertices; ++v)
    {
        const auto vertex = static_cast<std::int32_t>(v);
        vertices.setPosition(vertex, toVec3(mesh.mVertices[v]));
        if (mesh.HasNormals())
            vertices.setNormal(vertex, toVec3(mesh.mNormals[v]));
        if (mesh.HasVertexColors(0))
        {
            const aiColor4D& c = mesh.mColors[0][v];
            vertices.setColor(vertex, Math::zeVec4f(finiteOrZero(c.r), finiteOrZero(c.g), finiteOrZero(c.b), finiteOrZero(c.a)));
        }
        for (std::int32_t set = 0; set < sets; ++set)
        {
            // Only u and v are kept; a third coordinate is dropped.
            const aiVector3D& uv = mesh.mTextureCoords[set][v];
            vertices.setTextureCoord(vertex, set, {finiteOrZero(uv.x), finiteOrZero(uv.y)});
        }
    }
    vertices.finish();
}

bool zeMeshConverter::fillIndices(const aiMesh& mesh, Attrs::zeGeometryAttr& geometry)
{
    const unsigned corners = mesh.mFaces[0].mNumIndices;
    const auto count = static_cast<std::int32_t>(mesh.mNumFaces * corners);
    // The highest index is one less than the vertex count, so 65,536 vertices still fit: their
    // last index is 65,535, the largest 16-bit value.
    const Gfx::ZE_GFX_INDEX_WIDTH width = mesh.mNumVertices <= 65536 ? Gfx::ZE_GFX_INDEX_16 : Gfx::ZE_GFX_INDEX_32;
    if (!geometry.configureIndexArray(count, 0, width) ||
        !geometry.configurePrimitives(drawTypeOf(corners), mesh.mNumFaces, 0))
        return false;
    Gfx::zeIndexArray& indices = *geometry.getIndexArray();
    std::int32_t position = 0;
    // Faces are laid end to end with their corner order kept, which preserves the winding: (0, 1,
    // 2) and (2, 1, 3) become 0 1 2 2 1 3.
    for (unsigned f = 0; f < mesh.mNumFaces; ++f)
        for (unsigned i = 0; i < corners; ++i)
            indices.setIndex(position++, mesh.mFaces[f].mIndices[i]);
    indices.finish();
    return true;
}

} // namespace Qel::Import
