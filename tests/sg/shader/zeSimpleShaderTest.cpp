/*
 * Draws frames of a shader node and compares the labels of what reached the context with the
 * expected order, then checks the pass mask, the data pumps and the file round trip without
 * drawing. The frame tests share a fixture whose shader has a counting processor and one child of
 * its own. Each of them appends passes to the shader's data, calls frame and reads the labels
 * together with the processor's counters.
 */
#include <zesg/sg/shader/zeSimpleShader.h>

#include <zesg/sg/shader/zeTransientShaderData.h>
#include <zesg/sg/traversal/zeCommonTraversalShaderHandlers.h>
#include "tests/sg/shader/zeShaderTestSupport.h"
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;

namespace zeSimpleShaderTest {

/// A processor that counts its configurations and answers as told.
class zeTestProcessor : public zeShaderProcessor
{
    ZE_OBJECT(zeTestProcessor, zeShaderProcessor)

public:
    // The first configuration happens although this answers false by default, so the shader keeps
    // track of that one itself; setting `again` asks for a further one.
    bool configureRequired(zeSimpleShader*) override { return again; }
    bool configure(zeSimpleShader* shader, Gfx::zeCapabilityManager* capabilities) override
    {
        // Counted before the outcome is known, so failed attempts count too; the retry test relies
        // on it.
        ++configurations;
        seen = capabilities;
        // With `succeed` off the base class is not called at all. With it on, the base still
        // decides, and it refuses a shader without passes.
        return succeed && zeShaderProcessor::configure(shader, capabilities);
    }
    void update(zeSimpleShader*, zeCommonTraversal*) override { ++updates; }

    bool succeed = true;
    bool again = false;
    std::int32_t configurations = 0;
    std::int32_t updates = 0;
    Gfx::zeCapabilityManager* seen = nullptr;
};
ZE_DEFINE_OBJECT(zeTestProcessor)

/// A leaf that stops the traversal.
class zeTestStop : public zeNode
{
    ZE_OBJECT(zeTestStop, zeNode)
};
ZE_DEFINE_OBJECT(zeTestStop)

zeSmartPointer<Attrs::zeAttrList> listOf(std::initializer_list<Attrs::zeAttr*> attributes)
{
    // The pointers in the initializer list own nothing. A temporary such as color("c0") at a call
    // site lives until the end of the full expression, so it is still alive while it is appended.
    zeSmartPointer<Attrs::zeAttrList> list = Attrs::zeAttrList::_instantiateRef();
    // listOf({}) skips this loop and gives an empty list, which is not the same as passing a null
    // list for a pass.
    for (Attrs::zeAttr* attribute : attributes)
        list->append(attribute);
    return list;
}

zeSmartPointer<zeNodeList> nodesOf(std::initializer_list<zeNode*> nodes)
{
    zeSmartPointer<zeNodeList> list = zeNodeList::_instantiateRef();
    for (zeNode* node : nodes)
        list->append(node);
    return list;
}

class zeSimpleShaderFrameTest : public zeShaderFrameFixture
{
protected:
    void SetUp() override
    {
        zeShaderFrameFixture::SetUp();
        shader->setShaderProcessor(processor);
        // A pass whose child list is null draws this child, so "own" in the labels marks such a
        // pass.
        shader->appendChild(log.geometry("own"));
    }

