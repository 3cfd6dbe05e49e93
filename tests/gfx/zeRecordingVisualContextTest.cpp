/*
 * Tests a context that keeps the attributes applied to it in a record, which can be read back by
 * position or as text. While a render list is open the attributes go into the list instead, and
 * calling the list later plays them into the record, tagged with its handle. Two small attributes
 * feed the tests: one has fields of several kinds for the text output, the other calls a list when
 * applied. Further cases cover stale handles, the list limit, printing through a swapped sink and
 * which context is current.
 */
#include <zesg/platform/gfx/zeRecordingVisualContext.h>

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeOutput.h>
#include <zesg/platform/math/zeVec3fMetaField.h>

#include <gtest/gtest.h>

#include <string>

using namespace Qel;
using namespace Qel::Gfx;

namespace zeRecordingVisualContextTest {

// The fields cover a number, vector, enumeration, string, object pointer, memory block and raw
// pointer, so one line of record text shows how each kind is printed. The expected texts contain
// no _runTime: a void* field stays out of the output.
class zeTestState : public zeVisualAttribute
{
    ZE_OBJECT(zeTestState, zeVisualAttribute)

public:
    ZE_ENUM(MODE, kA = 0, kB = 1)

#define zeTestState_FIELDS(FIELD)                                                                       \
    FIELD(std::int32_t, value)                                                                          \
    FIELD(Math::zeVec3f, scale, .def(Math::zeVec3f(1, 2, 3)))                                           \
    FIELD(MODE, mode, .def(kB))                                                                         \
    FIELD(Core::zeStringRef, label, .def("x"))                                                          \
    FIELD(zeSmartPointer<zeTestState>, other)                                                           \
    FIELD(Core::zeMemoryRef<float>, block)                                                              \
    FIELD(void*, runTime)
    ZE_FIELDS(zeTestState)
};
ZE_DEFINE_OBJECT(zeTestState)
ZE_DEFINE_FIELDS(zeTestState)

// Applying it calls a render list, as render-list attributes of the attribute library do.
class zeTestCall : public zeVisualAttribute
{
    ZE_OBJECT(zeTestCall, zeVisualAttribute)

public:
    // Calling apply runs the list at once, while passing the same object to applyAttribute hands
    // the context the object itself. The nested test relies on the difference: during recording
    // the first copies the list's attributes in, the second stores an entry that calls the list on
    // playback.
    void apply(zeVisualContext* context) override { context->callRenderList(_handle); }

#define zeTestCall_FIELDS(FIELD) FIELD(std::int32_t, handle)
    ZE_FIELDS(zeTestCall)
};
ZE_DEFINE_OBJECT(zeTestCall)
ZE_DEFINE_FIELDS(zeTestCall)

zeSmartPointer<zeTestState> makeState(std::int32_t value)
{
    zeSmartPointer<zeTestState> state = zeTestState::_instantiateRef();
    state->_value = value;
    return state;
}

zeSmartPointer<zeTestCall> makeCall(std::int32_t handle)
{
    zeSmartPointer<zeTestCall> call = zeTestCall::_instantiateRef();
    call->_handle = handle;
    return call;
}

class RecordingContextTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so no record or list carries over from one
    // test to the next.
    zeSmartPointer<zeRecordingVisualContext> context = zeRecordingVisualContext::_instantiateRef();
};

