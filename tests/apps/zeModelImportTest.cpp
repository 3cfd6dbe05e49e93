// Model files brought in through the importer: counts against what assimp itself reports, and
// damaged input of every kind refused with one message naming the file and the problem.

#include "apps/zesg/zeSceneStats.h"
#include "tests/support/zeWarningCollector.h"
#include <zesg/import/zeModelImporter.h>
#include <zesg/import/zeSceneConverter.h>
#include <zesg/import/zeSceneFile.h>
#include <zesg/import/zeTGAImage.h>
#include <zesg/platform/core/zeResource.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/nodes/zeCamera.h>
#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/sg/scene/zeHashedUserInfo.h>
#include <zesg/sg/scene/zeStringKey.h>
#include <zesg/sg/scene/zeStringValue.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Qel;

namespace zeModelImportTest {

// Imports model files, saves and reloads them, and feeds in damaged ones, checking the resulting
// graphs and the exact errors. Good models are measured against assimp's own reading through
// countWithAssimp, while hand-built aiScene objects reach the converter's checks directly and the
// command is run as a separate process for its exit status and output files. Generated files go to
// one scratch folder, shared by all tests and removed when the program ends, so tests that write
// there need file names that do not clash.
const std::string kModels = ZE_TEST_MODELS;
const std::string kBox = kModels + "/glTF2/BoxTextured-glTF-Binary/BoxTextured.glb";
const std::string kEngine = kModels + "/glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb";
const std::string kDuck = kModels + "/Collada/duck.dae";

/// A folder of this test program's own, emptied at the start.
std::filesystem::path scratch()
{
    // The static is initialised once, on the first call, so later calls do not empty the folder
    // again. The process id keeps two runs at the same time apart, and remove_all clears what an
    // earlier process with the same id may have left.
    static const std::filesystem::path folder = [] {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("ze_model_import_test_" + std::to_string(getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

std::string writeFile(const std::string& name, const std::string& bytes)
{
    const std::string path = (scratch() / name).string();
    // The stream is a temporary that closes at the end of this statement, so the bytes are written
    // out before the path is returned. A file of the same name is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string readFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, with no error of its own.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

/// What assimp itself says of a model: the meshes its nodes use, their triangles, the textures
/// their materials name, the cameras and lights.
struct AssimpCounts
{
    std::int64_t meshes = 0;
    std::int64_t triangles = 0;
    std::int64_t textures = 0;
    std::int64_t cameras = 0;
    std::int64_t lights = 0;
};

// Walks assimp's node tree to find the meshes in use, then counts over those. A file assimp cannot
// read gives zero for every count.
AssimpCounts countWithAssimp(const std::string& path)
{
    Assimp::Importer importer;
    // The importer owns the scene and frees it on return, so only numbers leave this function.
    const aiScene* scene = importer.ReadFile(path, aiProcess_Triangulate);
    AssimpCounts counts;
    if (scene == nullptr)
        return counts;
    // A set, because several nodes may use one mesh: two nodes naming mesh 0 count it once. Meshes
    // that no node uses are left out.
    std::set<unsigned> meshes;
    std::vector<const aiNode*> pending = {scene->mRootNode};
    while (!pending.empty())
    {
        const aiNode* node = pending.back();
        pending.pop_back();
        meshes.insert(node->mMeshes, node->mMeshes + node->mNumMeshes);
        pending.insert(pending.end(), node->mChildren, node->mChildren + node->mNumChildren);
    }
    std::set<std::string> textures;
    for (unsigned mesh : meshes)
    {
        // Once polygons are triangulated, each of their faces is one triangle, so the face count
        // serves as the triangle count.
        counts.triangles += scene->mMeshes[mesh]->mNumFaces;
        aiString texture;
        // Only the first diffuse texture of a material is asked for, and the set holds each name
        // once however many meshes share it.
        if (scene->mMaterials[scene->mMeshes[mesh]->mMaterialIndex]->GetTexture(aiTextureType_DIFFUSE, 0, &texture) ==
            AI_SUCCESS)
            textures.insert(texture.C_Str());
    }
    counts.meshes = static_cast<std::int64_t>(meshes.size());
    counts.textures = static_cast<std::int64_t>(textures.size());
    // Cameras and lights are counted for the whole scene, not through the nodes.
    counts.cameras = scene->mNumCameras;
    counts.lights = scene->mNumLights;
    return counts;
}

/// The first node named `name` below `root`, or null.
Sg::zeNode* findNode(Sg::zeNode* root, const std::string& name)
{
    // The walk takes the last node pushed, so later children are visited before earlier ones: of
    // two siblings with the same name, the later is returned. `root` itself can match and must not
    // be null.
    std::vector<Sg::zeNode*> pending = {root};
    while (!pending.empty())
    {
        Sg::zeNode* node = pending.back();
        pending.pop_back();
        // A node may have no name at all, so null is ruled out before the comparison.
        if (node->getName() != nullptr && name == node->getName())
            return node;
        if (auto* group = Sg::zeGroup::dynamicCast(node))
            for (std::int32_t i = 0; i < group->getChildCount(); ++i)
                pending.push_back(group->getChild(i));
    }
    return nullptr;
}

class zeModelImportTest : public ::testing::Test
{
protected:
    void SetUp() override { libZESg_arkRegister(); }
};

TEST_F(zeModelImportTest, ModelsHoldWhatAssimpReports)
{
    struct Case
    {
        std::string path;
        // An empty name means that the model has no node to look for.
        const char* namedNode;
    };
    // The X file names its textures by absolute paths of the machine it was made on; the
    // pictures lie beside it.
    for (const Case& model : {Case{kBox, "Mesh"}, Case{kEngine, "ROOT"}, Case{kDuck, "camera1"},
                              Case{kModels + "/X/kwxport_test_cubewithvcolors.x", ""}})
    {
        SCOPED_TRACE(model.path);
        std::string error;
        Import::zeImportedModel imported = Import::zeModelImporter::import(model.path, error);
        ASSERT_TRUE(imported.root) << error;
        const AssimpCounts expected = countWithAssimp(model.path);
        const Apps::zeSceneStats stats = Apps::zeSceneStats::count(imported.root);
        // A mesh used by several nodes is expected as one geometry, since countWithAssimp counts
        // distinct meshes.
        EXPECT_EQ(stats.geometries, expected.meshes);
        EXPECT_EQ(stats.triangles, expected.triangles);
        EXPECT_EQ(stats.textures, expected.textures);
        EXPECT_EQ(stats.cameras, expected.cameras);
        EXPECT_EQ(stats.lights, expected.lights) << "the file's lights, and none added: views bring a headlight";
        if (*model.namedNode != '\0')
        {
            EXPECT_NE(findNode(imported.root, model.namedNode), nullptr) << "node names are kept";
        }
    }
}

// What the importer builds, the writer writes and the reader reads back, whole: every model these
// tests import, and one whose two meshes share a material.
TEST_F(zeModelImportTest, EveryImportedSceneReadsBack)
{
    for (const std::string& path : {kBox, kEngine, kDuck, kModels + "/X/kwxport_test_cubewithvcolors.x",
                                    kModels + "/glTF2/simple_skin/simple_skin.gltf", kModels + "/glTF2/BoxTextured-glTF/BoxTextured.gltf",
                                    kModels + "/STL/triangle_with_two_solids.stl"})
    {
        SCOPED_TRACE(path);
        std::string error;
        Import::zeImportedModel imported = Import::zeModelImporter::import(path, error);
        ASSERT_TRUE(imported.root) << error;
        // Each round writes to the same path, replacing the previous model's scene.
        const std::string saved = (scratch() / "read_back.zeb").string();
        ASSERT_TRUE(Import::zeSceneFile::save(imported.root, saved, error)) << error;
        Import::zeSceneFile::Loaded read = Import::zeSceneFile::load(saved, error);
        // The scene is unloaded under its path because the next round loads a different one from
        // the same path. It is done before the assertion, so a failed read does not skip it.
        Core::zeZEBResource.unload(saved.c_str());
        ASSERT_TRUE(read.root) << error;
        const Apps::zeSceneStats before = Apps::zeSceneStats::count(imported.root);
        const Apps::zeSceneStats after = Apps::zeSceneStats::count(read.root);
        // Nodes are compared only here, between the graph written and the graph read.
        EXPECT_EQ(after.nodes, before.nodes);
        EXPECT_EQ(after.geometries, before.geometries);
        EXPECT_EQ(after.triangles, before.triangles);
        EXPECT_EQ(after.textures, before.textures);
        EXPECT_EQ(after.cameras, before.cameras);
        EXPECT_EQ(after.lights, before.lights);
    }
}

TEST_F(zeModelImportTest, GeometryCarriesTheBoxOfItsVertices)
{
    std::string error;
    Import::zeImportedModel box = Import::zeModelImporter::import(kBox, error);
    ASSERT_TRUE(box.root) << error;
    auto* geometry = Sg::zeGeometry::dynamicCast(findNode(box.root, "Mesh"));
    ASSERT_NE(geometry, nullptr);
    ASSERT_NE(geometry->getBound(), nullptr);
    Math::zeVec3f centre;
    float radius = 0;
    geometry->getBound()->getBoundingSphere(centre, radius);
    // A cube of side 1 has its corners at 0.5 along each axis from the centre, so the radius is
    // the square root of 3 × 0.25 = 0.75, about 0.866.
    EXPECT_NEAR(radius, std::sqrt(0.75f), 1e-4f) << "the unit cube";
    EXPECT_NE(box.root->getBound(), nullptr) << "without lights of its own the whole model is bounded";
}

TEST_F(zeModelImportTest, SkippedContentIsReported)
{
    std::string error;
    Import::zeImportedModel skin = Import::zeModelImporter::import(kModels + "/glTF2/simple_skin/simple_skin.gltf", error);
    ASSERT_TRUE(skin.root) << error;
    // The whole list is compared, so a second note or a change of wording fails the test as well.
    const std::vector<std::string> expected = {"skipped the skins of 1 mesh (2 bones): drawn in their rest pose"};
    EXPECT_EQ(skin.notes, expected);
}

/// A copy of the textured box whose picture file is replaced by `picture` (none when empty).
std::string boxWithTexture(const std::string& name, const std::string& picture)
{
    // Only the model and its buffer are copied; the original picture is left behind, so an empty
    // `picture` really means a missing file. Since the folder is not emptied, each caller passes a
    // name of its own: a picture from an earlier call would otherwise still be there.
    const std::filesystem::path from = kModels + "/glTF2/BoxTextured-glTF";
    const std::filesystem::path folder = scratch() / name;
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(from / "BoxTextured.gltf", folder / "BoxTextured.gltf",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(from / "BoxTextured0.bin", folder / "BoxTextured0.bin",
                               std::filesystem::copy_options::overwrite_existing);
    if (!picture.empty())
        std::ofstream(folder / "CesiumLogoFlat.png", std::ios::binary) << picture;
    return (folder / "BoxTextured.gltf").string();
}

TEST_F(zeModelImportTest, DamagedModelsGiveOneClearError)
{
    const std::string glb = readFile(kBox);
    struct Case
    {
        std::string path;
        const char* problem;
    };
    // The damaged files are written while this table is built, so they exist before the first
    // import. The cut ones are made from intact models and pictures, which leaves the missing end
    // as their only damage.
    const Case cases[] = {
        {kModels + "/glTF2/IndexOutOfRange/IndexOutOfRange.gltf", "indices are out of range"},
        {kModels + "/glTF2/IndexOutOfRange/AllIndicesOutOfRange.gltf", "indices are out of range"},
        {kModels + "/glTF2/BoxWithInfinites-glTF-Binary/BoxWithInfinites.glb", "not finite"},
        {kModels + "/glTF2/RecursiveNodes/RecursiveNodes.gltf", "recursive reference"},
        {kModels + "/glTF2/SchemaFailures/sceneWrongType.gltf", "cannot be imported"},
        {kModels + "/glTF2/MissingBin/BoxTextured.gltf", "BoxTextured0.bin"},
        {(scratch() / "missing.glb").string(), "no such file"},
        {writeFile("empty.glb", ""), "empty"},
        {writeFile("truncated.glb", glb.substr(0, glb.size() / 2)), "cannot be imported"},
        {writeFile("noise.obj", "v 1 2\nf 1 2 9 x\n\x01\x02"), "cannot be imported"},
        {boxWithTexture("bad_picture", "not a picture at all"), "neither a PNG nor a JPEG"},
        {boxWithTexture("cut_picture", readFile(kModels + "/glTF2/BoxTextured-glTF/CesiumLogoFlat.png").substr(0, 300)),
         "PNG"},
    };
    for (const Case& bad : cases)
    {
        SCOPED_TRACE(bad.path);
        std::string error;
        Import::zeImportedModel model = Import::zeModelImporter::import(bad.path, error);
        EXPECT_FALSE(model.root);
        // A failed import must not hand out notes about content it never delivered.
        EXPECT_TRUE(model.notes.empty());
        // Searching backwards from position 0 can match only at the start, so the message has to
        // begin with the path.
        EXPECT_EQ(error.rfind(bad.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(bad.problem), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
}

TEST_F(zeModelImportTest, AMissingTextureDrawsUntexturedWithOneWarning)
{
    // The box is still there, untextured, and the missing picture is reported once.
    const std::string path = boxWithTexture("no_picture", "");
    // The collector has to exist before the import, which is when the warning about the picture is
    // raised.
    Qel::Test::zeWarningCollector warnings;
    std::string error;
    Import::zeImportedModel model = Import::zeModelImporter::import(path, error);
    ASSERT_TRUE(model.root) << error;
    EXPECT_EQ(Apps::zeSceneStats::count(model.root).textures, 0);
    EXPECT_EQ(Apps::zeSceneStats::count(model.root).geometries, 1);
    // Fatal on purpose: the lines below read the first warning, so there has to be one.
    ASSERT_EQ(warnings.warnings.size(), 1u);
    EXPECT_NE(warnings.first().find("texture \"CesiumLogoFlat.png\" is missing"), std::string::npos) << warnings.first();
    EXPECT_NE(warnings.first().find("drawn untextured"), std::string::npos) << warnings.first();
}

// Scenes that assimp's readers would not hand over, built by hand, for the checks the converter
// makes itself: root -> child, one triangle over three vertices.
class zeSceneConverterTest : public zeModelImportTest
{
protected:
    // Builds the smallest scene that converts. The aiScene destructor deletes the nodes, meshes,
    // materials and their arrays, so each is allocated with new or new[] to match and nothing is
    // freed here.
    zeSceneConverterTest()
    {
        scene.mRootNode = new aiNode("root");
        child = new aiNode("child");
        // The root takes over `child` and deletes it with the scene; the member pointer only lets
        // tests alter the node.
        scene.mRootNode->addChildren(1, &child);
        auto* mesh = new aiMesh;
        mesh->mName = "triangle";
        mesh->mNumVertices = 3;
        mesh->mVertices = new aiVector3D[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh->mNumFaces = 1;
        mesh->mFaces = new aiFace[1];
        mesh->mFaces[0].mNumIndices = 3;
        mesh->mFaces[0].mIndices = new unsigned[3]{0, 1, 2};
        scene.mNumMeshes = 1;
        scene.mMeshes = new aiMesh*[1]{mesh};
        scene.mNumMaterials = 1;
        scene.mMaterials = new aiMaterial*[1]{new aiMaterial};
        child->mNumMeshes = 1;
        child->mMeshes = new unsigned[1]{0};
    }

    // For scenes that must be refused: it expects the conversion to yield nothing and returns the
    // error, which tests compare word for word.
    std::string convert()
    {
        std::string error;
        Import::zeSceneConverter converter(scene, "");
        EXPECT_FALSE(converter.convert("hand-made", error));
        return error;
    }

    aiScene scene;
    aiNode* child;
};

// Shows that the untouched scene is accepted, so a refusal in the tests below comes from the
// change they make.
TEST_F(zeSceneConverterTest, TheSceneAsBuiltConverts)
{
    std::string error;
    Import::zeSceneConverter converter(scene, "");
    zeSmartPointer<Sg::zeNode> root = converter.convert("hand-made", error);
    ASSERT_TRUE(root) << error;
    EXPECT_EQ(Apps::zeSceneStats::count(root).triangles, 1);
}

TEST_F(zeSceneConverterTest, DamagedMeshesAndTransformsAreRefused)
{
    // With three vertices the valid indices are 0 to 2, so 3 is the first one out of range. Each
    // kind of damage is undone before the next, so that every message has a single cause.
    scene.mMeshes[0]->mFaces[0].mIndices[2] = 3;
    EXPECT_EQ(convert(), "mesh \"triangle\": face 0 names vertex 3 of 3 (index out of range)");
    scene.mMeshes[0]->mFaces[0].mIndices[2] = 2;
    scene.mMeshes[0]->mVertices[1].y = std::nanf("");
    EXPECT_EQ(convert(), "mesh \"triangle\": vertex 1 has a position that is not finite (NaN or infinite)");
    scene.mMeshes[0]->mVertices[1].y = 0;
    // In assimp's matrices a4 is the x part of the translation.
    child->mTransformation.a4 = INFINITY;
    EXPECT_EQ(convert(), "node \"child\" has a transform that is not finite (NaN or infinite)");
    child->mTransformation.a4 = 0;
    // The scene has one mesh, so index 1 is just past the end. This is the last damage and is not
    // undone, as the fixture ends with the test.
    child->mMeshes[0] = 1;
    EXPECT_EQ(convert(), "node \"child\" names mesh 1 of 1");
}

TEST_F(zeSceneConverterTest, HierarchiesThatLoopOrGoTooDeepAreRefused)
{
    // child -> root: a loop, taken apart again before the scene deletes its nodes.
    child->mNumChildren = 1;
    child->mChildren = new aiNode*[1]{scene.mRootNode};
    EXPECT_EQ(convert(), "the node hierarchy has a cycle through node \"root\"");
    // Frees only the array that held the pointer, not the root it points to. The count goes back
    // to zero too, since the node's destructor deletes as many children as the count says and
    // would otherwise reach the root again.
    delete[] child->mChildren;
    child->mChildren = nullptr;
    child->mNumChildren = 0;

    aiNode* last = child;
    // The root is level 1 and `child` level 2, so the first node added is level 3 and the last is
    // exactly at kMaxDepth.
    for (std::int32_t depth = 3; depth <= Import::zeSceneConverter::kMaxDepth; ++depth)
    {
        auto* deeper = new aiNode("level");
        last->addChildren(1, &deeper);
        last = deeper;
    }
    std::string error;
    // The deepest allowed hierarchy must still convert; one more level below it is then refused,
    // which pins the limit from both sides.
    EXPECT_TRUE(Import::zeSceneConverter(scene, "").convert("deep", error)) << error;
    auto* tooDeep = new aiNode("too deep");
    last->addChildren(1, &tooDeep);
    EXPECT_EQ(convert(), "the node hierarchy is deeper than 1000 levels");
}

TEST(zeTGAImage, ReadsRunLengthPicturesAndRefusesCutOnes)
{
    // 3 × 1, grey, bottom row first: a run of two pixels of 0x40, then one literal pixel 0x80.
    std::string tga(18, '\0');
    // The header is 18 bytes, zero except where set: run-length grey data, width 3, height 1 and 8
    // bits per pixel.
    tga[2] = 11;
    tga[12] = 3;
    tga[14] = 1;
    tga[16] = 8;
    // In 0x81 the high bit marks a run and the low bits hold the length less one, so two pixels of
    // 0x40 follow; 0x00 starts a literal packet of one pixel. The list of characters keeps the
    // zero byte, where a string literal would end at it.
    tga += std::string{'\x81', '\x40', '\x00', '\x80'};
    std::string error;
    zeSmartPointer<Gfx::zeImage> image =
        Import::zeTGAImage::decode(reinterpret_cast<const std::uint8_t*>(tga.data()), tga.size(), error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->getPixel(0, 0), 0xFF404040u);
    EXPECT_EQ(image->getPixel(1, 0), 0xFF404040u);
    EXPECT_EQ(image->getPixel(2, 0), 0xFF808080u);
    // Every shorter length is tried, from no bytes to 21 of the 22, so the cut falls in the
    // header, between packets and inside them.
    for (std::size_t size = 0; size < tga.size(); ++size)
        EXPECT_FALSE(Import::zeTGAImage::decode(reinterpret_cast<const std::uint8_t*>(tga.data()), size, error))
            << size << " bytes";

    // A bare header claiming 16384 x 16384 run-length pixels is refused before they are
    // allocated; a side over 16384 whatever the data.
    std::string huge(18, '\0');
    huge[2] = 10;
    // These are the high bytes of width and height: 0x40 × 256 = 16384, which is still allowed.
    // The size check passes and the refusal comes from the missing data.
    huge[13] = huge[15] = 0x40;
    huge[16] = 32;
    EXPECT_FALSE(Import::zeTGAImage::decode(reinterpret_cast<const std::uint8_t*>(huge.data()), huge.size(), error));
    EXPECT_EQ(error, "the TGA picture's data ends early");
    // The low byte of the width adds one, giving 16385, so now the side limit is reported instead
    // of the missing data.
    huge[12] = 1;
    EXPECT_FALSE(Import::zeTGAImage::decode(reinterpret_cast<const std::uint8_t*>(huge.data()), huge.size(), error));
    EXPECT_EQ(error, "the TGA picture is 16385 x 16384, more than 16384 on a side");
}

/// Runs the zesg command with `arguments`; its exit status, and what it wrote to the standard
/// error stream in `errors`.
int runCommand(const std::string& arguments, std::string& errors)
{
    const std::string errorFile = (scratch() / "stderr.txt").string();
    // The shell receives the arguments as they stand, so paths in them must not need quoting.
    // Standard output is dropped, and the error file is overwritten by each call.
    const int status = std::system((std::string(ZE_TEST_COMMAND) + " " + arguments + " >/dev/null 2>" + errorFile).c_str());
    errors = readFile(errorFile);
    // std::system returns a wait status, from which the exit code has to be extracted; -1 stands
    // for a command that did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(zesgImport, AFailedImportLeavesNoSceneFile)
{
    const std::string bad = kModels + "/glTF2/BoxWithInfinites-glTF-Binary/BoxWithInfinites.glb";
    struct Case
    {
        std::string arguments;
        std::string output;
        std::string message;
    };
    const std::string fresh = (scratch() / "fresh.zeb").string();
    const std::string kept = writeFile("kept.zeb", "an older file");
    const std::string unwritable = (scratch() / "no/such/folder/out.zeb").string();
    // The three cases are a bad model with no earlier output, a bad model over an existing file,
    // and a good model whose output folder does not exist.
    const Case cases[] = {
        {bad + " -o " + fresh, fresh, "zesg: " + bad + ": mesh \"Mesh\": vertex 0 has a position that is not finite"},
        {bad + " -o " + kept, kept, "zesg: " + bad + ": "},
        {kBox + " -o " + unwritable, unwritable, "zesg: " + unwritable + ": the scene file cannot be written"},
    };
    for (const Case& failure : cases)
    {
        SCOPED_TRACE(failure.arguments);
        std::string errors;
        EXPECT_EQ(runCommand("import " + failure.arguments, errors), 1);
        EXPECT_EQ(errors.rfind(failure.message, 0), 0u) << errors;
        // The first line break has to be the last character, so the message is a single complete
        // line.
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "one line: " << errors;
        // A failed import must leave an existing file as it was; where there was none, none may
        // appear.
        if (failure.output == kept)
            EXPECT_EQ(readFile(kept), "an older file");
        else
            EXPECT_FALSE(std::filesystem::exists(failure.output));
        // The temporary file beside the output must be gone as well, whichever step failed.
        EXPECT_FALSE(std::filesystem::exists(failure.output + ".tmp"));
    }
}

/// Removes the scratch folder when the program ends.
class ScratchCleaner : public ::testing::Environment
{
public:
    // Runs after the last test, since several tests share the folder.
    void TearDown() override { std::filesystem::remove_all(scratch()); }
};

// Initialising this constant registers the cleaner before main starts the tests. GoogleTest takes
// ownership of the object, so it is not deleted here.
const auto* const kCleaner = ::testing::AddGlobalTestEnvironment(new ScratchCleaner);

// Every node's metadata as assimp reads it is kept, as text, by a sorted user info that is the
// node's first child.
TEST(zeModelImporter, NodeMetadataBecomesUserInfo)
{
    libZESg_arkRegister();
    const std::string model = kModels + "/FBX/box.fbx";
    Assimp::Importer importer;
    // Read without post-processing, so the nodes and their metadata are as the file's reader
    // produced them.
    const aiScene* scene = importer.ReadFile(model, 0);
    ASSERT_NE(scene, nullptr);
    std::string error;
    zeSmartPointer<Sg::zeNode> root = Import::zeModelImporter::import(model, error).root;
    ASSERT_NE(root.get(), nullptr) << error;
    std::int32_t checked = 0;
    std::vector<const aiNode*> pending = {scene->mRootNode};
    while (!pending.empty())
    {
        const aiNode* node = pending.back();
        pending.pop_back();
        pending.insert(pending.end(), node->mChildren, node->mChildren + node->mNumChildren);
        const aiMetadata* metadata = node->mMetaData;
        if (metadata == nullptr || metadata->mNumProperties == 0)
            continue;
        // The type is part of the search because the user info has to be a child of the node, and
        // only a group has children.
        auto* group = Sg::zeGroup::dynamicCast(Sg::zeNode::findNamedNodeOfType(root, node->mName.C_Str(), Sg::zeGroup::getClassMeta()));
        ASSERT_NE(group, nullptr) << node->mName.C_Str();
        auto* info = Sg::zeHashedUserInfo::dynamicCast(group->getChild(0));
        ASSERT_NE(info, nullptr) << node->mName.C_Str();
        for (unsigned i = 0; i < metadata->mNumProperties; ++i)
        {
            // A new key is made for every lookup, so the property is found by the text of the key
            // and not by the identity of the object.
            zeSmartPointer<Sg::zeStringKey> key = Sg::zeStringKey::_instantiateRef();
            key->setValue(metadata->mKeys[i].C_Str());
            const Sg::zeProperty* property = info->getProperty(key.get());
            const aiMetadataEntry& entry = metadata->mValues[i];
            std::string expected;
            // Strings are expected unchanged, integers in decimal and booleans as true or false.
            // Entries of other types are passed over before the property is looked at, so nothing
            // is claimed about them.
            if (entry.mType == AI_AISTRING)
                expected = static_cast<const aiString*>(entry.mData)->C_Str();
            else if (entry.mType == AI_INT32)
                expected = std::to_string(*static_cast<const std::int32_t*>(entry.mData));
            else if (entry.mType == AI_BOOL)
                expected = *static_cast<const bool*>(entry.mData) ? "true" : "false";
            else
                continue;
            ASSERT_NE(property, nullptr) << metadata->mKeys[i].C_Str();
            EXPECT_EQ(static_cast<const Sg::zeStringValue*>(property->getValue())->getValue(), expected);
            ++checked;
        }
    }
    // Without this the test would pass on a model whose metadata was empty or held only types that
    // are passed over.
    EXPECT_GT(checked, 0) << "the model has metadata to check";
}

// A scene file the command writes tells its cameras, textures and animation without a walk.
TEST(zeSceneFile, ScenesAreWrittenWithTheirSceneInfo)
{
    libZESg_arkRegister();
    Sg::zeArkRegisterForZEBFiles();
    std::string error;
    // The same load function reads a model file here and the written scene file below; only the
    // second is expected to bring scene info.
    Import::zeSceneFile::Loaded model = Import::zeSceneFile::load(kDuck, error);
    ASSERT_TRUE(model.root) << error;
    EXPECT_EQ(model.sceneInfo.get(), nullptr) << "a model carries none";
    const std::string path = (scratch() / "described.zeb").string();
    ASSERT_TRUE(Import::zeSceneFile::save(model.root, path, error)) << error;

    Import::zeSceneFile::Loaded scene = Import::zeSceneFile::load(path, error);
    ASSERT_TRUE(scene.sceneInfo) << error;
    const Sg::zeSceneInfo& info = *scene.sceneInfo;
    // The name is the file's own, without the folder.
    EXPECT_STREQ(info.getName(), "described.zeb");
    // The info has to point at the very graph that was loaded, not at a copy of it.
    EXPECT_EQ(info.getSceneGraph(), scene.root.get());
    const Apps::zeSceneStats stats = Apps::zeSceneStats::count(scene.root);
    EXPECT_EQ(info.getTextures()->getCount(), stats.textures);
    ASSERT_EQ(info.getCameras()->getCount(), stats.cameras) << "one instance of each camera";
    const Sg::zeGraphPath* camera = info.getCameras()->get(0);
    // A path starts at the scene's root and ends at the camera, so node 0 is the root and the top
    // is the camera itself.
    EXPECT_EQ(camera->getNode(0), scene.root.get());
    EXPECT_NE(Sg::zeCamera::dynamicCast(camera->getTop()), nullptr);
    EXPECT_EQ(info.getUpVector().y, 1.0f);
}

} // namespace zeModelImportTest
