/*
 * Drives zeIniShaderFactory with small text descriptions and checks what it makes of them. A
 * description goes into a temporary shader folder, a factory reads its interface part from there,
 * and configureShader then fills the fixture's shader with passes, attributes, child nodes and a
 * processor. Values from the application arrive through the object mappings of the shader data,
 * which the factory looks up by name. The later tests turn to input that must fail: broken
 * sections, oversized input and file names that lead out of the folder. A description can thus
 * fail at two points, when the factory reads it or when it configures a shader.
 */
#include <zesg/sg/shader/zeIniShaderFactory.h>

#include <zesg/platform/attrs/zeColorAttr.h>
#include <zesg/platform/attrs/zeCullFaceAttr.h>
#include <zesg/platform/attrs/zeMaterialAttr.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/gfx/zeGenericCapabilityManager.h>
#include <zesg/platform/gfx/zeRecordingVisualContext.h>
#include <zesg/platform/utils/zeDataPumpInterface.h>
#include <zesg/platform/utils/zeFloatObject.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/shader/zeIniShaderManager.h>
#include <zesg/sg/shader/zeInterpretedShaderData.h>
#include <zesg/sg/shader/zeShaderInfo.h>
#include <zesg/sg/shader/zeSimpleShader.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>
#include "tests/sg/shader/zeShaderTestFolder.h"
#include "tests/sg/support/zeStateTestSupport.h"
#include "tests/support/zeWarningCollector.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;

namespace zeIniShaderFactoryTest {

/// A processor with a material it drives, as effect processors drive the attributes of passes.
class zeTestMaterialProcessor : public zeShaderProcessor
{
    ZE_OBJECT(zeTestMaterialProcessor, zeShaderProcessor)

public:
// The list gives the bare name, while the member and the name that descriptions use carry a
// leading underscore: `material` here is `_material` in the processor test.
#define zeTestMaterialProcessor_FIELDS(FIELD) FIELD(zeSmartPointer<Attrs::zeMaterialAttr>, material)
    ZE_FIELDS(zeTestMaterialProcessor)
};
ZE_DEFINE_OBJECT(zeTestMaterialProcessor, Attrs::zeMaterialAttr)
ZE_DEFINE_FIELDS(zeTestMaterialProcessor)

/// A float that grows by one a second: an animated interface value.
class zeTestRampPump : public Utils::zeDataPumpInterface
{
    ZE_OBJECT(zeTestRampPump, Utils::zeDataPumpInterface)

public:
    // Time is in nanoseconds, so an update with 2000000000 gives 2.0, the number the animation
    // test expects to find in the attribute.
    void update(std::int64_t time) override { _value = static_cast<float>(time) * 1e-9f; }

#define zeTestRampPump_FIELDS(FIELD) FIELD(float, value)
    ZE_FIELDS(zeTestRampPump)
};
ZE_DEFINE_OBJECT(zeTestRampPump)
ZE_DEFINE_FIELDS(zeTestRampPump)

constexpr const char* kHeader = R"(
[Interface]
section = test

[test]
attrs = shine
shine.type = float

[configuration]
implementation = impl
)";

// Two passes over the same shared attribute, one value from the application.
constexpr const char* kTwoPasses = R"(
[impl]
passes = first, second

[first]
attrs = red, shared

[second]
pushAttrs = shared, shiny
popAttrs = shiny, shared

[red]
type = zeColorAttr
fields = _color
_color.value = 1 0 0 1

[shared]
type = zeCullFaceAttr
const = true
fields = _mode
_mode.value = kCullFront

[shiny]
type = zeMaterialAttr
fields = _shininess
_shininess.userValue = shine
)";

