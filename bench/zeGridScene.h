#pragma once

// The grid scene every frame benchmark draws (shared/BENCH_SCENE.md): N×N×N cells, each a
// transform over an attribute set (one of K shared state sets, a fraction F of them transparent)
// over a box geometry, laid out and rotated from a splitmix64 stream seeded with S.
//
// The cells are described first without any library (zeGridCell), so that a peer benchmark can
// build the same scene with its own classes; buildGridScene builds it with ours.

#include <zesg/platform/math/zeAABox.h>
#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/platform/math/zeVec3f.h>
#include <zesg/platform/math/zeVec4f.h>
#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/sg/nodes/zeTransform.h>

#include <cstdint>
#include <vector>

namespace Qel::Bench {

struct zeGridSceneParameters
{
    std::int32_t n = 20;     ///< cells per axis
    std::int32_t k = 16;     ///< shared state sets
    double f = 0.1;          ///< transparent fraction
    std::uint64_t seed = 1;  ///< seed of the random stream
};

/// The random stream of the scene: splitmix64.
class zeGridRandom
{
public:
    explicit zeGridRandom(std::uint64_t seed) : _state(seed) {}
    std::uint64_t next();
    /// Uniform in [0, 1) with 53 random bits.
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

private:
    std::uint64_t _state;
};

/// One cell, in the words of the scene's definition.
struct zeGridCell
{
    Math::zeVec3f centre;
    Math::zeVec3f axis;  ///< unit rotation axis
    float angle = 0;     ///< rotation at build time, radians
    std::int32_t stateSet = 0;
    bool transparent = false;
};

/// The number of transparent state sets: round(K × F) within 1..K-1, 0 for F = 0, K for F = 1.
std::int32_t getTransparentSetCount(std::int32_t k, double f);
/// The cells in index order ((iz × N + iy) × N + ix).
std::vector<zeGridCell> makeGridCells(const zeGridSceneParameters& parameters);
/// The matrix of `cell` at update `frame` (frame -1: as built): the rotation about the cell's axis
/// by its angle + 0.01 × (frame + 1), then the move to its centre.
Math::zeMatrix44f getCellMatrix(const zeGridCell& cell, std::int32_t frame);
/// The diffuse colour of state set `k` (alpha 0.5 for a transparent set, 1 otherwise).
Math::zeVec4f getStateSetColor(std::int32_t k, bool transparent);

/// The camera of an N grid: the eye on the +z face of the grid looking at the origin.
Math::zeMatrix44f getGridViewMatrix(std::int32_t n);
constexpr float kGridFieldOfViewY = 60.0f;
constexpr float kGridAspect = 4.0f / 3.0f;
constexpr float kGridNear = 1.0f;
constexpr float kGridFar = 1000.0f;
constexpr std::int32_t kGridViewportWidth = 1024;
constexpr std::int32_t kGridViewportHeight = 768;

/// The scene built with this library: root group → one transform per cell → attribute set of the
/// cell's state set → geometry of the shared box, each node with the bound the bounding-box maker
/// gives it.
struct zeGridScene
{
    zeGridSceneParameters parameters;
    std::vector<zeGridCell> cells;
    zeSmartPointer<Sg::zeGroup> root;
    /// The transform of each cell, in cell order (held by the root).
    std::vector<Sg::zeTransform*> transforms;
    /// The bound of each cell's transform, and the root's.
    std::vector<Math::zeAABox*> bounds;
    Math::zeAABox* gridBound = nullptr;

    /// Sets every cell's matrix for update `frame`, and the bounds that follow from it: the
    /// transforms' and the root's, as the bounding-box maker would set them.
    void update(std::int32_t frame);
};

zeGridScene buildGridScene(const zeGridSceneParameters& parameters);

} // namespace Qel::Bench
