#pragma once

#include <cstdint>

namespace Qel::Bench {

/// What a grid frame does besides culling and sorting.
struct zeGridFrameOptions
{
    bool culling = true;  ///< frustum culling on
    bool update = false;  ///< every cell's matrix changed before the frame is drawn
};

/// One library's frame over the grid scene, as the frame driver draws it.
class zeBenchFrame
{
public:
    virtual ~zeBenchFrame() = default;
    /// Draws frame `frame` (0, 1, 2 ... counting the warm-up frames), its update included when
    /// the frame has one.
    virtual void drawFrame(std::int32_t frame) = 0;
    /// Draws frame `frame` as drawFrame does and returns the number of cells it drew.
    virtual std::int64_t drawCountingCells(std::int32_t frame) = 0;
};

} // namespace Qel::Bench
