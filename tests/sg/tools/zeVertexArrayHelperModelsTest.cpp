// Stripification of every mesh of real models: each triangle appears once, with its facing.

#include <zesg/sg/tools/zeVertexArrayHelper.h>

#include <zesg/import/zeModelImporter.h>
#include <zesg/sg/nodes/zeGroup.h>

#include "tests/sg/tools/zeToolsTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;

namespace zeVertexArrayHelperModelsTest {

// The macro must expand to a string, the directory of the models. The paths in the test begin with
// a slash, so they are simply appended.
const std::string kModels = ZE_TEST_MODELS;

// Walks the scene with an explicit stack instead of recursion. The returned pointers own nothing,
// so the scene must outlive them.
std::vector<Attrs::zeGeometryAttr*> triangleListsBelow(zeNode* root)
{
    std::vector<Attrs::zeGeometryAttr*> found;
    // Holds the addresses of nodes and attributes alike, so a mesh shared by several geometries is
    // listed once.
    std::set<const void*> seen;
    std::vector<zeNode*> pending{root};
    while (!pending.empty())
    {
        zeNode* node = pending.back();
        pending.pop_back();
        // Skips null children and nodes reached a second time through another parent.
        if (node == nullptr || !seen.insert(node).second)
            continue;
        if (const auto* geometry = zeGeometry::dynamicCast(node))
            for (std::int32_t i = 0; i < geometry->getGeometryAttrCount(); ++i)
                if (auto* attribute = Attrs::zeGeometryAttr::dynamicCast(geometry->getGeometryAttr(i));
                    attribute != nullptr && attribute->getPrimitiveType() == Gfx::ZE_GFX_DRAW_TRIANGLES &&
                    seen.insert(attribute).second)
                    found.push_back(attribute);
        if (const auto* group = zeGroup::dynamicCast(node))
            for (std::int32_t i = 0; i < group->getChildCount(); ++i)
                pending.push_back(group->getChild(i));
    }
    return found;
}

TEST(zeVertexArrayHelperModels, EveryMeshOfTheImportedModelsStripsWithoutLosingATriangle)
{
    zeSmartPointer<zeVertexArrayHelper> helper = zeVertexArrayHelper::_instantiateRef();
    for (const char* path :
         {"/glTF2/BoxTextured-glTF-Binary/BoxTextured.glb", "/glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb",
          "/Collada/duck.dae", "/X/kwxport_test_cubewithvcolors.x", "/glTF2/simple_skin/simple_skin.gltf",
          "/STL/triangle_with_two_solids.stl", "/ASE/anim.ASE"})
    {
        std::string error;
        // The model lives until the end of this round and keeps the meshes alive that the raw
        // pointers below refer to.
        Import::zeImportedModel model = Import::zeModelImporter::import(kModels + path, error);
        ASSERT_NE(model.root, nullptr) << error;
        const std::vector<Attrs::zeGeometryAttr*> meshes = triangleListsBelow(model.root);
        // Without this check a model with no triangle list would pass with nothing tested.
        EXPECT_FALSE(meshes.empty()) << path;
        for (Attrs::zeGeometryAttr* mesh : meshes)
        {
            zeSmartPointer<Attrs::zeGeometryAttr> strips;
            ASSERT_TRUE(helper->strip(mesh, strips)) << path;
            EXPECT_TRUE(strips->isConsistent()) << path;
            // Comparing by vertex index works because both attributes use one vertex array. The
            // sorted lists keep duplicates, so a lost triangle, a doubled one and a flipped one
            // all make them differ.
            EXPECT_EQ(Qel::Test::sortedTriangleIndices(strips), Qel::Test::sortedTriangleIndices(mesh)) << path;
        }
    }
}

} // namespace zeVertexArrayHelperModelsTest
