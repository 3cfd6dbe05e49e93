/*
 * Checks how blend matrices are picked by index from a palette or from a list of matrix objects.
 * The palette attribute holds only indices, and resolving them writes one matrix per index into a
 * separate matrices attribute or into its own cache. An index that names no matrix resolves to
 * identity, so the result has an entry for each index.
 */
#include <zesg/platform/attrs/zeBlendMatricesAttr.h>
#include <zesg/platform/attrs/zeBlendMatrixPaletteAttr.h>
#include <zesg/platform/attrs/zeVertexBlendMatrixListAttr.h>

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Attrs;
using Math::zeMatrix44f;

namespace {

// The x offset works as a label, so a comparison shows which source matrix ended up in which
// entry.
zeMatrix44f translation(float x)
{
    zeMatrix44f m;
    m.setTranslation({x, 0, 0});
    return m;
}

TEST(zeBlendMatrixAttrTest, PaletteIndicesResolveIntoBlendMatricesOrTheCache)
{
    const zeMatrix44f palette[] = {translation(10), translation(11), translation(12)};
    zeSmartPointer<zeBlendMatrixPaletteAttr> choice = zeBlendMatrixPaletteAttr::_instantiateRef();
    ASSERT_TRUE(choice->configureWithoutCache(3));
    choice->setIndex(0, 2);
    choice->setIndex(1, 0);
    // Index 9 lies past the three palette matrices. It is accepted here and only dealt with when
    // the indices are resolved.
    choice->setIndex(2, 9);
    EXPECT_EQ(choice->getIndex(3), -1);
    // Without a cache and without a target there is nowhere to write, so resolving fails.
    EXPECT_FALSE(choice->setMatricesUsingPalette(palette, 3));

    zeSmartPointer<zeBlendMatricesAttr> matrices = zeBlendMatricesAttr::_instantiateRef();
    ASSERT_TRUE(choice->setMatricesUsingPalette(palette, 3, matrices));
    ASSERT_EQ(matrices->getMatrixCount(), 3);
    // Indices 2, 0 and 9 pick offset 12, offset 10 and, as 9 is out of range, identity. The target
    // was never configured; resolving sized it to 3.
    EXPECT_EQ(matrices->getMatrices()[0], translation(12));
    EXPECT_EQ(matrices->getMatrices()[1], translation(10));
    EXPECT_EQ(matrices->getMatrices()[2], zeMatrix44f::kIdentity);

    ASSERT_TRUE(choice->configure(2));
    EXPECT_TRUE(choice->hasCache());
    // Only entry 0 is set after the cache is configured. Entry 1 resolves as index 0, hence offset
    // 10 below.
    choice->setIndex(0, 1);
    ASSERT_TRUE(choice->setMatricesUsingPalette(palette, 3));
    EXPECT_EQ(choice->getCachedMatrices()[0], translation(11));
    EXPECT_EQ(choice->getCachedMatrices()[1], translation(10));
}

TEST(zeBlendMatrixAttrTest, ListsOfMatrixObjectsResolveLikePalettes)
{
    zeSmartPointer<Utils::zeMatrixObject> joint = Utils::zeMatrixObject::_instantiateRef();
    joint->setMatrix(translation(5));
    zeSmartPointer<zeVertexBlendMatrixListAttr> skin = zeVertexBlendMatrixListAttr::_instantiateRef();
    ASSERT_TRUE(skin->setMatrixCount(2));
    EXPECT_TRUE(skin->setMatrixPointer(1, joint));
    // Two slots accept positions 0 and 1 only. Reading an empty slot and reading past the end both
    // give null.
    EXPECT_FALSE(skin->setMatrixPointer(2, joint));
    EXPECT_EQ(skin->getMatrixPointer(0), nullptr);
    EXPECT_EQ(skin->getMatrixPointer(1), joint.get());
    EXPECT_EQ(skin->getMatrixPointer(7), nullptr);

    zeSmartPointer<zeBlendMatrixPaletteAttr> choice = zeBlendMatrixPaletteAttr::_instantiateRef();
    ASSERT_TRUE(choice->configureWithoutCache(3));
    choice->setIndex(0, 1);
    choice->setIndex(1, 0);
    choice->setIndex(2, -4);
    zeSmartPointer<zeBlendMatricesAttr> matrices = zeBlendMatricesAttr::_instantiateRef();
    ASSERT_TRUE(choice->setMatricesUsingList(skin->getMatrices(), matrices));
    // Index 1 finds the joint, index 0 an empty slot, and -4 lies before the list; the last two
    // become identity.
    EXPECT_EQ(matrices->getMatrices()[0], translation(5));
    EXPECT_EQ(matrices->getMatrices()[1], zeMatrix44f::kIdentity);
    EXPECT_EQ(matrices->getMatrices()[2], zeMatrix44f::kIdentity);
}

TEST(zeBlendMatrixAttrTest, ConfiguringKeepsTheMatricesThatRemain)
{
    zeSmartPointer<zeBlendMatricesAttr> matrices = zeBlendMatricesAttr::_instantiateRef();
    ASSERT_TRUE(matrices->configure(3));
    EXPECT_TRUE(matrices->setMatrix(1, translation(2)));
    EXPECT_FALSE(matrices->setMatrix(3, translation(2)));
    // Shrinking to 2 and growing to 4 keeps matrix 1, while entry 3, new after the growth, starts
    // as identity.
    ASSERT_TRUE(matrices->configure(2));
    ASSERT_TRUE(matrices->configure(4));
    EXPECT_EQ(matrices->getMatrices()[1], translation(2));
    EXPECT_EQ(matrices->getMatrices()[3], zeMatrix44f::kIdentity);
    EXPECT_FALSE(matrices->configure(-1));
}

} // namespace
