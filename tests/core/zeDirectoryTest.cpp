/*
 * Checks how a directory collects an object graph, how a resource saves that directory to a file
 * and loads it back, and how a folder object lists and resolves names on disk. The graphs are
 * small named nodes linked by smart-pointer fields, so sharing can be set up by hand and compared
 * by address after a round trip. A catalog that answers for one name shows how an object can be
 * stored by reference instead of by content. The disk tests work under the test temporary
 * directory and delete their files at the end, which a failing ASSERT skips because it returns
 * early.
 */
#include <zesg/platform/core/zeDirectory.h>
#include <zesg/platform/core/zeExternalInfoEntry.h>
#include <zesg/platform/core/zeFile.h>
#include <zesg/platform/core/zeFolder.h>
#include <zesg/platform/core/zeInfo.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeObjectDirEntry.h>
#include <zesg/platform/core/zeReportWarning.h>
#include <zesg/platform/core/zeResource.h>

#include "tests/support/zeWarningCollector.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

using namespace Qel;
using namespace Qel::Core;

namespace zeDirectoryTest {

// Graph node whose links are all declared as fields, which is how code outside the class can walk
// or store them. The macro takes bare names, while the members carry an underscore: left is used
// as _left. The extra link is typed as zeObject so that it can refer to an object of another
// class.
class zeTestNode : public zeNamedObject
{
    ZE_OBJECT(zeTestNode, zeNamedObject)

public:
#define zeTestNode_FIELDS(FIELD)                                                                        \
    FIELD(zeSmartPointer<zeTestNode>, left)                                                             \
    FIELD(zeSmartPointer<zeTestNode>, right)                                                            \
    FIELD(zeSmartPointer<zeObject>, extra)
    ZE_FIELDS(zeTestNode)
};
ZE_DEFINE_OBJECT(zeTestNode)
ZE_DEFINE_FIELDS(zeTestNode)

// A registered information object that owns a few named objects, as a factory list would.
class zeTestCatalog : public zeInfo
{
    ZE_OBJECT(zeTestCatalog, zeInfo)

public:
    // The loading side: turns a stored name back into the live object. The pointer is handed out
    // without a reference, and name must not be null once owned is set, because strcmp reads it.
    void* resolve(const char* name, zeDirectory*) override
    {
        return owned && std::strcmp(name, "shared thing") == 0 ? owned.get() : nullptr;
    }
    // The saving side: recognises the object by address and enters it under the name that resolve
    // answers to. The two strings must stay equal, or a saved reference could not be found again
    // on load.
    bool attemptResolve(zeDirectory* directory, void* object) override
    {
        return object == owned.get() && zeExternalInfoEntry::addToDirectory(directory, this, "shared thing", owned);
    }
    zeSmartPointer<zeTestNode> owned;
};
ZE_DEFINE_OBJECT(zeTestCatalog)

zeSmartPointer<zeTestNode> node(const char* name)
{
    zeSmartPointer<zeTestNode> created = zeTestNode::_instantiateRef();
    created->setName(name);
    return created;
}

// root -> a, b; a -> shared; b -> shared
zeSmartPointer<zeTestNode> diamond()
{
    zeSmartPointer<zeTestNode> root = node("root");
    root->_left = node("a");
    root->_right = node("b");
    root->_left->_left = node("shared");
    // Copies the pointer made for a instead of calling node again. A second node would give five
    // objects, and the count of 4 expected below would no longer show that sharing is detected.
    root->_right->_left = root->_left->_left;
    return root;
}

std::string temporaryPath(const char* name)
{
    // Plain concatenation, so it relies on TempDir ending with a path separator.
    return ::testing::TempDir() + name;
}

TEST(zeDirectory, AddObjectEntersEveryReachableObjectOnce)
{
    zeSmartPointer<zeTestNode> root = diamond();
    zeSmartPointer<zeDirectory> directory = zeDirectory::_instantiateRef();
    zeObjectDirEntry* entry = directory->addObject(root, "scene");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getObject(), root.get());
    // Root, a, b and shared. The last is reachable through both a and b but is entered once.
    EXPECT_EQ(directory->getSharedCount(), 4);
    EXPECT_EQ(directory->getShared(0)->getObject(), root.get()) << "pre-order from the root";
    EXPECT_EQ(directory->findShared("scene"), entry);
    EXPECT_EQ(directory->getShared(1)->getName(), nullptr) << "reachable objects are unnamed";
    // An object that is already present yields its existing entry, and the count stays at 4.
    EXPECT_EQ(directory->addObject(root->_left, "again"), directory->findEntryOf(root->_left));
    EXPECT_EQ(directory->getSharedCount(), 4);
    EXPECT_EQ(directory->addObject(nullptr, "none"), nullptr);

    zeSmartPointer<zeDirectory> single = zeDirectory::_instantiateRef();
    // kAddSingle does not follow the links, so the same graph gives one entry instead of four.
    single->addObject(root, nullptr, zeDirectory::kAddSingle);
    EXPECT_EQ(single->getSharedCount(), 1);
}

