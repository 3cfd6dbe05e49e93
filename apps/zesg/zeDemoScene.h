#pragma once

#include <zesg/platform/core/zeSmartPointer.h>
#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/sg/nodes/zeGroup.h>

namespace Qel::Apps {

/// The scene `zesg render` draws when no file is given, built from the library's own nodes: a lit
/// ground, rows of textured boxes under transforms, transparent panes that must sort back to
/// front, the boxes' planar shadows on the ground from the sun, a switch, a level of detail, a
/// billboard and a time switch, and a second light in a light set. Every node below the lights
/// carries its bound, so culling works.
struct zeDemoScene
{
    zeSmartPointer<Sg::zeGroup> root;
    Math::zeMatrix44f view;
    float fieldOfViewY = 50.0f;
};

zeDemoScene buildDemoScene();

} // namespace Qel::Apps
