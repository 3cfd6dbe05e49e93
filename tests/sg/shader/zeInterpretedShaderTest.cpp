/*
 * Tests when an interpreted shader configures itself, what it draws while it cannot, and what a
 * saved file keeps of it. The fixture joins a shader, its data and a recording context; the tests
 * give the data a factory and draw frames, and the first frame that succeeds builds the passes. A
 * counting factory shows how often that happens, and the description text, written into a
 * temporary shader folder, gives the tests a two-pass shader to load.
 */
#include <zesg/sg/shader/zeInterpretedShader.h>

#include <zesg/platform/core/zeResource.h>
#include <zesg/platform/gfx/zeRecordingVisualContext.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/shader/zeIniShaderFactory.h>
#include <zesg/sg/shader/zeInterpretedShaderData.h>
#include <zesg/sg/shader/zeInterpretedShaderProcessor.h>
#include <zesg/sg/shader/zeShaderInfo.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>
#include "tests/sg/shader/zeShaderTestFolder.h"
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;

namespace zeInterpretedShaderTest {

/// The base factory's single pass, counting how often it is asked.
class zeTestCountingFactory : public zeShaderFactory
{
    ZE_OBJECT(zeTestCountingFactory, zeShaderFactory)

public:
    // Counts the call before delegating, so failed attempts would be counted as well as successful
    // ones.
    bool configureShader(zeSimpleShader* shader, zeInterpretedShaderData* data,
                         Gfx::zeCapabilityManager* capabilities) override
    {
        ++runs;
        return zeShaderFactory::configureShader(shader, data, capabilities);
    }
    std::int32_t runs = 0;
};
ZE_DEFINE_OBJECT(zeTestCountingFactory)

constexpr const char* kDescription = R"(
[Interface]
section = tint
[tint]
attrs =
[configuration]
implementation = impl
[impl]
passes = a, b
[a]
attrs = red
[b]
attrs =
[red]
type = zeColorAttr
fields = _color
_color.value = 1 0 0 1
)";

// Every test starts with a shader that has one geometry child and interpreted data; the fixture
// sets no factory, so a test that needs one supplies it.
class zeInterpretedShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        libZESg_arkRegister();
        _shader = zeInterpretedShader::_instantiateRef();
        _shader->appendChild(makeGeometry({makeTriangles(1)}));
        _data = zeInterpretedShaderData::_instantiateRef();
        _shader->setShaderData(_data);
        _traversal->setVisualContext(_context);
    }

    /// Draws one frame and returns the number of attributes the device received.
    std::int32_t frame(zeNode* root)
    {
        // Clearing first makes the count belong to this frame alone. The output is applied before
        // reset(), which readies the traversal for the next frame.
        _context->clearRecord();
        _traversal->apply(root);
        _traversal->getOutput()->apply(_context);
        _traversal->reset();
        return _context->getRecordCount();
    }

    zeSmartPointer<zeInterpretedShader> _shader;
    zeSmartPointer<zeInterpretedShaderData> _data;
    zeSmartPointer<Gfx::zeRecordingVisualContext> _context = Gfx::zeRecordingVisualContext::_instantiateRef();
    zeSmartPointer<zeCommonTraversal> _traversal = zeCommonTraversal::_instantiateRef();
};

// Two frames run the factory once; reset() drops the configuration, so the third frame runs it
// again and the count becomes 2.
TEST_F(zeInterpretedShaderTest, ConfiguresOncePerDeviceUntilReset)
{
    zeSmartPointer<zeTestCountingFactory> factory = zeTestCountingFactory::_instantiateRef();
    _data->setFactory(factory);
    EXPECT_NE(zeInterpretedShaderProcessor::dynamicCast(_shader->getShaderProcessor()), nullptr);
    frame(_shader);
    frame(_shader);
    EXPECT_EQ(factory->runs, 1);
    EXPECT_TRUE(_shader->isConfigured());
    EXPECT_EQ(_shader->getShaderData()->getPassCount(), 1) << "the base factory's single pass";
    _shader->reset();
    EXPECT_NE(zeInterpretedShaderProcessor::dynamicCast(_shader->getShaderProcessor()), nullptr);
    // After reset() no pass bit is set, although the shader still has an interpreted processor.
    EXPECT_EQ(_shader->getPassMask()->getBitCount(), 0);
    frame(_shader);
    EXPECT_EQ(factory->runs, 2);
}