TEST_F(RecordingContextTest, RecordsEveryAppliedAttributeInOrderAsText)
{
    // A raw pointer adds no reference, so once the block below ends it is the record that has to
    // keep the attribute alive.
    zeTestState* first = nullptr;
    {
        zeSmartPointer<zeTestState> state = makeState(3);
        state->_block.resize(2, state->getMemoryPool());
        first = state.get();
        state->apply(context);
        makeState(4)->apply(context);
    }
    ASSERT_EQ(context->getRecordCount(), 2);
    // The record keeps the attributes alive.
    EXPECT_EQ(context->getRecordedAttribute(0), first);
    // -1 marks an attribute that was applied directly and not played from a list.
    EXPECT_EQ(context->getRecordedRenderList(0), -1);
    EXPECT_EQ(context->getRecordText(),
              "zeTestState _value=3 _scale=(1, 2, 3) _mode=kB _label=\"x\" _other=null _block=[2]\n"
              "zeTestState _value=4 _scale=(1, 2, 3) _mode=kB _label=\"x\" _other=null _block=[0]\n");
    context->clearRecord();
    EXPECT_EQ(context->getRecordCount(), 0);
    EXPECT_EQ(context->getAppliedCount(), 0);
}

TEST_F(RecordingContextTest, RenderListsRecordThenReplayIntoTheRecord)
{
    const std::int32_t handle = context->createRenderList();
    ASSERT_GE(handle, 0);
    EXPECT_FALSE(context->endRenderList());
    ASSERT_TRUE(context->beginRenderList(handle));
    EXPECT_FALSE(context->beginRenderList(handle));
    makeState(1)->apply(context);
    makeState(2)->apply(context);
    EXPECT_TRUE(context->endRenderList());
    // While the list was open the two attributes went into it and not into the record, hence 0
    // here and 2 for the list.
    EXPECT_EQ(context->getRecordCount(), 0);
    EXPECT_EQ(context->getRenderListSize(handle), 2);

    makeState(0)->apply(context);
    context->callRenderList(handle);
    context->callRenderList(handle);
    // One direct attribute plus two plays of a two-entry list. The values run 0, 1, 2, 1, 2, so
    // record 2 holds 2 and record 4 comes from the list.
    ASSERT_EQ(context->getRecordCount(), 5);
    EXPECT_EQ(context->getRecordedRenderList(0), -1);
    EXPECT_EQ(context->getRecordedRenderList(4), handle);
    EXPECT_EQ(static_cast<zeTestState*>(context->getRecordedAttribute(2))->_value, 2);
    // The first line belongs to the direct attribute and has no list prefix, so the first list
    // line must begin right after its newline.
    EXPECT_EQ(context->getRecordText().find("[list " + std::to_string(handle) + "] zeTestState _value=1"),
              context->getRecordText().find('\n') + 1);

    // Recording again replaces the contents.
    ASSERT_TRUE(context->beginRenderList(handle));
    makeState(9)->apply(context);
    ASSERT_TRUE(context->endRenderList());
    EXPECT_EQ(context->getRenderListSize(handle), 1);
}

TEST_F(RecordingContextTest, DeletedHandlesNameNoListEvenWhenTheSlotIsReused)
{
    const std::int32_t first = context->createRenderList();
    context->deleteRenderList(first);
    const std::int32_t second = context->createRenderList();
    ASSERT_GE(second, 0);
    // Were the handles equal, the stale one would reach the new list. Deleting first again must
    // therefore leave second intact: size 0 means an empty list, -1 no list at all.
    EXPECT_NE(second, first);
    EXPECT_EQ(context->getRenderListSize(first), -1);
    EXPECT_FALSE(context->beginRenderList(first));
    context->deleteRenderList(first);
    EXPECT_EQ(context->getRenderListSize(second), 0);
    context->callRenderList(first);
    context->callRenderList(-5);
    EXPECT_EQ(context->getRecordCount(), 0);

    // Deleting the list being recorded ends the recording.
    ASSERT_TRUE(context->beginRenderList(second));
    context->deleteRenderList(second);
    EXPECT_FALSE(context->endRenderList());
}

