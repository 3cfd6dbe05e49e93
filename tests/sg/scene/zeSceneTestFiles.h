#pragma once

// Scene files on disk for the tests of scene infos and node references: one folder per test
// process, searched by the scene resource.

#include <zesg/sg/nodes/zeNode.h>
#include <zesg/sg/scene/zeSceneInfo.h>

#include <string>

namespace Qel::Test {

/// The folder the files are written to (created on first use and added to the resource's
/// search folders).
const std::string& sceneTestFolder();
/// Writes `root` with a scene info named `name` (its lists brought up to date when `update`) as
/// the file `name` of the folder; returns the scene info.
zeSmartPointer<Sg::zeSceneInfo> writeScene(const std::string& name, Sg::zeNode* root, bool update = true);
/// A group named `name`.
zeSmartPointer<Sg::zeGroup> namedGroup(const char* name);

} // namespace Qel::Test
