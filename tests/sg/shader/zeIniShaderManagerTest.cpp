/*
 * Checks how the shader folder becomes the system's list of factories, and how long the text of a
 * file stays cached. The descriptions used here build one child node whose name is read from
 * name.txt, so rewriting that file and configuring again shows whether a factory used its cache or
 * the disk. Refreshing the folder registers the factories anew, so pointers to registered ones are
 * fetched again afterwards. The caching tests follow the text through file changes, cleaning,
 * saving and registering again.
 */
#include <zesg/sg/shader/zeIniShaderManager.h>

#include <zesg/platform/gfx/zeGenericCapabilityManager.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/shader/zeIniShaderFactory.h>
#include <zesg/sg/shader/zeInterpretedShaderData.h>
#include <zesg/sg/shader/zeShaderInfo.h>
#include <zesg/sg/shader/zeSimpleShader.h>
#include "tests/sg/shader/zeShaderTestFolder.h"
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;

namespace zeIniShaderManagerTest {

// The argument serves as section name and so becomes the factory's name, whatever the file is
// called. The shader gets a group named by the content of name.txt, which nameThrough() reads
// back.
std::string description(const char* name)
{
    return std::string("[Interface]\nsection = ") + name + "\n[" + name +
           "]\nattrs =\n[configuration]\nimplementation = impl\n[impl]\npasses = p\n[p]\nchildNodes = n\nattrs =\n"
           "[n]\ntype = zeGroup\nfields = _name\n_name.file = name.txt\n";
}

// Keeps the order of the system list, which the scan test compares along with the names.
std::vector<std::string> registeredNames()
{
    std::vector<std::string> names;
    const zeShaderFactoryList* list = zeShaderInfo::getSystemShaderInfo()->getFactoryList();
    for (std::int32_t i = 0; i < list->getCount(); ++i)
        names.emplace_back(list->get(i)->getName());
    return names;
}

class zeIniShaderManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { libZESg_arkRegister(); }

    /// The name of the child node the factory's shader gets (read from name.txt), or "failed".
    std::string nameThrough(zeShaderFactory* factory)
    {
        // A new shader and new data for each call leave the factory's cache and the disk as the
        // only sources of the name.
        zeSmartPointer<zeSimpleShader> shader = zeSimpleShader::_instantiateRef();
        zeSmartPointer<zeInterpretedShaderData> data = zeInterpretedShaderData::_instantiateRef();
        shader->setShaderData(data);
        if (!factory->configureShader(shader, data, _capabilities))
            return "failed";
        if (data->getChildList(0) == nullptr)
            return "no child list";
        // The pointer comes from the node. The return statement copies the text into a string
        // before the shader and data are released.
        const char* name = data->getChildList(0)->get(0)->getName();
        return name != nullptr ? name : "unnamed";
    }

    zeShaderTestFolder _folder;
    zeSmartPointer<Gfx::zeGenericCapabilityManager> _capabilities = Gfx::zeGenericCapabilityManager::_instantiateRef();
};

TEST_F(zeIniShaderManagerTest, ScanRegistersEveryDescriptionOnceAndDropsVanishedOnes)
{
    _folder.write("a.asd", description("alpha"));
    _folder.write("B.ASD", description("beta"));
    _folder.write("notes.txt", description("gamma"));
    _folder.write("broken.asd", "[Interface]\n");
    _folder.refresh();
    // The extension matches in either case, and B.ASD precedes a.asd as capitals do in byte order.
    // notes.txt holds a valid description but has the wrong extension, and broken.asd names no
    // interface section.
    EXPECT_EQ(registeredNames(), (std::vector<std::string>{"beta", "alpha"}));
    _folder.refresh();
    EXPECT_EQ(registeredNames(), (std::vector<std::string>{"beta", "alpha"})) << "a second scan adds nothing";
    _folder.remove("B.ASD");
    _folder.refresh();
    EXPECT_EQ(registeredNames(), (std::vector<std::string>{"alpha"})) << "the list is the folder as it is now";

    _folder.write("B.ASD", description("beta"));
    // a.asd is still in the folder, so the absence of `alpha` below shows that an explicit list
    // replaces the scan.
    _folder.setImplementations("B.ASD");
    _folder.refresh();
    EXPECT_EQ(registeredNames(), (std::vector<std::string>{"beta"})) << "the listed files, no scan";
}

