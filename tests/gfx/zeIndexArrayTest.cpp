/*
 * Drives index arrays of both widths through setting, reading, resizing, locking and a trip
 * through a scene file, then does a short round on primitive length arrays. Count and width
 * together fix the size of the byte block, and the tests check that the three still agree after a
 * read. Access outside the array is answered with false or 0. The file test gets its broken input
 * by writing the fields directly and passing the object through roundTrip.
 */
#include <zesg/platform/gfx/zeIndexArray.h>
#include <zesg/platform/gfx/zePrimLengthArray.h>

#include "tests/gfx/zeGfxTestSupport.h"
#include "tests/support/zeWarningCollector.h"

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Gfx;

namespace {

TEST(zeIndexArrayTest, SixteenAndThirtyTwoBitIndices)
{
    for (ZE_GFX_INDEX_WIDTH width : {ZE_GFX_INDEX_16, ZE_GFX_INDEX_32})
    {
        zeSmartPointer<zeIndexArray> indices = zeIndexArray::_instantiateRef();
        ASSERT_TRUE(indices->configure(5, ZE_GFX_USAGE_WRITE_ONLY, width));
        EXPECT_EQ(indices->getIndexSize(), width == ZE_GFX_INDEX_32 ? 4 : 2);
        for (std::int32_t i = 0; i < 5; ++i)
            EXPECT_TRUE(indices->setIndex(i, static_cast<std::uint32_t>(10 * i)));
        // 70000 is above 65535, so the 16-bit array must refuse it and keep 0 in slot 0. That is
        // why the largest index below is 40 (10 * 4) there, but 70000 in the 32-bit array.
        EXPECT_EQ(indices->setIndex(0, 70000u), width == ZE_GFX_INDEX_32);
        EXPECT_FALSE(indices->setIndex(5, 1));
        EXPECT_EQ(indices->getIndex(3), 30u);
        EXPECT_EQ(indices->getIndex(5), 0u);
        EXPECT_EQ(indices->findMaxIndex(), width == ZE_GFX_INDEX_32 ? 70000 : 40);
        EXPECT_EQ(indices->getData16() != nullptr, width == ZE_GFX_INDEX_16);
        EXPECT_EQ(indices->getData32() != nullptr, width == ZE_GFX_INDEX_32);

        zeSmartPointer<zeIndexArray> read = Qel::Test::roundTrip(indices.get());
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->isAlikeShallow(indices));

        // Growing keeps the five old indices and gives 0 for the new ones. Shrinking to 2 cuts off
        // the rest, so index 2 is then out of range and reads as 0 too.
        ASSERT_TRUE(indices->setIndexCount(7));
        EXPECT_EQ(indices->getIndex(4), 40u);
        EXPECT_EQ(indices->getIndex(6), 0u);
        EXPECT_EQ(indices->getWidth(), width);
        ASSERT_TRUE(indices->setIndexCount(2));
        EXPECT_EQ(indices->getIndex(1), 10u);
        EXPECT_EQ(indices->getIndex(2), 0u);
        EXPECT_FALSE(indices->setIndexCount(-1));
    }
    zeSmartPointer<zeIndexArray> empty = zeIndexArray::_instantiateRef();
    EXPECT_EQ(empty->findMaxIndex(), -1);
    EXPECT_FALSE(empty->configure(4, 0, static_cast<ZE_GFX_INDEX_WIDTH>(2)));
}

TEST(zeIndexArrayTest, LockGivesTheRawIndices)
{
    zeSmartPointer<zeIndexArray> indices = zeIndexArray::_instantiateRef();
    ASSERT_TRUE(indices->configure(3, 0, ZE_GFX_INDEX_32));
    zeComponentEditInfo info;
    // lock goes by the component named in the edit info, and a fresh one doesn't name the indices.
    EXPECT_FALSE(indices->lock(info));
    info.component = ZE_GFX_COMPONENT_INDEX;
    ASSERT_TRUE(indices->lock(info));
    EXPECT_EQ(info.count, 3);
    EXPECT_EQ(info.stride, 4);
    static_cast<std::uint32_t*>(info.data)[2] = 99;
    // Taken after the raw write, so the rise checked below comes from unlock alone.
    const std::uint32_t revision = indices->getRevision();
    indices->unlock(info, false);
    EXPECT_EQ(indices->getIndex(2), 99u);
    EXPECT_GT(indices->getRevision(), revision);
}

TEST(zeIndexArrayTest, FileReadKeepsOnlyWhatTheBytesHold)
{
    // count and width are forced into an array that holds 12 bytes; kept is the index count the
    // read must settle on. 600 indices are cut to 12 / 2 = 6, six 32-bit ones to 12 / 4 = 3, and
    // -1 becomes 0.
    struct Case
    {
        std::int32_t count;
        std::int32_t width;
        std::int32_t kept;
    };
    // Six 16-bit indices are 12 bytes. (An unknown width is refused by the file layer, for every
    // enumeration of every class.)
    const Case cases[] = {{600, ZE_GFX_INDEX_16, 6}, {6, ZE_GFX_INDEX_32, 3}, {-1, ZE_GFX_INDEX_16, 0}};
    for (const Case& c : cases)
    {
        zeSmartPointer<zeIndexArray> indices = zeIndexArray::_instantiateRef();
        ASSERT_TRUE(indices->configure(6, 0, ZE_GFX_INDEX_16));
        // Set directly, since configure would size the bytes to the count and leave nothing for
        // the read to correct.
        indices->_indexCount = c.count;
        indices->_width = static_cast<ZE_GFX_INDEX_WIDTH>(c.width);
        Qel::Test::zeWarningCollector warnings;
        zeSmartPointer<zeIndexArray> read = Qel::Test::roundTrip(indices.get());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->getIndexCount(), c.kept) << c.count << " " << c.width;
        EXPECT_EQ(read->_data.count(), read->getIndexCount() * read->getIndexSize());
        EXPECT_EQ(read->getIndex(c.kept), 0u);
        EXPECT_EQ(warnings.warnings.size(), 1u);
    }
}

TEST(zePrimLengthArrayTest, LengthsAndTotals)
{
    zeSmartPointer<zePrimLengthArray> lengths = zePrimLengthArray::_instantiateRef();
    ASSERT_TRUE(lengths->configure(3));
    EXPECT_TRUE(lengths->setLength(0, 4));
    EXPECT_TRUE(lengths->setLength(2, 5));
    EXPECT_FALSE(lengths->setLength(3, 1));
    EXPECT_EQ(lengths->getLength(1), 0u);
    EXPECT_EQ(lengths->getLength(-1), 0u);
    // The argument is how many leading lengths to add up, cut to the array's count: two give 4 + 0
    // = 4, and 10 is cut to 3 for 4 + 0 + 5 = 9.
    EXPECT_EQ(lengths->getTotalLength(2), 4u);
    EXPECT_EQ(lengths->getTotalLength(10), 9u);
    EXPECT_FALSE(lengths->configure(-1));
}

} // namespace