TEST(zeDirectory, InformationObjects)
{
    zeSmartPointer<zeDirectory> directory = zeDirectory::_instantiateRef();
    zeSmartPointer<zeTestCatalog> catalog = zeTestCatalog::_instantiateRef();
    catalog->setName("catalog");
    EXPECT_EQ(directory->appendInfo(catalog), kSuccess);
    // A second append of the same object is refused, so the single removal below is enough to
    // empty the list.
    EXPECT_EQ(directory->appendInfo(catalog), kFailure);
    // The lookup asks for the base class and still finds the derived catalog.
    EXPECT_EQ(directory->getInfoByType(zeInfo::getClassMetaSafe()), catalog.get());
    EXPECT_EQ(directory->findInfo("catalog"), catalog.get());
    EXPECT_EQ(directory->removeInfo(catalog), kSuccess);
    EXPECT_EQ(directory->getInfoList()->getCount(), 0);
}

TEST(zeResource, LoadsOnceUntilUnloaded)
{
    std::string path = temporaryPath("resource_once.zeb");
    zeResource resource;
    zeSmartPointer<zeDirectory> written = zeDirectory::_instantiateRef();
    written->addObject(diamond(), "scene");
    ASSERT_EQ(resource.save(path.c_str(), written), kSuccess);

    zeSmartPointer<zeDirectory> first = resource.load(path.c_str());
    ASSERT_TRUE(first->isLoadSuccessful());
    EXPECT_EQ(resource.load(path.c_str()).get(), first.get()) << "the same directory until unloaded";
    auto* root = zeTestNode::dynamicCast(first->findShared("scene")->getObject());
    ASSERT_NE(root, nullptr);
    // Compares addresses: the shared node must come back as one object with two parents, not as
    // two equal copies.
    EXPECT_EQ(root->_left->_left.get(), root->_right->_left.get());
    EXPECT_EQ(resource.unload(path.c_str()), kSuccess);
    EXPECT_EQ(resource.getDirectory(path.c_str()), nullptr);
    // The variable first still holds the old directory, so its address cannot be reused and a
    // different pointer really means a fresh load.
    EXPECT_NE(resource.load(path.c_str()).get(), first.get());
    std::filesystem::remove(path);
}

TEST(zeResource, RelativeNamesUseTheSearchList)
{
    std::filesystem::path folder = temporaryPath("resource_search");
    std::filesystem::create_directories(folder);
    zeResource resource;
    zeSmartPointer<zeDirectory> written = zeDirectory::_instantiateRef();
    written->addObject(node("n"), "n");
    ASSERT_EQ(resource.save((folder / "found.zeb").c_str(), written), kSuccess);
    // No search path is registered yet, so a relative name gives an empty string even though the
    // file exists.
    EXPECT_EQ(resource.findFile("found.zeb"), "");
    resource.addSearchPath(folder.c_str());
    // The expected path is canonicalised too, since the temporary directory may itself lie behind
    // a symbolic link.
    EXPECT_EQ(resource.findFile("found.zeb"), std::filesystem::weakly_canonical(folder / "found.zeb").string());
    EXPECT_TRUE(resource.load("found.zeb")->isLoadSuccessful());
    std::filesystem::remove_all(folder);
}

TEST(zeResource, UnreadableFileGivesAnUnsuccessfulDirectory)
{
    Qel::Test::zeWarningCollector quiet;
    std::string path = temporaryPath("resource_bad.zeb");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(path) << "not a scene";
    zeResource resource;
    zeSmartPointer<zeDirectory> bad = resource.load(path.c_str());
    // A failed load still returns a directory, so callers must ask isLoadSuccessful instead of
    // testing the pointer.
    ASSERT_TRUE(bad);
    EXPECT_FALSE(bad->isLoadSuccessful());
    EXPECT_EQ(resource.getDirectory(path.c_str()), nullptr) << "failures are not kept";
    EXPECT_FALSE(resource.load("no such file.zeb")->isLoadSuccessful());
    std::filesystem::remove(path);
}

TEST(zeResource, ObjectsOfRegisteredInformationAreStoredByName)
{
    zeResource resource;
    zeSmartPointer<zeTestCatalog> catalog = zeTestCatalog::_instantiateRef();
    catalog->setName("catalog");
    catalog->owned = node("owned by the catalog");
    // Registered before saving and kept until after loading, because the catalog is needed in both
    // directions.
    resource.getSystemDirectory()->appendInfo(catalog);

    zeSmartPointer<zeTestNode> root = node("root");
    root->_extra = catalog->owned.get();
    zeSmartPointer<zeDirectory> written = zeDirectory::_instantiateRef();
    // Enters the root alone, so the catalog's object is not already listed as an ordinary entry
    // when save meets it through _extra.
    written->addObject(root, "scene", zeDirectory::kAddSingle);
    std::string path = temporaryPath("resource_external.zeb");
    ASSERT_EQ(resource.save(path.c_str(), written), kSuccess);
    // Looked up in the written directory: saving itself added this entry for the catalog's object.
    EXPECT_NE(zeExternalInfoEntry::dynamicCast(written->findEntryOf(catalog->owned)), nullptr);

    zeSmartPointer<zeDirectory> read = resource.load(path.c_str());
    ASSERT_TRUE(read->isLoadSuccessful());
    auto* readRoot = zeTestNode::dynamicCast(read->findShared("scene")->getObject());
    ASSERT_NE(readRoot, nullptr);
    EXPECT_EQ(readRoot->_extra.get(), catalog->owned.get()) << "resolved through the catalog, not copied";
    std::filesystem::remove(path);
}

