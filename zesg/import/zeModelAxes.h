#pragma once

#include <zesg/platform/math/zeMatrix44f.h>

#include <string>

struct aiScene;

namespace Qel::Import {

/// Which way a model file is up and which way its front faces, and the rotation that brings it
/// to the library's way (y up, the front facing +z, towards a viewer looking down -z), so that
/// the framing view, which looks from +z with y up, sees every model from its front.
///
/// The file's own axes decide where it states them (FBX); otherwise the format's habit does:
/// Blender files are z up facing -y, AC3D files -z up facing -y, DirectX files -z up facing +y
/// (as the exporters that wrote the test models left them), OBJ, PLY and STL
/// files y up facing -z, and the rest (glTF, Collada and 3DS, which assimp turns y up itself)
/// y up facing +z.
struct zeModelAxes
{
    /// Unit axis vectors in the file's coordinates.
    Math::zeVec3f up{0, 1, 0};
    Math::zeVec3f front{0, 0, 1};

    /// The axes of `scene`, read from the file `path`.
    static zeModelAxes of(const aiScene& scene, const std::string& path);
    /// True when the file already is y up facing +z.
    bool isLibraryWay() const;
    /// The rotation (row vectors) from the file's axes to the library's.
    Math::zeMatrix44f toLibraryWay() const;
};

} // namespace Qel::Import
