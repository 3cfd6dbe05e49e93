/*
 * Checks a bit mask that grows on demand and keeps its bits in 32-bit words, lowest bit first. The
 * tests change a mask through its methods, or damage its fields directly, and read it back with
 * setBitsOf or from the raw words. Throughout, bits beyond the bit count have to read as clear,
 * also after shrinking, growing and repair.
 */
#include <zesg/platform/core/zeBitMask.h>
#include <zesg/platform/core/zeMetaObject.h>

#include <gtest/gtest.h>

#include <vector>

using namespace Qel;
using namespace Qel::Core;

namespace zeBitMaskTest {

zeSmartPointer<zeBitMask> makeMask()
{
    zeSmartPointer<zeBitMask> mask;
    mask.adopt(zeBitMask::_instantiate());
    return mask;
}

// Starts at -1 and may run past the end of the mask, so it also shows that indices outside read as
// clear.
std::vector<std::int32_t> setBitsOf(const zeBitMask* mask, std::int32_t upTo)
{
    std::vector<std::int32_t> bits;
    for (std::int32_t i = -1; i <= upTo; ++i)
        if (mask->isBitSet(i))
            bits.push_back(i);
    return bits;
}

TEST(zeBitMask, BitsAcrossWordBoundaries)
{
    auto mask = makeMask();
    for (std::int32_t bit : {0, 31, 32, 63, 64})
        EXPECT_EQ(mask->setBit(bit), kSuccess) << bit;
    // The count is the highest bit set plus one, and 65 bits need three words.
    EXPECT_EQ(mask->getBitCount(), 65);
    EXPECT_EQ(mask->getWordCount(), 3);
    EXPECT_EQ(setBitsOf(mask, 100), (std::vector<std::int32_t>{0, 31, 32, 63, 64}));
    // Bits 0 and 31 make 0x80000001; bits 32 and 63 make the same pattern in the next word, and
    // bit 64 is the lowest bit of the third.
    EXPECT_EQ(mask->getWords()[0], 0x80000001u);
    EXPECT_EQ(mask->getWords()[1], 0x80000001u);
    EXPECT_EQ(mask->getWords()[2], 0x1u);

    mask->clearBit(31);
    mask->clearBit(32);
    mask->clearBit(65); // outside: nothing happens
    mask->clearBit(-1);
    EXPECT_EQ(setBitsOf(mask, 100), (std::vector<std::int32_t>{0, 63, 64}));
    EXPECT_EQ(mask->setBit(-1), kFailure);
}

TEST(zeBitMask, SetAllStaysInsideTheMaskAndNewBitsAreClear)
{
    auto mask = makeMask();
    ASSERT_EQ(mask->setBitCount(33), kSuccess);
    mask->setAll();
    EXPECT_EQ(mask->getWords()[0], 0xFFFFFFFFu);
    // Of the 33 bits one falls into the second word; setAll leaves the other 31 bits there clear.
    EXPECT_EQ(mask->getWords()[1], 0x1u);
    EXPECT_FALSE(mask->isBitSet(33));

    // Bits 30 to 32 were set. Shrinking has to drop them, or they would reappear when the mask
    // grows to 70.
    ASSERT_EQ(mask->setBitCount(30), kSuccess);
    ASSERT_EQ(mask->setBitCount(70), kSuccess);
    std::vector<std::int32_t> low(30);
    for (std::int32_t i = 0; i < 30; ++i)
        low[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(setBitsOf(mask, 100), low);

    mask->clearAll();
    EXPECT_EQ(setBitsOf(mask, 100), std::vector<std::int32_t>{});
    EXPECT_EQ(mask->setBitCount(-1), kFailure);
    EXPECT_EQ(mask->getBitCount(), 70);
}

TEST(zeBitMask, CopiesCompareBitByBit)
{
    auto mask = makeMask();
    mask->setBit(40);
    // Even a shallow copy has words of its own: clearing bit 40 in the copy makes the two differ.
    zeSmartPointer<zeObject> copy = mask->createCopyRef(kZECopyShallow);
    auto* copied = static_cast<zeBitMask*>(copy.get());
    EXPECT_TRUE(copied->isBitSet(40));
    EXPECT_TRUE(copied->isAlikeShallow(mask));
    copied->clearBit(40);
    EXPECT_FALSE(copied->isAlikeShallow(mask));
}

// A reader fills the fields with whatever a file holds, then calls postFileRead.
TEST(zeBitMask, DamagedCountsAreBoundedByTheWords)
{
    struct Case
    {
        std::int32_t bitCount;
        std::int32_t words;
        std::int32_t bitCountAfterRead;
    };
    const Case cases[] = {{1000, 1, 32}, {-5, 2, 0}, {40, 3, 40}, {0, 0, 0}};
    for (const Case& c : cases)
    {
        auto mask = makeMask();
        // Writing the fields directly lets the words and the bit count disagree, which setBit
        // would not allow.
        ASSERT_EQ(zeBitMask::k_words->allocateFieldMemory(mask, c.words), kSuccess);
        for (std::uint32_t& word : mask->_words)
            word = 0xFFFFFFFFu;
        mask->_bitCount = c.bitCount;
        // The bound holds even before the repair: with a count of 1000 and one word, bit 32 reads
        // as clear.
        EXPECT_FALSE(mask->isBitSet(c.words * 32)) << c.bitCount;

        mask->postFileRead();
        EXPECT_EQ(mask->getBitCount(), c.bitCountAfterRead) << c.bitCount;
        // Surplus words go too: 40 bits in three words keep (40 + 31) / 32 = 2 of them.
        EXPECT_EQ(mask->getWordCount(), (c.bitCountAfterRead + 31) / 32) << c.bitCount;
        mask->setAll();
        EXPECT_EQ(static_cast<std::int32_t>(setBitsOf(mask, 200).size()), c.bitCountAfterRead) << c.bitCount;
    }
}

} // namespace zeBitMaskTest