TEST_F(zeIniShaderManagerTest, FolderAndPaths)
{
    _folder.refresh();
    ASSERT_NE(zeIniShaderManager::getShaderFolder(), nullptr);
    // Not a valid description: a path lookup asks whether the file exists in the folder, not what
    // it holds.
    _folder.write("a.asd", "x");
    EXPECT_NE(zeIniShaderManager::getShaderFilePath("a.asd"), nullptr);
    EXPECT_EQ(zeIniShaderManager::getShaderFilePath("../shaders/a.asd"), nullptr);
    EXPECT_EQ(zeIniShaderManager::getShaderFilePath("missing.asd"), nullptr);
    // Takes the parent and looks for a `shaders` folder in it. Given that folder itself, it finds
    // none inside and returns an empty string.
    EXPECT_EQ(zeIniShaderManager::findShaderPath(_folder.path().c_str()), (_folder.path() / "shaders").string());
    EXPECT_EQ(zeIniShaderManager::findShaderPath((_folder.path() / "shaders").c_str()), "");
    EXPECT_EQ(zeIniShaderManager::findShaderPath(""), "");
    EXPECT_EQ(zeIniShaderManager::findShaderPath(nullptr), "");
}

TEST_F(zeIniShaderManagerTest, ShaderInfoResolvesByNameAndFallsBackToEmpty)
{
    _folder.write("a.asd", description("alpha"));
    _folder.refresh();
    zeShaderInfo* info = zeShaderInfo::getSystemShaderInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->getName(), zeShaderInfo::kInfoName);
    zeShaderFactory* alpha = info->findFactory("alpha");
    ASSERT_NE(alpha, nullptr);
    // Null here because no factory is called `empty` yet. Once one is registered, the same unknown
    // name resolves to it.
    EXPECT_EQ(info->findFactory("nothing"), nullptr);
    _folder.write("e.asd", description("empty"));
    _folder.refresh();
    EXPECT_STREQ(info->findFactory("nothing")->getName(), "empty");
}

// What each caching mode reads after the text file changes on disk, then after the factory is
// cleaned.
TEST_F(zeIniShaderManagerTest, CachingModesAcrossChangesAndCleaning)
{
    // With NON_PERSISTENT_CACHE, for example, the first read keeps "one", the change on disk goes
    // unnoticed, and cleaning drops the cached text so that "two" is read.
    struct Case
    {
        zeShaderFactory::FILE_CACHING_MODE mode;
        const char* afterChange;
        const char* afterClean;
    } cases[] = {
        {zeShaderFactory::NO_CACHING, "two", "two"},
        {zeShaderFactory::NON_PERSISTENT_CACHE, "one", "two"},
        {zeShaderFactory::PERSISTENT_CACHE, "one", "one"},
        {zeShaderFactory::GLOBAL_CACHE, "one", "one"},
    };
    _folder.write("t.asd", description("test"));
    for (const Case& c : cases)
    {
        // The previous round left "two" in the file, so each mode starts again from "one".
        _folder.write("name.txt", "one");
        _folder.refresh();
        zeSmartPointer<zeIniShaderFactory> factory = zeIniShaderFactory::_instantiateRef();
        ASSERT_TRUE(factory->setImplementationName("t.asd"));
        factory->setFileCachingMode(c.mode);
        EXPECT_EQ(nameThrough(factory), "one") << c.mode;
        _folder.write("name.txt", "two");
        EXPECT_EQ(nameThrough(factory), c.afterChange) << c.mode;
        factory->clean();
        EXPECT_EQ(nameThrough(factory), c.afterClean) << c.mode;
    }
}

