#pragma once

// The grid scene built with OpenSceneGraph from the same cell description as ours: root Group →
// one MatrixTransform per cell → Geode (the cell's StateSet) → one Geometry over the shared box
// arrays.

#include "bench/zeGridScene.h"

#include <osg/Group>
#include <osg/MatrixTransform>

#include <vector>

namespace Qel::Bench {

struct zeOsgGridScene
{
    zeGridSceneParameters parameters;
    std::vector<zeGridCell> cells;
    osg::ref_ptr<osg::Group> root;
    /// The transform of each cell, in cell order (held by the root).
    std::vector<osg::MatrixTransform*> transforms;

    /// Sets every cell's matrix for update `frame`; the bounds follow lazily, as the library does it.
    void update(std::int32_t frame);
};

/// The cell's matrix at update `frame` (frame -1: as built), in the library's own math.
osg::Matrixd getOsgCellMatrix(const zeGridCell& cell, std::int32_t frame);

zeOsgGridScene buildOsgGridScene(const zeGridSceneParameters& parameters);

} // namespace Qel::Bench
