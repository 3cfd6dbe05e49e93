#pragma once

#include <zesg/platform/core/zeSmartPointer.h>
#include <zesg/view/zeSceneAnimation.h>
#include <zesg/sg/nodes/zeNode.h>

#include <string>
#include <vector>

namespace Qel::Import {

/// One model file brought in as a graph.
struct zeImportedModel
{
    /// The graph (see zeSceneConverter), every node with its box bound; null on failure.
    zeSmartPointer<Sg::zeNode> root;
    /// One line per kind of content the graph leaves out or adds (skipped animations, skins ...).
    std::vector<std::string> notes;
    /// The file's animations; the graph plays the one marked played.
    std::vector<View::zeAnimationSummary> animations;
};

/// Reads model files through assimp (glTF 2.0, FBX, Collada, OBJ, X, 3DS, MS3D and the other
/// formats it knows) into graphs of the library's nodes. The file is treated as hostile: a
/// missing, empty, truncated or malformed file, faces naming missing vertices, positions that
/// are not finite, a texture that cannot be read or a hierarchy that loops give no graph and
/// one message naming the file and the problem; nothing is half-built.
class zeModelImporter
{
public:
    /// The graph of the model file `path`; on failure the root is null and `error` reads
    /// "PATH: problem".
    static zeImportedModel import(const std::string& path, std::string& error);

private:
    static bool checkFile(const std::string& path, std::string& problem);
};

} // namespace Qel::Import
