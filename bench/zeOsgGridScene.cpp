/*
 * Builds the grid from OpenSceneGraph nodes, using the cells, set numbering and colours of
 * bench/zeGridScene.h so that both libraries get the same content. State sets and box arrays are
 * made once and shared by reference; each cell has its own transform, Geode and Geometry. The
 * build places cells with getOsgCellMatrix at frame -1, and update calls it again with later frame
 * numbers, replacing only the matrices.
 */
#include "bench/zeOsgGridScene.h"

#include <osg/BlendFunc>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Image>
#include <osg/Material>
#include <osg/StateSet>
#include <osg/Texture2D>

#include <array>

namespace Qel::Bench {

namespace {

osg::Vec3 toOsg(const Math::zeVec3f& v)
{
    return {v.x, v.y, v.z};
}

osg::Vec4 toOsg(const Math::zeVec4f& v)
{
    return {v.x, v.y, v.z, v.w};
}

// The unit box: four vertices per face, each face two counter-clockwise triangles seen from
// outside, shared by every cell's Geometry.
struct BoxArrays
{
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec2Array> texCoords = new osg::Vec2Array;
    osg::ref_ptr<osg::DrawElementsUShort> triangles = new osg::DrawElementsUShort(GL_TRIANGLES);

    BoxArrays()
    {
        // Per face: the normal and two edge directions u, v with u × v = normal.
        const std::array<std::array<osg::Vec3, 3>, 6> faces = {{
            {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
            {{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}},
            {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},
            {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},
            {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
            {{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}},
        }};
        const std::array<osg::Vec2, 4> corners = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
        for (const auto& [normal, u, v] : faces)
        {
            // Each face indexes its own four vertices, because neighbouring faces need different
            // normals at the same corner. The third face starts at 8 and yields 8, 9, 10 and 8,
            // 10, 11; the 24 vertices fit easily into 16-bit indices.
            const auto first = static_cast<GLushort>(vertices->size());
            for (const osg::Vec2& corner : corners)
            {
                // Half a unit out along the normal, then half a unit either way along u and v. On
                // the first face, corner (1, 0) gives (0.5, 0.5, -0.5).
                vertices->push_back(normal * 0.5f + u * (corner.x() - 0.5f) + v * (corner.y() - 0.5f));
                normals->push_back(normal);
                texCoords->push_back(corner);
            }
            for (const GLushort i : {0, 1, 2, 0, 2, 3})
                triangles->push_back(static_cast<GLushort>(first + i));
        }
    }
};

osg::ref_ptr<osg::StateSet> makeStateSet(std::int32_t k, bool transparent)
{
    const osg::Vec4 color = toOsg(getStateSetColor(k, transparent));
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(4, 4, 1, GL_RGBA, GL_UNSIGNED_BYTE);
    // Fills all 16 texels with the set's colour, one byte per channel in RGBA order. The
    // conversion truncates, as the texture in bench/zeGridScene.cpp does, so alpha 0.5 becomes 127
    // in both.
    for (int i = 0; i < 16; ++i)
        for (int channel = 0; channel < 4; ++channel)
            image->data()[i * 4 + channel] = static_cast<unsigned char>(color[channel] * 255);
    osg::ref_ptr<osg::StateSet> stateSet = new osg::StateSet;
    stateSet->setTextureAttributeAndModes(0, new osg::Texture2D(image.get()));
    osg::ref_ptr<osg::Material> material = new osg::Material;
    material->setDiffuse(osg::Material::FRONT_AND_BACK, color);
    stateSet->setAttributeAndModes(material.get());
    if (transparent)
    {
        stateSet->setAttributeAndModes(new osg::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
        stateSet->setMode(GL_BLEND, osg::StateAttribute::ON);
        // The hint sends these cells to the bin that is sorted back to front, which blending needs
        // for a correct result; the opaque sets stay in the default bin.
        stateSet->setRenderingHint(osg::StateSet::TRANSPARENT_BIN);
    }
    return stateSet;
}

osg::ref_ptr<osg::Geometry> makeGeometry(const BoxArrays& box)
{
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    // Display lists are turned off in favour of buffer objects, so the geometry is held in the
    // shared arrays and not compiled once per cell.
    geometry->setUseDisplayList(false);
    geometry->setUseVertexBufferObjects(true);
    geometry->setVertexArray(box.vertices.get());
    geometry->setNormalArray(box.normals.get(), osg::Array::BIND_PER_VERTEX);
    geometry->setTexCoordArray(0, box.texCoords.get(), osg::Array::BIND_PER_VERTEX);
    geometry->addPrimitiveSet(box.triangles.get());
    return geometry;
}

} // namespace

osg::Matrixd getOsgCellMatrix(const zeGridCell& cell, std::int32_t frame)
{
    // Computed in float, exactly as getCellMatrix does, so both scenes turn by the same angle;
    // frame -1 makes the added term zero.
    const float angle = cell.angle + 0.01f * static_cast<float>(frame + 1);
    // OpenSceneGraph multiplies row vectors, so the left factor acts first: the cell turns about
    // its own centre and is then moved. Swapped, it would swing around the origin.
    return osg::Matrixd::rotate(angle, toOsg(cell.axis)) * osg::Matrixd::translate(toOsg(cell.centre));
}

void zeOsgGridScene::update(std::int32_t frame)
{
    for (std::size_t i = 0; i < cells.size(); ++i)
        transforms[i]->setMatrix(getOsgCellMatrix(cells[i], frame));
}

zeOsgGridScene buildOsgGridScene(const zeGridSceneParameters& parameters)
{
    zeOsgGridScene scene;
    scene.parameters = parameters;
    scene.cells = makeGridCells(parameters);
    const std::int32_t transparentSets = getTransparentSetCount(parameters.k, parameters.f);
    std::vector<osg::ref_ptr<osg::StateSet>> stateSets;
    for (std::int32_t k = 0; k < parameters.k; ++k)
        stateSets.push_back(makeStateSet(k, k >= parameters.k - transparentSets));
    // This local may go at the end of the build, since every Geometry holds its own references to
    // the arrays.
    const BoxArrays box;

    scene.root = new osg::Group;
    scene.transforms.reserve(scene.cells.size());
    for (const zeGridCell& cell : scene.cells)
    {
        osg::ref_ptr<osg::MatrixTransform> transform = new osg::MatrixTransform(getOsgCellMatrix(cell, -1));
        osg::ref_ptr<osg::Geode> geode = new osg::Geode;
        geode->setStateSet(stateSets[static_cast<std::size_t>(cell.stateSet)].get());
        // A new Geometry for each cell, though all of them point to the same vertex data.
        geode->addDrawable(makeGeometry(box).get());
        transform->addChild(geode.get());
        scene.root->addChild(transform.get());
        // The list holds plain pointers; the root's reference, taken on the line above, is what
        // keeps the transform alive.
        scene.transforms.push_back(transform.get());
    }
    return scene;
}

} // namespace Qel::Bench