    zeSmartPointer<zeSimpleShader> shader = zeSimpleShader::_instantiateRef();
    zeSmartPointer<zeTestProcessor> processor = zeTestProcessor::_instantiateRef();
};

/*
   pass 0: push c0, draw the shader's own child, pop c0
   pass 1: push c1 and m, draw "x" and "y", pop c1 only
   pass 2 (disabled): push c2, draw nothing, pop c2
   root (colour "base") ─┬─ shader ─ own
                         └─ after
*/
TEST_F(zeSimpleShaderFrameTest, EachPassPushesDrawsAndPopsItsOwnLists)
{
    // Kept in local pointers because the push list and the pop list of a pass have to name the
    // same object; two calls of color("c0") would make two.
    zeSmartPointer<Attrs::zeColorAttr> c0 = color("c0"), c1 = color("c1"), c2 = color("c2");
    zeSmartPointer<Attrs::zeColorAttr> base = color("base");
    zeSmartPointer<zeAttrSet> root = zeAttrSet::_instantiateRef();
    root->appendAttr(base);
    root->appendChild(shader);
    root->appendChild(log.geometry("after"));
    zeShaderData* data = shader->getShaderData();
    data->appendPass(listOf({c0}), listOf({c0}), nullptr);
    data->appendPass(listOf({c1}), listOf({c1}), nodesOf({log.geometry("x"), log.geometry("y")}));
    data->appendPass(listOf({c2}), listOf({c2}), nullptr);
    // Pass numbers count from zero, so this turns off the c2 pass, and the missing "c2" in the
    // labels shows that it was skipped.
    shader->setPassState(2, false);

    // An attribute is recorded when a geometry needs it, not when the stack changes: "own" is
    // followed directly by "c1", with no return to "base" between the passes. Once c1 is popped,
    // "base" is on top again and comes out just before "after".
    EXPECT_EQ(frame(root), (Labels{"c0", "own", "c1", "x", "y", "base", "after", "~zeColorAttr"}))
        << "the pass attributes are overrides over the set above the shader, popped after each pass";
    EXPECT_TRUE(shader->isConfigured());
    EXPECT_EQ(processor->configurations, 1);
    EXPECT_EQ(processor->seen, traversal->_capabilityManager.get());
    // A count of zero after the frame means that each push was matched by a pop, the one for
    // "base" included.
    EXPECT_EQ(traversal->getAttrStackManager()->getStack(Attrs::zeColorAttr::getClassMeta())->getCount(), 0);

    // The second frame leaves the configurations at 1 but raises the updates to 2, one for each
    // frame.
    frame(root);
    EXPECT_EQ(processor->configurations, 1) << "configured once while nothing asks for it again";
    EXPECT_EQ(processor->updates, 2);
    processor->again = true;
    frame(root);
    EXPECT_EQ(processor->configurations, 2);
    shader->reset();
    EXPECT_TRUE(shader->configureRequired());
}

TEST_F(zeSimpleShaderFrameTest, AFailedConfigurationDrawsAPlainGroupAndIsRetried)
{
    shader->getShaderData()->appendPass(listOf({color("c0")}), listOf({}), nullptr);
    processor->succeed = false;
    // "c0" is absent because no pass ran; the child is drawn as under an ordinary group.
    EXPECT_EQ(frame(shader), (Labels{"own"}));
    EXPECT_EQ(processor->updates, 0);
    frame(shader);
    // A failure leaves the shader unconfigured, so the second frame tries again and the count
    // reaches 2.
    EXPECT_EQ(processor->configurations, 2);

    // This shader is not given the counting processor, so its default one has to refuse it for
    // having no pass.
    zeSmartPointer<zeSimpleShader> empty = zeSimpleShader::_instantiateRef();
    empty->appendChild(log.geometry("plain"));
    EXPECT_EQ(frame(empty), (Labels{"plain"})) << "the default processor needs at least one pass";
    EXPECT_FALSE(empty->isConfigured());
}

TEST_F(zeSimpleShaderFrameTest, AStopEndsThePassesAfterPoppingThePassInProgress)
{
    // The stop handler goes into a copy of the common traversal's function table, so the static
    // table stays without it. The copy is installed before setFunction so that the new row lands
    // there.
    zeSmartPointer<zeTraversalFunctionList> table;
    table.adopt(static_cast<zeTraversalFunctionList*>(
        zeCommonTraversal::_getTraversalFunctions()->createCopy(Core::kZECopyShallow)));
    traversal->setTraversalFunctions(table);
    traversal->setFunction(zeTestStop::getClassMetaSafe(), [](zeTraversal*, Core::zeObject*) { return ZE_TRAVERSAL_STOP; });
    zeSmartPointer<zeTestStop> stopper = zeTestStop::_instantiateRef();
    zeShaderData* data = shader->getShaderData();
    zeSmartPointer<Attrs::zeColorAttr> c0 = color("c0");
    // "x" comes before the stop and is drawn; "never" and the whole c1 pass come after it and must
    // be absent from the labels.
    data->appendPass(listOf({c0}), listOf({c0}), nodesOf({log.geometry("x"), stopper, log.geometry("never")}));
    data->appendPass(listOf({color("c1")}), listOf({}), nullptr);
    EXPECT_EQ(frame(shader), (Labels{"c0", "x", "~zeColorAttr"}));
    // c0 has to leave the stack even though its pass was cut short, or it would still be in force
    // for the next frame.
    EXPECT_EQ(traversal->getAttrStackManager()->getStack(Attrs::zeColorAttr::getClassMeta())->getCount(), 0);
    // The handler is called directly because frame returns labels and not the traversal's result;
    // the stop must be passed on to the caller.
    EXPECT_EQ(zeCommonTraverseShader2(traversal, shader), ZE_TRAVERSAL_STOP);
    // The call above was made outside frame, so what it left in the traversal is cleared here.
    traversal->reset();
}

/*
   pass 0 draws "far" (z = -8), pass 1 draws "near" (z = -2); front-to-back sorting would draw
   "near" first, the compound package keeps the passes in order.
*/
TEST_F(zeSimpleShaderFrameTest, TheRenderPackageKeepsThePassesTogetherThroughSorting)
{
    traversal->getSorter()->setMode(zeSorter::SORT_OPAQUE_DISTANCE_FTB);
    zeShaderData* data = shader->getShaderData();
    data->appendPass(listOf({}), listOf({}), nodesOf({log.geometry("far", {-1, -1, -9}, {1, 1, -7})}));
    data->appendPass(listOf({}), listOf({}), nodesOf({log.geometry("near", {-1, -1, -3}, {1, 1, -1})}));
    zeSmartPointer<zeGroup> root = zeGroup::_instantiateRef();
    // Centred at z = -5, between -8 and -2, so its place among the labels shows whether the two
    // passes were split.
    root->appendChild(log.geometry("middle", {-1, -1, -6}, {1, 1, -4}));
    root->appendChild(shader);
    // Sorted one by one, the depths 2, 5 and 8 give near, middle, far, with the second pass drawn
    // first.
    EXPECT_EQ(frame(root), (Labels{"near", "middle", "far"}));
    shader->setRenderPackageState(true);
    // As a package the shader sorts at depth 8, behind "middle" at 5, and inside it "far" stays
    // ahead of "near" as the passes were appended.
    EXPECT_EQ(frame(root), (Labels{"middle", "far", "near"})) << "the package sorts by its first pass";
}

TEST(zeSimpleShader, PassStatesGrowTheMaskAndPassesBeyondItAreOn)
{
    zeSmartPointer<zeSimpleShader> shader = zeSimpleShader::_instantiateRef();
    EXPECT_TRUE(shader->getPassState(7));
    shader->setPassState(3, false);
    // Turning off pass 3 needs bits 0 to 3, hence four; the bits added below it start as on, so
    // pass 0 is unaffected.
    EXPECT_EQ(shader->getPassMask()->getBitCount(), 4);
    EXPECT_TRUE(shader->getPassState(0));
    EXPECT_FALSE(shader->getPassState(3));
    // A negative pass number is ignored and does not resize the mask.
    shader->setPassState(-1, false);
    EXPECT_EQ(shader->getPassMask()->getBitCount(), 4);

    // Six passes against a mask of four bits: configuring has to add bits 4 and 5 as on and leave
    // bit 3 off.
    for (std::int32_t pass = 0; pass < 6; ++pass)
        shader->getShaderData()->appendPass(nullptr, nullptr, nullptr);
    ASSERT_TRUE(shader->configure(nullptr));
    EXPECT_EQ(shader->getPassMask()->getBitCount(), 6);
    EXPECT_FALSE(shader->getPassState(3)) << "configuring keeps the bits that exist";
    EXPECT_TRUE(shader->getPassState(5));
}

TEST(zeSimpleShader, ConfiguringGathersTheDataPumps)
{
    zeSmartPointer<zeSimpleShader> shader = zeSimpleShader::_instantiateRef();
    zeShaderData* data = shader->getShaderData();
    data->appendPass(nullptr, nullptr, nullptr);
    ASSERT_TRUE(shader->configure(nullptr));
    // Without pumps in the data the manager stays null; it is not an empty manager.
    EXPECT_EQ(shader->getDataPumpManager(), nullptr);

    zeSmartPointer<Utils::zeDataPumpInfo> pumps = Utils::zeDataPumpInfo::_instantiateRef();
    zeSmartPointer<Utils::zeDataPump> pump = Utils::zeDataPump::_instantiateRef();
    pumps->append(pump);
    data->setDataPumps(pumps);
    ASSERT_TRUE(shader->configure(nullptr));
    ASSERT_NE(shader->getDataPumpManager(), nullptr);
    EXPECT_EQ(shader->getDataPumpManager()->getPumps()->getCount(), 1);
    // This drops the passes and the pumps alike. The configuration that follows fails for want of
    // a pass, yet it must still let go of the manager built earlier.
    data->removeAll();
    EXPECT_EQ(data->getDataPumps(), nullptr);
    EXPECT_FALSE(shader->configure(nullptr));
    EXPECT_EQ(shader->getDataPumpManager(), nullptr);
}

TEST(zeShaderData, AFileWithFewerChildListsGetsOneNullListPerPass)
{
    zeSmartPointer<zeShaderData> data = zeShaderData::_instantiateRef();
    ASSERT_EQ(data->setPassCount(3), kSuccess);
    zeSmartPointer<zeNodeList> list = zeNodeList::_instantiateRef();
    data->setChildList(0, list);
    // Shortens the list array directly, past the setters, so that the file holds three passes but
    // a single child list.
    data->_childLists->setCount(1);
    zeSmartPointer<Core::zeObject> object = saveAndRead(data);
    auto* read = zeShaderData::dynamicCast(object.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getPassCount(), 3);
    ASSERT_EQ(read->_childLists->getCount(), 3);
    // Pass 0 is null as well, although the file had a list for it: on a mismatch the stored lists
    // are dropped, not padded.
    for (std::int32_t pass = 0; pass < 3; ++pass)
        EXPECT_EQ(read->getChildList(pass), nullptr);
    EXPECT_EQ(data->setPassCount(-2), kFailure);
}

TEST(zeShaderData, TransientDataIsNotWrittenToFiles)
{
    zeSmartPointer<zeTransientShaderData> data = zeTransientShaderData::_instantiateRef();
    // One pass goes in and none comes back, so the count of 0 below cannot come from data that was
    // empty to begin with.
    data->appendPass(listOf({}), nullptr, nullptr);
    zeSmartPointer<Core::zeObject> object = saveAndRead(data);
    auto* read = zeTransientShaderData::dynamicCast(object.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getPassCount(), 0);
    EXPECT_NE(read->_attrPopLists, nullptr) << "the lists are still constructed";
}

TEST(zeSimpleShader, TheRenderingTraversalHasTheShader2Row)
{
    zeSmartPointer<zeCommonTraversal> traversal = zeCommonTraversal::_instantiateRef();
    // Compares function addresses on a new traversal, so the row has to be there without any call
    // of setFunction.
    EXPECT_EQ(traversal->getFunction(zeSimpleShader::getClassMetaSafe()), &zeCommonTraverseShader2);
}

} // namespace zeSimpleShaderTest