// Holds one shader and one set of shader data that every configure() of a test works on, so a
// later configuration replaces the passes of an earlier one. The tests that configure repeatedly
// rely on this.
class zeIniShaderFactoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Descriptions name classes by text, as in `type = zeColorAttr`, so the classes must be
        // registered before a factory configures anything. The processor declared above belongs to
        // this test, not to the library, and is registered separately.
        libZESg_arkRegister();
        zeTestMaterialProcessor::arkRegister();
        _data = zeInterpretedShaderData::_instantiateRef();
        zeSmartPointer<Utils::zeFloatObject> shine = Utils::zeFloatObject::_instantiateRef();
        shine->setValue(32.0f);
        // The key must match the name after `userValue =` in the descriptions. It is also the one
        // attribute that kHeader declares, with type float, which is why the value is a
        // zeFloatObject.
        _data->getObjectMappings()->set("shine", shine);
        _shader = zeSimpleShader::_instantiateRef();
        _shader->setShaderData(_data);
    }

    /// A factory of description `text` (written as t.asd), or null when it does not read.
    zeSmartPointer<zeIniShaderFactory> factoryOf(const std::string& text, const char* name = "t.asd")
    {
        // The file must exist before setImplementationName, which reads the interface part and
        // reports failure by returning false. Calls that keep the default name overwrite one
        // another's file, so a test that needs two descriptions side by side must pass different
        // names.
        _folder.write(name, text);
        zeSmartPointer<zeIniShaderFactory> factory = zeIniShaderFactory::_instantiateRef();
        return factory->setImplementationName(name) ? factory : zeSmartPointer<zeIniShaderFactory>();
    }

    bool configure(zeShaderFactory* factory) { return factory->configureShader(_shader, _data, _capabilities); }

    /// What the context records for one frame of `shader` over a one-triangle child.
    static std::string frameOf(zeSimpleShader* shader)
    {
        // The child is added only once, so a shader can be recorded again without drawing more
        // triangles. Both shaders of a comparison get the same geometry, which leaves their state
        // as the only possible difference in the text.
        if (shader->getChildCount() == 0)
            shader->appendChild(makeGeometry({makeTriangles(1)}));
        // A new context for each call keeps the text to a single frame.
        zeSmartPointer<Gfx::zeRecordingVisualContext> context = Gfx::zeRecordingVisualContext::_instantiateRef();
        zeSmartPointer<zeCommonTraversal> traversal = zeCommonTraversal::_instantiateRef();
        traversal->setVisualContext(context);
        traversal->setUserTimeState(true);
        // Applying the traversal to the shader only gathers output. The recording happens when
        // that output is applied to the context, so the reset has to wait until after that.
        traversal->apply(shader);
        traversal->getOutput()->apply(context);
        traversal->reset();
        return context->getRecordText();
    }

    // Declared first and therefore destroyed last: the folder outlives the shader and the data
    // that were configured from its files.
    zeShaderTestFolder _folder;
    zeSmartPointer<Gfx::zeGenericCapabilityManager> _capabilities = Gfx::zeGenericCapabilityManager::_instantiateRef();
    zeSmartPointer<zeInterpretedShaderData> _data;
    zeSmartPointer<zeSimpleShader> _shader;
};