TEST_F(zeInterpretedShaderTest, WithoutItsDescriptionItDrawsAsAGroupAndRetries)
{
    zeShaderTestFolder folder;
    folder.refresh();
    zeSmartPointer<zeIniShaderFactory> factory = zeIniShaderFactory::_instantiateRef();
    // The call fails because the file does not exist yet, but the factory keeps the name: the
    // frame after the file is written finds it without a second call.
    EXPECT_FALSE(factory->setImplementationName("missing.asd"));
    _data->setFactory(factory);
    zeSmartPointer<zeGroup> plain = zeGroup::_instantiateRef();
    // The same geometry hangs under a plain group, whose record count is the yardstick for a
    // shader drawing as a group.
    plain->appendChild(_shader->getChild(0));
    std::int32_t asGroup = frame(plain);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(frame(_shader), asGroup);
        EXPECT_FALSE(_shader->isConfigured());
    }
    // No refresh() follows, since the test holds this factory itself and the description is looked
    // for again when the shader is drawn.
    folder.write("missing.asd", kDescription);
    frame(_shader);
    EXPECT_TRUE(_shader->isConfigured()) << "the next traversal tries again";
    // The description lists passes = a, b, which makes two; pass b counts although its attribute
    // list is empty.
    EXPECT_EQ(_data->getPassCount(), 2);

    zeSmartPointer<zeInterpretedShader> orphan = zeInterpretedShader::_instantiateRef();
    orphan->appendChild(_shader->getChild(0));
    EXPECT_EQ(frame(orphan), asGroup) << "no interpreted data: a plain group";
}

TEST_F(zeInterpretedShaderTest, FilesStoreTheDataAndTheFactoryByNameNotTheProcessor)
{
    zeShaderTestFolder folder;
    folder.write("tint.asd", kDescription);
    folder.refresh();
    zeShaderFactory* registered = zeShaderInfo::getSystemShaderInfo()->findFactory("tint");
    ASSERT_NE(registered, nullptr);
    _data->setFactory(registered);
    frame(_shader);
    ASSERT_TRUE(_shader->isConfigured());

    std::string path = (folder.path() / "shader.zeb").string();
    Core::zeResource& resource = Core::zeGetZEBResource();
    zeSmartPointer<Core::zeDirectory> written = Core::zeDirectory::_instantiateRef();
    // Entered alone: a reachable walk would enter the factory as an object of this file.
    written->addObject(_shader, "shader", Core::zeDirectory::kAddSingle);
    ASSERT_EQ(resource.save(path.c_str(), written), kSuccess);
    zeSmartPointer<Core::zeDirectory> read = resource.load(path.c_str());
    ASSERT_TRUE(read->isLoadSuccessful());
    resource.unload(path.c_str());
    auto* shader = zeInterpretedShader::dynamicCast(read->findShared("shader")->getObject());
    ASSERT_NE(shader, nullptr);
    auto* data = zeInterpretedShaderData::dynamicCast(shader->getShaderData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getFactory(), registered) << "resolved by name, not stored";
    EXPECT_EQ(data->getPassCount(), 0) << "the built passes are not stored";
    EXPECT_NE(zeInterpretedShaderProcessor::dynamicCast(shader->getShaderProcessor()), nullptr);
    EXPECT_FALSE(shader->isConfigured());
    // The loaded data had a factory but no passes until this frame, which builds both from the
    // description.
    frame(shader);
    EXPECT_TRUE(shader->isConfigured()) << "it configures itself when first drawn";
    EXPECT_EQ(data->getPassCount(), 2);

    // The caching mode decides how a factory is stored: by name in the save above, as a separate
    // object with the same name after this change.
    registered->setFileCachingMode(zeShaderFactory::PERSISTENT_CACHE);
    std::string stored = (folder.path() / "stored.zeb").string();
    zeSmartPointer<Core::zeDirectory> alone = Core::zeDirectory::_instantiateRef();
    alone->addObject(_shader, "shader", Core::zeDirectory::kAddSingle);
    ASSERT_EQ(resource.save(stored.c_str(), alone), kSuccess);
    zeSmartPointer<Core::zeDirectory> again = resource.load(stored.c_str());
    resource.unload(stored.c_str());
    auto* storedShader = zeInterpretedShader::dynamicCast(again->findShared("shader")->getObject());
    ASSERT_NE(storedShader, nullptr);
    auto* storedFactory = static_cast<zeInterpretedShaderData*>(storedShader->getShaderData())->getFactory();
    ASSERT_NE(storedFactory, nullptr);
    EXPECT_NE(storedFactory, registered) << "a persistent cache is stored with its factory";
    EXPECT_STREQ(storedFactory->getName(), "tint");
    // The registered factory is shared through the system shader info, so the persistent mode
    // should not stay on it after the test.
    registered->setFileCachingMode(zeShaderFactory::GLOBAL_CACHE);
}

} // namespace zeInterpretedShaderTest
