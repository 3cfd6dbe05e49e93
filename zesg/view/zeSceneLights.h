#pragma once

#include <zesg/platform/attrs/zeLightAttr.h>
#include <zesg/platform/core/zeSmartPointer.h>
#include <zesg/sg/nodes/zeLightStateSet.h>
#include <zesg/sg/nodes/zeNode.h>

#include <vector>

namespace Qel::View {

/// Lights for a graph, built from the library's three light nodes:
///
///     zeLightStateSet      switches every light on for what is below
///       zeLightSet         places the lights (positions and directions in world coordinates)
///       zeAttrSet          lighting on
///         content
class zeSceneLights
{
public:
    /// `content` lit by `lights`, each switched on; the graph takes a reference on each.
    static zeSmartPointer<Sg::zeLightStateSet> light(Sg::zeNode* content, const std::vector<Attrs::zeLightAttr*>& lights);
};

} // namespace Qel::View
