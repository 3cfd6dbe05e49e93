/*
 * Builds small geometry attributes with known counts and passes objects through the scene-file
 * writer and reader in memory. The round trip writes one object to bytes, replaces its class name
 * if asked to, registers the classes and reads the bytes back. A failure is reported to the test
 * framework and gives null, so callers have to check the result before using it.
 */
#include "tests/sg/support/zeStateTestSupport.h"

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeZEBReader.h>
#include <zesg/platform/core/zeZEBWriter.h>
#include <zesg/sg/frame/zeSgLibrary.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Qel::Test {

ZE_DEFINE_OBJECT(zeTestResetAttr)

zeSmartPointer<Attrs::zeGeometryAttr> makeGeometryAttr(Gfx::ZE_GFX_DRAW type, std::uint32_t primitives,
                                                       std::int32_t vertices, std::int32_t blendWeights)
{
    zeSmartPointer<Attrs::zeGeometryAttr> geometry = Attrs::zeGeometryAttr::_instantiateRef();
    const Gfx::zeVertexFormat positions(Gfx::zeVertexFormat::kPositions);
    const Gfx::zeVertexFormat format = positions.withBlendWeightCount(blendWeights);
    geometry->configureVertexArray(format, vertices, 0);
    geometry->configurePrimitives(type, primitives, 0);
    if (!Attrs::zePrimitiveAttr::isStripType(type))
        return geometry;
    // Shares the vertices out evenly: 8 vertices in 2 strips give 4 each. For strip types
    // `primitives` must not be zero, and `vertices` should be a multiple of it, since a remainder
    // would belong to no strip.
    const std::uint32_t length = static_cast<std::uint32_t>(vertices) / primitives;
    for (std::uint32_t strip = 0; strip < primitives; ++strip)
        geometry->setPrimitiveLength(static_cast<std::int32_t>(strip), length);
    return geometry;
}

zeSmartPointer<Attrs::zeGeometryAttr> makeTriangles(std::uint32_t triangles)
{
    // Triangles share no vertices, so 2 triangles have 6.
    return makeGeometryAttr(Gfx::ZE_GFX_DRAW_TRIANGLES, triangles, static_cast<std::int32_t>(3 * triangles));
}

zeSmartPointer<Attrs::zeGeometryAttr2> makeStreamTriangle(bool skinned)
{
    zeSmartPointer<Attrs::zeGeometryAttr2> geometry = Attrs::zeGeometryAttr2::_instantiateRef();
    geometry->configureVertexArray(3, 0);
    geometry->getVertexArray()->createVertexData(Gfx::ZE_GFX_COMPONENT_POSITION, 0);
    if (skinned)
        geometry->getVertexArray()->createVertexData(Gfx::ZE_GFX_COMPONENT_BLEND_WEIGHT, 0);
    geometry->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, 1, 0);
    return geometry;
}

zeSmartPointer<Sg::zeGeometry> makeGeometry(std::initializer_list<Attrs::zeAttr*> attributes)
{
    zeSmartPointer<Sg::zeGeometry> geometry = Sg::zeGeometry::_instantiateRef();
    for (Attrs::zeAttr* attribute : attributes)
        geometry->addGeometryAttr(attribute);
    return geometry;
}

Math::zeMatrix44f translation(float x, float y, float z)
{
    Math::zeMatrix44f m;
    m.setTranslation({x, y, z});
    return m;
}

zeSmartPointer<Core::zeObject> saveAsAndRead(Core::zeObject* object, const std::string& storedClass)
{
    Core::zeZEBContents written;
    written.entries.push_back({Core::zeStringRef("object"), object});
    std::vector<std::uint8_t> bytes;
    Core::zeZEBWriter().writeToMemory(written, bytes);
    const std::string own = object->getMeta()->getName();
    if (storedClass != own)
    {
        // Finds the first place where the class name occurs in the bytes; later occurrences are
        // left as they are.
        const auto at = std::search(bytes.begin(), bytes.end(), own.begin(), own.end());
        // The name is overwritten in place, so it must keep its length; a longer or shorter one
        // would shift all the bytes after it.
        if (at == bytes.end() || storedClass.size() != own.size())
        {
            ADD_FAILURE() << "cannot store " << own << " as " << storedClass;
            return nullptr;
        }
        std::copy(storedClass.begin(), storedClass.end(), at);
    }
    // Done before each read, so the tests need no setup of their own.
    Sg::zeArkRegisterForZEBFiles();
    Core::zeZEBContents read;
    Core::zeZEBReader reader;
    // One entry was written, so any other number counts as a failed read even when the reader
    // reports success.
    if (reader.readFromMemory(bytes.data(), bytes.size(), "object.zeb", read) != kSuccess || read.entries.size() != 1)
    {
        ADD_FAILURE() << reader.getError();
        return nullptr;
    }
    return read.entries[0].object;
}

zeSmartPointer<Core::zeObject> saveAndRead(Core::zeObject* object)
{
    return saveAsAndRead(object, object->getMeta()->getName());
}

} // namespace Qel::Test