// Configures a shader from kTwoPasses, builds the same two passes in code and compares the
// recorded frames. The lists are checked by pointer as well, because a frame's text does not show
// whether two passes share one attribute object.
TEST_F(zeIniShaderFactoryTest, BuildsTheShaderThatCodeBuildsByHand)
{
    zeSmartPointer<zeIniShaderFactory> factory = factoryOf(std::string(kHeader) + kTwoPasses);
    ASSERT_NE(factory, nullptr);
    // The name comes from `section = test` under [Interface], not from the file name t.asd.
    EXPECT_STREQ(factory->getName(), "test");
    ASSERT_EQ(factory->getAttrCount(), 1);
    EXPECT_STREQ(factory->getAttrType(0), "float");
    ASSERT_TRUE(configure(factory));

    zeShaderData* data = _shader->getShaderData();
    ASSERT_EQ(data->getPassCount(), 2);
    // The first pass uses `attrs`, the second uses `pushAttrs` with `popAttrs`. The shared
    // attribute stands second in the first pass and first in the second, hence the indices 1 and 0
    // in the identity check.
    EXPECT_EQ(data->getPushList(0), data->getPopList(0)) << "attrs pushes and pops one list";
    EXPECT_NE(data->getPushList(1), data->getPopList(1));
    EXPECT_EQ(data->getPushList(0)->get(1), data->getPushList(1)->get(0)) << "a const section is made once";
    EXPECT_EQ(data->getChildList(0), nullptr);

    zeSmartPointer<zeSimpleShader> byHand = zeSimpleShader::_instantiateRef();
    zeSmartPointer<Attrs::zeColorAttr> red = Attrs::zeColorAttr::_instantiateRef();
    red->_color = Math::zeVec4f(1, 0, 0, 1);
    zeSmartPointer<Attrs::zeCullFaceAttr> shared = Attrs::zeCullFaceAttr::_instantiateRef();
    shared->setMode(Attrs::zeCullFaceAttr::kCullFront);
    zeSmartPointer<Attrs::zeMaterialAttr> shiny = Attrs::zeMaterialAttr::_instantiateRef();
    // Equals what SetUp maps to `shine`, which the description reaches through
    // `_shininess.userValue`. The two must change together or the frames will differ.
    shiny->_shininess = 32.0f;
    zeSmartPointer<Attrs::zeAttrList> first = Attrs::zeAttrList::_instantiateRef();
    first->append(red);
    first->append(shared);
    zeSmartPointer<Attrs::zeAttrList> push = Attrs::zeAttrList::_instantiateRef();
    push->append(shared);
    push->append(shiny);
    // The pop list holds the attributes of the push list in reverse order, as `popAttrs = shiny,
    // shared` does in the text.
    zeSmartPointer<Attrs::zeAttrList> pop = Attrs::zeAttrList::_instantiateRef();
    pop->append(shiny);
    pop->append(shared);
    byHand->getShaderData()->appendPass(first, first, nullptr);
    byHand->getShaderData()->appendPass(push, pop, nullptr);

    std::string described = frameOf(_shader);
    EXPECT_EQ(described, frameOf(byHand));
    // Equal texts alone would also pass if neither frame recorded this state, so two of the
    // expected values are looked for by name.
    EXPECT_NE(described.find("_mode=kCullFront"), std::string::npos) << described;
    EXPECT_NE(described.find("_shininess=32"), std::string::npos) << described;
}

// A processor field may name a section that a pass also uses. The section is not marked const, yet
// the field must receive the object in the pass rather than a second one made from the same text.
TEST_F(zeIniShaderFactoryTest, ProcessorFieldsTakeThePassAttributesOfTheirSection)
{
    zeSmartPointer<zeIniShaderFactory> factory = factoryOf(std::string(kHeader) + R"(
[impl]
passes = only
processor = driver
useRenderPackage = true

[driver]
type = zeTestMaterialProcessor
fields = _material
_material.value = shiny

[only]
attrs = shiny

[shiny]
type = zeMaterialAttr
)");
    ASSERT_NE(factory, nullptr);
    ASSERT_TRUE(configure(factory));
    auto* processor = zeTestMaterialProcessor::dynamicCast(_shader->getShaderProcessor());
    ASSERT_NE(processor, nullptr);
    // Compares addresses, not values: a processor that held an equal copy would change its own
    // material and leave the pass as it was.
    EXPECT_EQ(processor->_material.get(), _shader->getShaderData()->getPushList(0)->get(0));
    EXPECT_TRUE(_shader->getRenderPackageState());
}