TEST_F(RecordingContextTest, NestedCallsPlayAndSelfCallsAreSkipped)
{
    const std::int32_t inner = context->createRenderList();
    const std::int32_t outer = context->createRenderList();
    ASSERT_TRUE(context->beginRenderList(inner));
    makeState(1)->apply(context);
    ASSERT_TRUE(context->endRenderList());
    ASSERT_TRUE(context->beginRenderList(outer));
    makeState(2)->apply(context);
    // Entries that call lists when they are played: inner, and outer itself.
    context->applyAttribute(makeCall(inner));
    context->applyAttribute(makeCall(outer));
    // Calling a list while recording copies its attributes in; the list being recorded adds
    // nothing.
    makeCall(inner)->apply(context);
    context->callRenderList(outer);
    ASSERT_TRUE(context->endRenderList());
    // Four entries: state 2, the two stored calls and the copied state 1.
    ASSERT_EQ(context->getRenderListSize(outer), 4);

    context->callRenderList(outer);
    // Playback gives state 2 from outer, state 1 from inner and the copied state 1 from outer.
    // Skipping the stored call to outer keeps the playback from recursing without end, and the
    // call entries add no records of their own.
    ASSERT_EQ(context->getRecordCount(), 3);
    EXPECT_EQ(context->getRecordedRenderList(0), outer);
    EXPECT_EQ(context->getRecordedRenderList(1), inner);
    EXPECT_EQ(context->getRecordedRenderList(2), outer);
    EXPECT_EQ(static_cast<zeTestState*>(context->getRecordedAttribute(2))->_value, 1);
}

TEST_F(RecordingContextTest, LimitRecordingOffAndSurface)
{
    // The limit counts the lists that exist at the moment, so deleting one makes room again. A
    // refused create returns a negative handle.
    context->setRenderListLimit(1);
    const std::int32_t only = context->createRenderList();
    EXPECT_GE(only, 0);
    EXPECT_LT(context->createRenderList(), 0);
    context->deleteRenderList(only);
    EXPECT_GE(context->createRenderList(), 0);

    context->setRecording(false);
    makeState(1)->apply(context);
    makeState(2)->apply(context);
    // Switching recording off stops the record but not the applied count, which still rises by one
    // for each attribute.
    EXPECT_EQ(context->getRecordCount(), 0);
    EXPECT_EQ(context->getAppliedCount(), 2);

    EXPECT_EQ(context->getWidth(), 640);
    // The negative height is cut to 0, while the valid width is taken as given.
    context->setSize(320, -4);
    EXPECT_EQ(context->getWidth(), 320);
    EXPECT_EQ(context->getHeight(), 0);
}

// Collects output in a string. Text is appended by length, so it need not end in a null character,
// and flush has nothing to do because write holds nothing back.
class zeCollectingSink : public Core::zeOutput::Sink
{
public:
    void write(const char* text, std::size_t length) override { written.append(text, length); }
    void flush() override {}
    std::string written;
};

TEST_F(RecordingContextTest, PrintsTheRecordToTheStandardOutput)
{
    makeState(7)->apply(context);
    zeCollectingSink sink;
    // The call returns the sink it replaces. That one has to be put back before sink goes out of
    // scope, or the output would be left with a pointer to a destroyed object.
    Core::zeOutput::Sink* previous = Core::zeOutput::setStandardOutSink(&sink);
    context->printRecord();
    Core::zeOutput::setStandardOutSink(previous);
    EXPECT_EQ(sink.written, context->getRecordText());
}

TEST(zeVisualContextTest, TheCurrentContextIsTheOneMadeCurrentLast)
{
    zeSmartPointer<zeRecordingVisualContext> first = zeRecordingVisualContext::_instantiateRef();
    {
        zeSmartPointer<zeRecordingVisualContext> second = zeRecordingVisualContext::_instantiateRef();
        first->makeCurrent();
        second->makeCurrent();
        EXPECT_EQ(zeVisualContext::findVisualContext(), second.get());
    }
    // second was current and died with the block. The lookup must now give null, not a dangling
    // pointer, and it doesn't fall back to first until that is made current again.
    EXPECT_EQ(zeVisualContext::findVisualContext(), nullptr);
    first->makeCurrent();
    EXPECT_EQ(zeVisualContext::findVisualContext(), first.get());
}

} // namespace zeRecordingVisualContextTest
