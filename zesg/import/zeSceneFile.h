#pragma once

#include <zesg/platform/core/zeSmartPointer.h>
#include <zesg/view/zeSceneAnimation.h>
#include <zesg/sg/nodes/zeNode.h>
#include <zesg/sg/scene/zeSceneInfo.h>

#include <string>
#include <vector>

namespace Qel::Import {

/// Scene files and model files alike: scene files (ZEB: a name ending in .zeb, or a file that
/// starts as scene files do) and model files (everything else, read through the importer).
class zeSceneFile
{
public:
    /// The scene a file holds.
    struct Loaded
    {
        /// Null on failure.
        zeSmartPointer<Sg::zeNode> root;
        /// What an import left out or added, one line each (empty for scene files).
        std::vector<std::string> notes;
        /// A model's animations; for a scene file the one its driven transforms make up.
        std::vector<View::zeAnimationSummary> animations;
        /// The scene info a scene file carries (its root is `root`), or null: models and files
        /// written without one. See describe().
        zeSmartPointer<Sg::zeSceneInfo> sceneInfo;
        bool isModel = false;
    };

    /// True when `path` is a scene file rather than a model file.
    static bool isSceneFile(const std::string& path);
    /// The scene file's root (the graph of its scene info, else its first entry that is a node)
    /// or the imported model; on failure the root is null and `error` reads "PATH: problem".
    static Loaded load(const std::string& path, std::string& error);
    /// Writes `root` and everything it reaches as the scene file `path` (which is replaced only
    /// once the new file is complete), with a scene info named after the file (see describe());
    /// false with "PATH: problem" in `error`.
    static bool save(Sg::zeNode* root, const std::string& path, std::string& error);
    /// A scene info of `root` named `name`: its textures, camera instances and animation span
    /// gathered from the graph, y up (the axes models are turned to on import).
    static zeSmartPointer<Sg::zeSceneInfo> describe(Sg::zeNode* root, const std::string& name);

private:
    static bool loadSceneFile(const std::string& path, Loaded& loaded, std::string& error);
};

} // namespace Qel::Import