// Covers values written in place, taken from the application, animated and read from a file.
// Numbers of a vector may be separated by commas here and by spaces in kTwoPasses.
TEST_F(zeIniShaderFactoryTest, FieldValuesOfEveryKind)
{
    zeSmartPointer<zeIniShaderFactory> factory = factoryOf(std::string(kHeader) + R"(
[impl]
passes = only

[only]
attrs = material, cull, program
childNodes = child

[material]
type = zeMaterialAttr
fields = _diffuse, _shininess
_diffuse.value = 0.5, 0.25, 1, 1
_shininess.userValue = shine

[cull]
type = zeCullFaceAttr
fields = _mode
_mode.value = 2

[program]
type = zeVertexShaderAttr

[child]
type = zeGeometry
fields = _name
_name.file = name.txt
)");
    // Written after the factory has been made and still found, since files named by fields are
    // read during configuration, not while the interface is read.
    _folder.write("name.txt", "from a file");
    zeSmartPointer<zeTestRampPump> ramp = zeTestRampPump::_instantiateRef();
    // The suffix `_dataPump` ties the pump to the mapping `shine`. It must be in place before
    // configure(), which connects it to the field that uses `shine`.
    _data->getObjectMappings()->set("shine_dataPump", ramp);
    ASSERT_NE(factory, nullptr);
    ASSERT_TRUE(configure(factory));
    zeShaderData* data = _shader->getShaderData();
    auto* material = Attrs::zeMaterialAttr::dynamicCast(data->getPushList(0)->get(0));
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->_diffuse, Math::zeVec4f(0.5f, 0.25f, 1, 1));
    // The pump has not been updated yet, so the field still shows the plain value from the
    // mapping.
    EXPECT_EQ(material->_shininess, 32.0f);
    // An enumerator may be given as its number: `_mode.value = 2` selects kCullFrontAndBack, where
    // kTwoPasses writes the name instead.
    EXPECT_EQ(static_cast<Attrs::zeCullFaceAttr*>(data->getPushList(0)->get(1))->getMode(),
              Attrs::zeCullFaceAttr::kCullFrontAndBack);
    ASSERT_NE(data->getChildList(0), nullptr);
    EXPECT_STREQ(data->getChildList(0)->get(0)->getName(), "from a file");

    ASSERT_NE(data->getDataPumps(), nullptr);
    ASSERT_EQ(data->getDataPumps()->getCount(), 1);
    // Two seconds in nanoseconds: the ramp's value becomes 2.0 and replaces the 32 that
    // configuration put into the material.
    data->getDataPumps()->get(0)->update(2000000000LL);
    EXPECT_EQ(material->_shininess, 2.0f) << "the animated value reaches the attribute it binds";
}

// Picks between a one-pass and a two-pass implementation by a rules file, so the pass count tells
// which one was chosen.
TEST_F(zeIniShaderFactoryTest, DeviceRulesAndParametersChooseTheImplementation)
{
    // kHeader already has a [configuration] section. The second one adds `fileName` to it, and
    // `implementation = impl` stays in force as the choice when no rule applies.
    std::string text = std::string(kHeader) + R"(
[configuration]
fileName = device.rules

[impl]
passes = a

[wide]
passes = a, a

[a]
attrs =
)";
    // With shine at 32 the test `shine > 16` holds and `wide` replaces `impl`, giving two passes.
    // At 8 it does not hold, and the single pass of `impl` is used.
    _folder.write("device.rules", "if LIGHTS >= 1 and shine > 16 then implementation = wide\n");
    zeSmartPointer<zeIniShaderFactory> factory = factoryOf(text);
    ASSERT_NE(factory, nullptr);
    ASSERT_TRUE(configure(factory));
    EXPECT_EQ(_shader->getShaderData()->getPassCount(), 2);
    // Changes the mapped object in place and configures with the same factory, so the rules must
    // be evaluated anew for each configuration.
    static_cast<Utils::zeFloatObject*>(_data->getObjectMappings()->find("shine"))->setValue(8.0f);
    ASSERT_TRUE(configure(factory));
    EXPECT_EQ(_shader->getShaderData()->getPassCount(), 1) << "the rules see the application's values";

    _folder.write("device.rules", "if LIGHTS >= then implementation = wide\n");
    // The earlier runs left the rules text in the file cache. Without this call the factory would
    // go on using the valid rules and the check below would fail.
    factory->resetFileCache();
    zeWarningCollector warnings;
    EXPECT_FALSE(configure(factory)) << "malformed rules fail the shader";
}

