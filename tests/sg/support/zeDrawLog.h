#pragma once

// Geometries that tell which of them a frame drew, for the tests of the rendering and culling
// traversals' handlers.

#include <zesg/platform/gfx/zeRecordingVisualContext.h>
#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/platform/math/zeVec3f.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>

#include <map>
#include <string>
#include <vector>

namespace Qel::Test {

/// The projection of a 90-degree square view from 1 to 100 in front of the eye: at depth d the
/// view spans -d to d in x and y.
Math::zeMatrix44f squareView();

/// Makes geometries with geometry attributes of their own and names what a frame drew.
class zeDrawLog
{
public:
    /// A geometry named `name`, without a bound.
    zeSmartPointer<Sg::zeGeometry> geometry(const std::string& name);
    /// A geometry named `name` bounded by the box [min, max].
    zeSmartPointer<Sg::zeGeometry> geometry(const std::string& name, const Math::zeVec3f& min, const Math::zeVec3f& max);

    /// Draws a frame of `root` under the projection `projection`, applies the output to
    /// `context`, resets the traversal and returns the names of the geometries drawn, in order.
    std::vector<std::string> draw(Sg::zeCommonTraversal* traversal, Sg::zeNode* root, const Math::zeMatrix44f& projection,
                                  Gfx::zeRecordingVisualContext* context);
    /// The names of the geometries in the record of `context`, in order.
    std::vector<std::string> drawnIn(const Gfx::zeRecordingVisualContext* context) const;
    /// The position in the record of `context` of the geometry named `name`, or -1.
    std::int32_t positionIn(const Gfx::zeRecordingVisualContext* context, const std::string& name) const;

private:
    std::map<const Gfx::zeVisualAttribute*, std::string> _names;
};

/// A box bound [min, max].
zeSmartPointer<Math::zeVolume> makeBox(const Math::zeVec3f& min, const Math::zeVec3f& max);

} // namespace Qel::Test
