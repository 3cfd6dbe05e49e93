#pragma once

// Attributes and nodes shared by the tests of the state and transform nodes and of the rendering
// traversal.

#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/attrs/zeGeometryAttr2.h>
#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/sg/nodes/zeGeometry.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace Qel::Test {

/// An attribute that appends its id to a log when it is reset.
class zeTestResetAttr : public Attrs::zeAttr
{
    ZE_OBJECT(zeTestResetAttr, Attrs::zeAttr)

public:
    void reset() override { log->push_back(id); }

    std::vector<std::int32_t>* log = nullptr;
    std::int32_t id = 0;
};

/// A geometry attribute of `primitives` primitives of `type` over `vertices` vertices with
/// positions (and `blendWeights` blend weights each); strips get lengths that use every vertex.
zeSmartPointer<Attrs::zeGeometryAttr> makeGeometryAttr(Gfx::ZE_GFX_DRAW type, std::uint32_t primitives,
                                                       std::int32_t vertices, std::int32_t blendWeights = 0);
/// A triangle list of `triangles` triangles.
zeSmartPointer<Attrs::zeGeometryAttr> makeTriangles(std::uint32_t triangles);
/// A stream geometry attribute of one triangle, with a stream of blend weights 0 when `skinned`.
zeSmartPointer<Attrs::zeGeometryAttr2> makeStreamTriangle(bool skinned);
/// A geometry node holding `attributes`, in order.
zeSmartPointer<Sg::zeGeometry> makeGeometry(std::initializer_list<Attrs::zeAttr*> attributes);
/// The translation by (x, y, z).
Math::zeMatrix44f translation(float x, float y, float z);
/// `object` written to a scene file in memory and read back (null, with a test failure, when the
/// file cannot be read).
zeSmartPointer<Core::zeObject> saveAndRead(Core::zeObject* object);
/// The same with `storedClass` (a name as long as the object's class name) written in the file in
/// place of the object's class, to read older data: the object's class stands in for the older one.
zeSmartPointer<Core::zeObject> saveAsAndRead(Core::zeObject* object, const std::string& storedClass);

} // namespace Qel::Test
