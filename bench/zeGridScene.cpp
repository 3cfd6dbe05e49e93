/*
 * Builds the benchmark grid in two stages: plain cell descriptions drawn from a seeded random
 * stream, then library nodes made from them. Equal parameters therefore give the same cells.
 * Attributes, the box geometry and the unit bound are created once and shared, while each cell
 * gets nodes and a transform bound of its own. Both the build and the later updates take their
 * matrices from getCellMatrix, and an update rewrites matrices and boxes in place without touching
 * the tree. The cells, transforms and bounds lists run in parallel, so their order must stay the
 * same.
 */
#include "bench/zeGridScene.h"

#include <zesg/platform/attrs/zeBlendFunctionAttr.h>
#include <zesg/platform/attrs/zeBlendStateAttr.h>
#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/attrs/zeGeometryShapes.h>
#include <zesg/platform/attrs/zeMaterialAttr.h>
#include <zesg/platform/attrs/zeTextureAttr.h>
#include <zesg/platform/attrs/zeTextureBindAttr.h>
#include <zesg/platform/gfx/zeImage.h>
#include <zesg/platform/math/zeAABox.h>
#include <zesg/sg/nodes/zeAttrSet.h>
#include <zesg/sg/nodes/zeGeometry.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace Qel::Bench {