// Descriptions a hostile or careless author may write: each fails the shader, which is left with
// the single empty pass.
TEST_F(zeIniShaderFactoryTest, BrokenAndHostileDescriptionsFailTheShader)
{
    // Each text is appended to kHeader, so `impl` is the chosen implementation and `shine` is
    // known. One case opens [configuration] again, and its `implementation = gone` overrides the
    // header's choice.
    struct Case
    {
        const char* what;
        const char* implementation;
    } cases[] = {
        {"no passes", "[impl]\n"},
        {"an empty pass list", "[impl]\npasses =\n"},
        {"a missing pass section", "[impl]\npasses = gone\n"},
        {"push without pop", "[impl]\npasses = p\n[p]\npushAttrs = c\n[c]\ntype = zeColorAttr\n"},
        {"no attribute list", "[impl]\npasses = p\n[p]\nchildNodes =\n"},
        {"an unknown class", "[impl]\npasses = p\n[p]\nattrs = c\n[c]\ntype = zeNoSuchClass\n"},
        {"a class no shader holds", "[impl]\npasses = p\n[p]\nattrs = c\n[c]\ntype = zeRegistry\n"},
        {"a factory made from a file", "[impl]\npasses = p\n[p]\nchildNodes = c\nattrs =\n[c]\ntype = zeIniShaderFactory\n"},
        {"a node in the attribute list", "[impl]\npasses = p\n[p]\nattrs = c\n[c]\ntype = zeGroup\n"},
        {"an unknown field", "[impl]\npasses = p\n[p]\nattrs = c\n[c]\ntype = zeColorAttr\nfields = _nope\n_nope.value = 1\n"},
        {"a field without a value", "[impl]\npasses = p\n[p]\nattrs = c\n[c]\ntype = zeColorAttr\nfields = _color\n"},
        {"value and file together",
         "[impl]\npasses = p\n[p]\nattrs = c\n[c]\ntype = zeColorAttr\nfields = _color\n_color.value = 1 1 1 1\n"
         "_color.file = x.txt\n"},
        {"too few numbers", "[impl]\npasses = p\n[p]\nattrs = c\n[c]\ntype = zeColorAttr\nfields = _color\n_color.value = 1 1\n"},
        {"not a number", "[impl]\npasses = p\n[p]\nattrs = c\n[c]\ntype = zeColorAttr\nfields = _color\n_color.value = 1 1 x 1\n"},
        {"an unknown enumerator",
         "[impl]\npasses = p\n[p]\nattrs = c\n[c]\ntype = zeCullFaceAttr\nfields = _mode\n_mode.value = kSideways\n"},
        {"a file for a number", "[impl]\npasses = p\n[p]\nattrs = c\n[c]\ntype = zeColorAttr\nfields = _color\n_color.file = t.asd\n"},
        {"a missing user value",
         "[impl]\npasses = p\n[p]\nattrs = c\n[c]\ntype = zeMaterialAttr\nfields = _shininess\n_shininess.userValue = nope\n"},
        {"a user value of another type",
         "[impl]\npasses = p\n[p]\nattrs = c\n[c]\ntype = zeColorAttr\nfields = _color\n_color.userValue = shine\n"},
        {"sections that name each other",
         "[impl]\npasses = p\n[p]\nchildNodes = n\nattrs =\n[n]\ntype = zeGroup\nfields = _childList\n"
         "_childList.value = n\n"},
        {"an unreadable implementation section", "[configuration]\nimplementation = gone\n"},
        {"lists of lists that multiply",
         "[impl]\npasses = p\n[p]\nchildNodes = a\nattrs =\n[a]\ntype = zeGroup\nfields = _childList\n"
         "_childList.value = b, b, b, b, b, b, b, b\n[b]\ntype = zeGroup\nfields = _childList\n"
         "_childList.value = c, c, c, c, c, c, c, c\n[c]\ntype = zeGroup\nfields = _childList\n"
         "_childList.value = d, d, d, d, d, d, d, d\n[d]\ntype = zeGroup\nfields = _childList\n"
         "_childList.value = e, e, e, e, e, e, e, e\n[e]\ntype = zeGroup\n"},
    };
    // The last case shows why the amount of work needs a bound and not just the depth: one a, 8 b,
    // 64 c, 512 d and 4096 e would make 4681 nodes from five short sections.
    for (const Case& c : cases)
    {
        zeSmartPointer<zeIniShaderFactory> factory = factoryOf(std::string(kHeader) + c.implementation);
        // The interface part comes from kHeader and is sound, so reading must succeed. The failure
        // has to come from configure().
        ASSERT_NE(factory, nullptr) << c.what;
        EXPECT_FALSE(configure(factory)) << c.what;
        // Asserted before the lists are fetched, because index 0 is meaningful only when the pass
        // exists.
        ASSERT_EQ(_shader->getShaderData()->getPassCount(), 1) << c.what;
        EXPECT_EQ(_shader->getShaderData()->getPushList(0)->getCount(), 0) << c.what;
        EXPECT_EQ(_shader->getShaderData()->getChildList(0), nullptr) << c.what;
    }

    // The text starts with one `a` and the loop adds kMaxPasses more, which is one pass above the
    // limit.
    std::string many = std::string(kHeader) + "[impl]\npasses = a";
    for (std::int32_t i = 0; i < zeIniShaderFactory::kMaxPasses; ++i)
        many += ", a";
    zeSmartPointer<zeIniShaderFactory> factory = factoryOf(many + "\n[a]\nattrs =\n");
    ASSERT_NE(factory, nullptr);
    EXPECT_FALSE(configure(factory)) << "more passes than a shader may have";

    // One byte over the limit, and inside the shader folder, so the size is the only reason for
    // the null result.
    _folder.write("big.txt", std::string(zeIniShaderFactory::kMaxFileSize + 1, 'x'));
    EXPECT_EQ(factory->loadTextFile("big.txt"), nullptr) << "a file too large to be a shader file";
}