TEST_F(zeIniShaderManagerTest, CachesReadFromFilesAndInheritedOnReRegistering)
{
    _folder.write("t.asd", description("test"));
    _folder.write("name.txt", "one");
    _folder.refresh();
    for (auto mode : {zeShaderFactory::NON_PERSISTENT_CACHE, zeShaderFactory::PERSISTENT_CACHE})
    {
        zeSmartPointer<zeIniShaderFactory> factory = zeIniShaderFactory::_instantiateRef();
        ASSERT_TRUE(factory->setImplementationName("t.asd"));
        factory->setFileCachingMode(mode);
        // Fills the cache before the file changes. Without this read the saved factory would have
        // no old text to carry.
        ASSERT_EQ(nameThrough(factory), "one");
        _folder.write("name.txt", "two");
        zeSmartPointer<Core::zeObject> read = saveAndRead(factory);
        zeSmartPointer<zeIniShaderFactory> copy(zeIniShaderFactory::dynamicCast(read.get()));
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy->getCachedObjects(), nullptr) << "run-time state is made again after reading";
        // A persistent cache is saved with the factory, so the copy still answers "one". The other
        // mode loses its text and reads "two" from disk.
        EXPECT_EQ(nameThrough(copy), mode == zeShaderFactory::PERSISTENT_CACHE ? "one" : "two") << mode;
        _folder.write("name.txt", "one");
    }

    zeShaderFactory* registered = zeShaderInfo::getSystemShaderInfo()->findFactory("test");
    // Puts "one" into the registered factory's cache, which the unregistered factory below then
    // reads through.
    ASSERT_EQ(nameThrough(registered), "one");
    _folder.write("name.txt", "two");
    zeSmartPointer<zeIniShaderFactory> another = zeIniShaderFactory::_instantiateRef();
    ASSERT_TRUE(another->setImplementationName("t.asd"));
    EXPECT_EQ(nameThrough(another), "one") << "global: read through the registered factory's cache";
    _folder.refresh();
    zeShaderFactory* replacement = zeShaderInfo::getSystemShaderInfo()->findFactory("test");
    EXPECT_NE(replacement, registered);
    EXPECT_EQ(nameThrough(replacement), "one") << "a factory registered again keeps the cache";
    // Leaving the caching modes empties the cache at once, so the next read sees the "two" that
    // has been on disk since before the refresh.
    replacement->setFileCachingMode(zeShaderFactory::NO_CACHING);
    EXPECT_EQ(static_cast<zeIniShaderFactory*>(replacement)->getFileCache()->getCount(), 0);
    EXPECT_EQ(nameThrough(replacement), "two");
}

TEST_F(zeIniShaderManagerTest, PreloadReadsEveryNamedFile)
{
    // The added [configuration] section supplies the rules file and leaves the implementation
    // named by description() in place.
    _folder.write("t.asd", description("test") + "[configuration]\nfileName = r.rules\n");
    // This rule chooses no implementation. It names a further file, so preloading has to look into
    // the rules as well.
    _folder.write("r.rules", "if LIGHTS > 0 then extra.file = extra.txt\n");
    _folder.write("extra.txt", "x");
    _folder.write("name.txt", "one");
    zeSmartPointer<zeIniShaderFactory> factory = zeIniShaderFactory::_instantiateRef();
    ASSERT_TRUE(factory->setImplementationName("t.asd"));
    factory->setFileCachingMode(zeShaderFactory::NON_PERSISTENT_CACHE);
    factory->preloadFileCache();
    // No shader has been configured, so the four texts can only come from preloading: the
    // description, its rules, the file a rule names and the file a field names.
    for (const char* name : {"t.asd", "r.rules", "extra.txt", "name.txt"})
        EXPECT_NE(factory->getFileCache()->find(name), nullptr) << name;
}

} // namespace zeIniShaderManagerTest