TEST(zeFolder, ListsFilesAndFolders)
{
    std::filesystem::path root = temporaryPath("folder_test");
    // Clears leftovers of an interrupted run, which would otherwise show up in the listings.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Shaders");
    std::ofstream(root / "b.ASD") << "x";
    std::ofstream(root / "a.asd") << "yz";
    std::ofstream(root / "c.txt") << "";
    zeSmartPointer<zeFolder> folder = zeFolder::_instantiateRef();
    folder->setPath(root.c_str());
    EXPECT_TRUE(folder->exists());
    // The extension matches regardless of case, and the result is in name order although b.ASD was
    // created first.
    EXPECT_EQ(folder->listFiles(".asd"), (std::vector<std::string>{"a.asd", "b.ASD"}));
    EXPECT_EQ(folder->listFolders(), (std::vector<std::string>{"Shaders"}));
    EXPECT_TRUE(folder->hasFile("c.txt"));
    // The name exists but is a folder, so it does not count as a file.
    EXPECT_FALSE(folder->hasFile("Shaders"));

    zeSmartPointer<zeFile> file = zeFile::_instantiateRef();
    file->setPath(folder->getFilePath("a.asd").c_str());
    std::string text;
    EXPECT_TRUE(file->readText(text));
    EXPECT_EQ(text, "yz");
    EXPECT_EQ(file->getSize(), 2);
    file->setPath(folder->getFilePath("missing").c_str());
    EXPECT_FALSE(file->exists());
    EXPECT_FALSE(file->readText(text));
    std::filesystem::remove_all(root);
}

TEST(zeFolder, ContainedFilePathRefusesNamesLeavingTheFolder)
{
    std::filesystem::path base = temporaryPath("contained_test");
    std::filesystem::remove_all(base);
    std::filesystem::path root = base / "shaders";
    std::filesystem::create_directories(root / "sub");
    std::ofstream(root / "a.vs") << "x";
    std::ofstream(root / "sub" / "b.vs") << "x";
    std::ofstream(base / "secret.txt") << "x";
    // Three links: one to a file outside the root, one to a file inside it, and one to the parent
    // folder, so that up/secret.txt looks like a path below the root.
    std::filesystem::create_symlink(base / "secret.txt", root / "out.vs");
    std::filesystem::create_symlink(root / "a.vs", root / "in.vs");
    std::filesystem::create_directory_symlink(base, root / "up");
    zeSmartPointer<zeFolder> folder = zeFolder::_instantiateRef();
    folder->setPath(root.c_str());

    EXPECT_EQ(folder->getContainedFilePath("a.vs"), std::filesystem::canonical(root / "a.vs").string());
    EXPECT_NE(folder->getContainedFilePath("sub/b.vs"), "");
    EXPECT_NE(folder->getContainedFilePath("./sub/b.vs"), "");
    EXPECT_NE(folder->getContainedFilePath("in.vs"), "") << "a link that stays inside is fine";
    std::string absolute = (base / "secret.txt").string();
    // Includes sub/../a.vs, which would end inside the folder but is refused all the same.
    for (const char* refused :
         {"", "../secret.txt", "sub/../a.vs", "out.vs", "up/secret.txt", absolute.c_str(), "/etc/passwd", "sub\\b.vs", "C:a.vs"})
    {
        // Starts as the opposite of the expected value, so the call has to write the flag. The
        // loop below does the same with true.
        bool wasRefused = false;
        EXPECT_EQ(folder->getContainedFilePath(refused, &wasRefused), "") << refused;
        EXPECT_TRUE(wasRefused) << refused;
    }
    // Acceptable names with no file behind them: the result is empty as well, and only the flag
    // tells this from a refusal. The folder sub counts as missing because it is not a file.
    for (const char* missing : {"sub", "missing.vs", "sub/missing.vs"})
    {
        bool wasRefused = true;
        EXPECT_EQ(folder->getContainedFilePath(missing, &wasRefused), "") << missing;
        EXPECT_FALSE(wasRefused) << missing;
    }
    EXPECT_EQ(folder->getContainedFilePath(nullptr), "");
    std::filesystem::remove_all(base);
}

} // namespace zeDirectoryTest