TEST_F(zeIniShaderFactoryTest, NamesLeavingTheShaderFolderAreRefusedWithOneWarning)
{
    // Lies beside the `shaders` folder, one level above the files a description may name.
    std::filesystem::path outside = _folder.path() / "secret.txt";
    std::ofstream(outside) << "secret";
    // The link's name is plain and the link itself is in the folder; only following it reveals
    // that the target lies elsewhere.
    std::filesystem::create_symlink(outside, _folder.path() / "shaders" / "link.txt");
    for (const char* name : {"../secret.txt", "link.txt", outside.c_str()})
    {
        zeSmartPointer<zeIniShaderFactory> factory = factoryOf(std::string(kHeader) +
                                                               "[impl]\npasses = p\n[p]\nchildNodes = n\nattrs =\n"
                                                               "[n]\ntype = zeGroup\nfields = _name\n_name.file = " +
                                                               name + "\n");
        ASSERT_NE(factory, nullptr);
        // Made anew for each name, so the count below belongs to this name alone. Two failing
        // configurations must produce a single warning, and it must quote the name.
        zeWarningCollector warnings;
        EXPECT_FALSE(configure(factory)) << name;
        EXPECT_FALSE(configure(factory)) << name;
        ASSERT_EQ(warnings.warnings.size(), 1u) << name;
        EXPECT_NE(warnings.first().find(name), std::string::npos) << warnings.first();
    }
    zeSmartPointer<zeIniShaderFactory> factory = zeIniShaderFactory::_instantiateRef();
    zeWarningCollector warnings;
    // The loop left a t.asd in the folder, so this path leads to an existing file. It is refused
    // for the way it is written, not because nothing is there.
    EXPECT_FALSE(factory->setImplementationName("../shaders/t.asd"));
    EXPECT_FALSE(factory->setImplementationName(outside.c_str()));
}

TEST_F(zeIniShaderFactoryTest, InterfaceInAnotherFileAndParametersWithoutType)
{
    // Attribute `b` is listed without a `b.type`, so it is dropped with a warning while `a` is
    // kept. `foo` is not listed in `attrs` and can still be read as a parameter string.
    _folder.write("common.ini", "[shared]\nattrs = a, b\na.type = int\nfoo = bar\n");
    zeWarningCollector warnings;
    zeSmartPointer<zeIniShaderFactory> factory =
        factoryOf("[Interface]\nfileName = common.ini\nsection = shared\n[configuration]\nimplementation = i\n");
    ASSERT_NE(factory, nullptr);
    EXPECT_STREQ(factory->getName(), "shared");
    EXPECT_EQ(factory->getAttrCount(), 1);
    ASSERT_EQ(warnings.warnings.size(), 1u);
    EXPECT_EQ(warnings.first(), "attr \"b\" has no type.  Ignoring.");
    zeSmartPointer<Core::zeStringObj> text = factory->getInterfaceParameterString("foo");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->get(), "bar");
    EXPECT_EQ(factory->getInterfaceParameterString("absent"), nullptr);

    // These fail while the factory reads its interface, before any configuration. The last one has
    // its section but no `attrs` key; an empty `attrs =` would be accepted.
    for (const char* broken : {"[Interface]\nfileName = missing.ini\nsection = shared\n", "[Interface]\nsection = gone\n",
                               "[Interface]\n", "[Other]\n", "[Interface]\nsection = s\n[s]\n"})
        EXPECT_EQ(factoryOf(broken), nullptr) << broken;
}

} // namespace zeIniShaderFactoryTest
