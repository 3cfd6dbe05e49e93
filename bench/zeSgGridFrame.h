#pragma once

#include "bench/zeBenchFrame.h"
#include "bench/zeGridScene.h"
#include <zesg/platform/gfx/zeRecordingVisualContext.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>

namespace Qel::Bench {

/// Our frame over the grid scene: the culling traversal (or the plain rendering traversal) from
/// the scene's camera, the sorter packaging opaque geometry by texture and transparent geometry
/// back to front, and the display list applied to a recording visual context with recording off,
/// which only counts what it is given. A frame is the update (when asked for), apply, getOutput,
/// applying the output to the context, and reset.
class zeSgGridFrame : public zeBenchFrame
{
public:
    /// The traversal to draw with.
    enum class Traversal
    {
        culling,   ///< zeFrustCullTraversal, culling as the options say
        rendering  ///< zeCommonTraversal, which never culls
    };

    zeSgGridFrame(zeGridScene& scene, const zeGridFrameOptions& options, Traversal traversal = Traversal::culling);

    void drawFrame(std::int32_t frame) override;
    std::int64_t drawCountingCells(std::int32_t frame) override;

    Gfx::zeRecordingVisualContext* getContext() const { return _context.get(); }

private:
    zeGridScene& _scene;
    zeGridFrameOptions _options;
    zeSmartPointer<Gfx::zeRecordingVisualContext> _context;
    zeSmartPointer<Sg::zeCommonTraversal> _traversal;
    bool _pushProjection;
};

} // namespace Qel::Bench
