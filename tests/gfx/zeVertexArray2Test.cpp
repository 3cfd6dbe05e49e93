/*
 * Tests a vertex array that keeps each component in a stream of its own, found by component and
 * index. The streams share the array's vertex count: a new stream starts with it, and
 * setVertexCount resizes them together. The format is worked out from the streams present, and
 * lock hands out the memory of one stream. The last test builds a stream list with broken entries
 * and checks what a trip through the file leaves of it.
 */
#include <zesg/platform/gfx/zeVertexArray2.h>

#include <zesg/platform/core/zeTDataList.h>
#include <zesg/platform/math/zeVec3f.h>
#include "tests/gfx/zeGfxTestSupport.h"
#include "tests/support/zeWarningCollector.h"

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Gfx;

namespace {

zeSmartPointer<zeVertexArray2> makeStreams(std::int32_t count)
{
    zeSmartPointer<zeVertexArray2> array = zeVertexArray2::_instantiateRef();
    // EXPECT and not ASSERT, because a fatal GoogleTest assertion returns without a value and so
    // can't be used in a function that returns one.
    EXPECT_TRUE(array->configure(count, ZE_GFX_USAGE_KEEP_DATA));
    return array;
}

TEST(zeVertexArray2Test, StreamsAreFoundByComponentAndIndex)
{
    zeSmartPointer<zeVertexArray2> array = makeStreams(3);
    zeVertexData* positions = array->createVertexData(ZE_GFX_COMPONENT_POSITION, 0);
    ASSERT_NE(positions, nullptr);
    EXPECT_NE(Math::zeVec3fList::dynamicCast(positions->getData()), nullptr);
    EXPECT_EQ(positions->getVertexCount(), 3);
    array->createVertexData(ZE_GFX_COMPONENT_TEXTURE_COORD, 0);
    array->createVertexData(ZE_GFX_COMPONENT_TEXTURE_COORD, 1);
    array->createVertexData(ZE_GFX_COMPONENT_TEXTURE_COORD, 3);
    array->createVertexData(ZE_GFX_COMPONENT_BLEND_WEIGHT, 0);
    EXPECT_EQ(array->findVertexData(ZE_GFX_COMPONENT_POSITION, 0), positions);
    EXPECT_EQ(array->findVertexData(ZE_GFX_COMPONENT_POSITION, 1), nullptr);
    // A texture coordinate is two floats, hence 8 bytes.
    EXPECT_EQ(array->findVertexData(ZE_GFX_COMPONENT_TEXTURE_COORD, 1)->getData()->getElementSize(), 8);
    EXPECT_EQ(array->createVertexData(ZE_GFX_COMPONENT_INDEX, 0), nullptr);
    EXPECT_EQ(array->createVertexData(ZE_GFX_COMPONENT_NORMAL, -1), nullptr);

    // Sets 0 and 1 count; set 3 follows a gap.
    EXPECT_EQ(array->getFormat(),
              zeVertexFormat(zeVertexFormat::kPositions).withTextureCoordSetCount(2).withBlendWeightCount(1));

    zeVertexData* replaced = array->createVertexData(ZE_GFX_COMPONENT_POSITION, 0);
    EXPECT_NE(replaced, positions);
    // Creating a stream that already exists replaces it, so the count stays at five: position,
    // three texture sets and blend weight.
    EXPECT_EQ(array->getVertexDataList()->getCount(), 5);
    EXPECT_TRUE(array->removeVertexData(ZE_GFX_COMPONENT_TEXTURE_COORD, 3));
    EXPECT_FALSE(array->removeVertexData(ZE_GFX_COMPONENT_TEXTURE_COORD, 3));
}

TEST(zeVertexArray2Test, VertexCountResizesEveryStreamAndLockSeesIt)
{
    zeSmartPointer<zeVertexArray2> array = makeStreams(2);
    array->createVertexData(ZE_GFX_COMPONENT_NORMAL, 0);
    auto* colors = static_cast<Core::zeUnsignedIntList*>(array->createVertexData(ZE_GFX_COMPONENT_COLOR, 0)->getData());
    colors->set(1, 0xFF00FF00u);
    ASSERT_TRUE(array->setVertexCount(5));
    // colors was fetched before the resize, so setVertexCount has to resize that same list in
    // place and keep old values such as the one at vertex 1.
    EXPECT_EQ(colors->getCount(), 5);
    EXPECT_EQ(colors->get(1), 0xFF00FF00u);
    EXPECT_EQ(array->findVertexData(ZE_GFX_COMPONENT_NORMAL, 0)->getVertexCount(), 5);

    zeComponentEditInfo info;
    info.component = ZE_GFX_COMPONENT_COLOR;
    ASSERT_TRUE(array->lock(info));
    EXPECT_EQ(info.count, 5);
    EXPECT_EQ(info.stride, 4);
    EXPECT_EQ(static_cast<std::uint32_t*>(info.data)[1], 0xFF00FF00u);
    array->unlock(info, true);
    info.component = ZE_GFX_COMPONENT_TANGENT;
    EXPECT_FALSE(array->lock(info));
}

TEST(zeVertexArray2Test, FileReadDropsUnusableStreamsAndAgreesOnTheCount)
{
    zeSmartPointer<zeVertexArray2> array = makeStreams(4);
    array->createVertexData(ZE_GFX_COMPONENT_POSITION, 0);
    array->createVertexData(ZE_GFX_COMPONENT_EXTRA, 0)->setVertexCount(3);
    zeVertexData* wrongSize = array->createVertexData(ZE_GFX_COMPONENT_TEXTURE_COORD, 0);
    // The texture stream had 8-byte elements. With 4-byte ones it no longer fits its component,
    // and the read must drop it.
    wrongSize->getData()->resizeAndSetCount(4, 4);
    zeVertexData* normals = array->createVertexData(ZE_GFX_COMPONENT_NORMAL, 0);
    zeSmartPointer<zeVertexData> secondNormals = zeVertexData::_instantiateRef();
    ASSERT_TRUE(secondNormals->configure(ZE_GFX_COMPONENT_NORMAL, 0, 4));
    // Three more entries to drop: a second stream for normal 0, the first normal stream once more,
    // and a null.
    array->getVertexDataList()->append(secondNormals);
    array->getVertexDataList()->append(normals);
    array->getVertexDataList()->append(nullptr);

    Qel::Test::zeWarningCollector warnings;
    zeSmartPointer<zeVertexArray2> read = Qel::Test::roundTrip(array.get());
    ASSERT_TRUE(read);
    EXPECT_EQ(warnings.warnings.size(), 1u);
    // Extra has 3 vertices and the others 4; the smallest count wins, so the longer streams are
    // cut to 3. Of the seven list entries position, extra and one normal stream remain, and the
    // whole repair gives a single warning.
    EXPECT_EQ(read->getVertexCount(), 3);
    EXPECT_EQ(read->getVertexDataList()->getCount(), 3);
    EXPECT_EQ(read->findVertexData(ZE_GFX_COMPONENT_TEXTURE_COORD, 0), nullptr);
    for (std::int32_t i = 0; i < read->getVertexDataList()->getCount(); ++i)
        EXPECT_EQ(read->getVertexDataList()->get(i)->getVertexCount(), 3);
}

} // namespace