namespace {

using Math::zeVec3f;

template <class T>
zeSmartPointer<T> make()
{
    return T::_instantiateRef();
}

zeSmartPointer<Attrs::zeTextureBindAttr> makeTexture(const Math::zeVec4f& color)
{
    // Truncates rather than rounds: an alpha of 0.5 gives 127.5 and is stored as 127. Channels
    // must lie in 0 to 1, or they would spill into their neighbours when packed.
    const auto byte = [](float channel) { return static_cast<std::uint32_t>(channel * 255); };
    // Alpha goes into the top byte, then red, green and blue, to match the ARGB8888 format named
    // in loadBuffer.
    const std::uint32_t argb = byte(color.w) << 24 | byte(color.x) << 16 | byte(color.y) << 8 | byte(color.z);
    std::array<std::uint32_t, 16> pixels;
    pixels.fill(argb);
    zeSmartPointer<Gfx::zeImage> image = make<Gfx::zeImage>();
    image->loadBuffer(pixels.data(), Gfx::ZE_GFX_TEXTURE_FORMAT_ARGB8888, 4, 4);
    zeSmartPointer<Attrs::zeTextureAttr> texture = make<Attrs::zeTextureAttr>();
    texture->setImage(image, 0);
    zeSmartPointer<Attrs::zeTextureBindAttr> bind = make<Attrs::zeTextureBindAttr>();
    bind->setTexture(texture);
    return bind;
}

// The shared attributes of state set k.
std::vector<zeSmartPointer<Attrs::zeAttr>> makeStateSet(std::int32_t k, bool transparent)
{
    const Math::zeVec4f color = getStateSetColor(k, transparent);
    zeSmartPointer<Attrs::zeMaterialAttr> material = make<Attrs::zeMaterialAttr>();
    material->setDiffuse(color);
    std::vector<zeSmartPointer<Attrs::zeAttr>> attributes = {makeTexture(color), material};
    if (transparent)
    {
        // Only transparent sets carry blend attributes: source alpha against one minus source
        // alpha, so at alpha 0.5 the cell and what lies behind it weigh the same.
        zeSmartPointer<Attrs::zeBlendStateAttr> blending = make<Attrs::zeBlendStateAttr>();
        blending->setEnable(true);
        zeSmartPointer<Attrs::zeBlendFunctionAttr> function = make<Attrs::zeBlendFunctionAttr>();
        function->setSourceFactor(Attrs::ZE_ATTR_BLEND_SOURCE_ALPHA);
        function->setDestinationFactor(Attrs::ZE_ATTR_BLEND_ONE_MINUS_SOURCE_ALPHA);
        attributes.push_back(blending);
        attributes.push_back(function);
    }
    return attributes;
}

// The box of the unit cube through m.
void setCubeBound(Math::zeAABox& bound, const Math::zeMatrix44f& m)
{
    bound.set({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
    // Starting again from the unit cube each time keeps the box tight; transforming last frame's
    // box instead would make it grow with every rotation.
    bound.transform(m);
}

zeSmartPointer<Math::zeAABox> makeBound(const Math::zeMatrix44f& m)
{
    zeSmartPointer<Math::zeAABox> bound = make<Math::zeAABox>();
    setCubeBound(*bound, m);
    return bound;
}

} // namespace

std::uint64_t zeGridRandom::next()
{
    // The state advances by a fixed odd step and wraps modulo 2^64. The mixing below works on a
    // copy, so the sequence depends on the seed and the number of calls alone.
    _state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = _state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::int32_t getTransparentSetCount(std::int32_t k, double f)
{
    if (f <= 0)
        return 0;
    if (f >= 1)
        return k;
    // A fraction strictly between 0 and 1 leaves at least one set of each kind, so a cell of
    // either kind has a set to use. With k = 16, f = 0.1 gives 1.6, rounded to 2, while f = 0.01
    // gives 0.16, which rounds to 0 and is raised to 1.
    return std::clamp(static_cast<std::int32_t>(std::lround(k * f)), 1, k - 1);
}

std::vector<zeGridCell> makeGridCells(const zeGridSceneParameters& parameters)
{
    const std::int32_t n = parameters.n;
    const std::int32_t transparentSets = getTransparentSetCount(parameters.k, parameters.f);
    const std::int32_t opaqueSets = parameters.k - transparentSets;
    const float middle = static_cast<float>(n - 1) / 2;
    // Centres the grid on the origin with cells 3 apart: for n = 20 the middle is 9.5 and the
    // centres run from -28.5 to 28.5.
    const auto place = [middle](std::int32_t i) { return 3 * (static_cast<float>(i) - middle); };
    zeGridRandom random(parameters.seed);
    std::vector<zeGridCell> cells;
    cells.reserve(static_cast<std::size_t>(n) * n * n);
    for (std::int32_t iz = 0; iz < n; ++iz)
        for (std::int32_t iy = 0; iy < n; ++iy)
            for (std::int32_t ix = 0; ix < n; ++ix)
            {
                // Six numbers are drawn for every cell, whatever becomes of them, so a cell's
                // numbers depend only on its index and the seed. Changing the loop order or the
                // number of draws changes the whole scene.
                double u[6];
                for (double& value : u)
                    value = random.uniform();
                zeGridCell cell;
                cell.centre = {place(ix), place(iy), place(iz)};
                cell.transparent = u[0] < parameters.f;
                // Opaque sets take the low indices and transparent ones the rest. With 14 opaque
                // and 2 transparent sets, u[1] = 0.7 picks set 9 for an opaque cell and 14 + 1 =
                // 15 for a transparent one. As u[1] stays below 1, the index stays within its
                // group.
                const double set = cell.transparent ? opaqueSets + std::floor(u[1] * transparentSets)
                                                    : std::floor(u[1] * opaqueSets);
                cell.stateSet = static_cast<std::int32_t>(set);
                // Each component lies between 0.5 and 1.5, so the axis cannot have zero length
                // when it is normalised.
                cell.axis = {static_cast<float>(0.5 + u[2]), static_cast<float>(0.5 + u[3]),
                             static_cast<float>(0.5 + u[4])};
                cell.axis.normalize();
                // Build-time angles range from -0.25 up to 0.25 radians.
                cell.angle = static_cast<float>((u[5] - 0.5) * 0.5);
                cells.push_back(cell);
            }
    return cells;
}

Math::zeMatrix44f getCellMatrix(const zeGridCell& cell, std::int32_t frame)
{
    Math::zeMatrix44f rotation;
    rotation.makeRotationRadians(cell.angle + 0.01f * static_cast<float>(frame + 1), cell.axis);
    Math::zeMatrix44f move;
    move.setTranslation(cell.centre);
    Math::zeMatrix44f m;
    return m.multiply(rotation, move);
}

Math::zeVec4f getStateSetColor(std::int32_t k, bool transparent)
{
    // The modulo wraps the channel into 0 to 255 before scaling: for k = 8 and step 37, 296
    // becomes 40, giving 40/255.
    const auto channel = [k](std::int32_t step) { return static_cast<float>((k * step) % 256) / 255.0f; };
    return {channel(37), channel(91), channel(53), transparent ? 0.5f : 1.0f};
}

Math::zeMatrix44f getGridViewMatrix(std::int32_t n)
{
    Math::zeMatrix44f view;
    // For n = 20 the eye stands at z = 30, just in front of the nearest cell centres at 28.5.
    view.makeLookAt({0, 0, 1.5f * static_cast<float>(n)}, {0, 0, 0}, {0, 1, 0});
    return view;
}

void zeGridScene::update(std::int32_t frame)
{
    // Emptied first because extendBy only enlarges: without this the root's box would keep the
    // extent of earlier frames.
    gridBound->empty();
    for (std::size_t i = 0; i < cells.size(); ++i)
    {
        const Math::zeMatrix44f m = getCellMatrix(cells[i], frame);
        transforms[i]->setMatrix(&m);
        setCubeBound(*bounds[i], m);
        gridBound->extendBy(*bounds[i]);
    }
}

zeGridScene buildGridScene(const zeGridSceneParameters& parameters)
{
    zeGridScene scene;
    scene.parameters = parameters;
    scene.cells = makeGridCells(parameters);
    const std::int32_t transparentSets = getTransparentSetCount(parameters.k, parameters.f);
    std::vector<std::vector<zeSmartPointer<Attrs::zeAttr>>> stateSets;
    // The last transparentSets indices are the transparent ones, which must agree with how
    // makeGridCells numbers its sets.
    for (std::int32_t k = 0; k < parameters.k; ++k)
        stateSets.push_back(makeStateSet(k, k >= parameters.k - transparentSets));
    const zeSmartPointer<Attrs::zeGeometryAttr> box = Attrs::zeMakeBoxGeometry({1, 1, 1});
    // One box serves every attribute set and geometry, because both sit below the transform, where
    // the cube does not move. That is why update has no need to visit them.
    const zeSmartPointer<Math::zeAABox> unitCube = makeBound(Math::zeMatrix44f::kIdentity);
    const zeSmartPointer<Math::zeAABox> grid = make<Math::zeAABox>();

    scene.root = make<Sg::zeGroup>();
    scene.transforms.reserve(scene.cells.size());
    scene.bounds.reserve(scene.cells.size());
    for (const zeGridCell& cell : scene.cells)
    {
        const Math::zeMatrix44f m = getCellMatrix(cell, -1);
        zeSmartPointer<Sg::zeTransform> transform = make<Sg::zeTransform>();
        transform->setMatrix(&m);
        const zeSmartPointer<Math::zeAABox> bound = makeBound(m);
        transform->setBound(bound);
        grid->extendBy(*bound);
        zeSmartPointer<Sg::zeAttrSet> set = make<Sg::zeAttrSet>();
        for (const zeSmartPointer<Attrs::zeAttr>& attribute : stateSets[static_cast<std::size_t>(cell.stateSet)])
            set->appendAttr(attribute);
        set->setBound(unitCube);
        zeSmartPointer<Sg::zeGeometry> geometry = make<Sg::zeGeometry>();
        geometry->addGeometryAttr(box);
        geometry->setBound(unitCube);
        set->appendChild(geometry);
        transform->appendChild(set);
        scene.root->appendChild(transform);
        // These are plain pointers that own nothing; they are usable only while the tree keeps the
        // transform and its box alive.
        scene.transforms.push_back(transform.get());
        scene.bounds.push_back(bound.get());
    }
    scene.root->setBound(grid);
    scene.gridBound = grid.get();
    return scene;
}

} // namespace Qel::Bench
