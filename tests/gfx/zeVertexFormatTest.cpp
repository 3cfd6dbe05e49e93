/*
 * Tests the bits that say what a vertex holds, and the byte layout worked out from them. Flags
 * mark components that occur once, while small count fields give the number of weights, blend
 * indices, texture sets and extra values. The count setters keep each number within its field, but
 * the constructor takes raw bits as given and leaves it to isValid to judge them. Formats can be
 * combined by meaning with common or bit by bit with the operators.
 */
#include <zesg/platform/gfx/zeVertexFormat.h>

#include <gtest/gtest.h>

using namespace Qel::Gfx;

namespace {

TEST(zeVertexFormatTest, LayoutFollowsTheBitsInComponentOrder)
{
    const zeVertexFormat everything = zeVertexFormat(zeVertexFormat::kPositions | zeVertexFormat::kNormals |
                                                     zeVertexFormat::kColors | zeVertexFormat::kTangents |
                                                     zeVertexFormat::kBinormals)
                                          .withBlendWeightCount(2)
                                          .withBlendIndexCount(3)
                                          .withTextureCoordSetCount(2)
                                          .withExtraValueCount(1);
    // offset is the byte position within the vertex, or -1 if the format lacks the component. The
    // last three rows expect -1: weight 2 is one past the two present, a texture index is
    // negative, and the index component is no part of a vertex.
    struct Case
    {
        ZE_GFX_COMPONENT component;
        std::int32_t index;
        std::int32_t offset;
    };
    // position 0, normal 12, colour 24, weights 28 and 32, indices 36..38 padded to 40,
    // texture sets 40 and 48, extra 56, tangent 60, binormal 72; 84 bytes.
    const Case cases[] = {{ZE_GFX_COMPONENT_POSITION, 0, 0},      {ZE_GFX_COMPONENT_NORMAL, 0, 12},
                          {ZE_GFX_COMPONENT_COLOR, 0, 24},         {ZE_GFX_COMPONENT_BLEND_WEIGHT, 1, 32},
                          {ZE_GFX_COMPONENT_BLEND_INDEX, 2, 38},   {ZE_GFX_COMPONENT_TEXTURE_COORD, 1, 48},
                          {ZE_GFX_COMPONENT_EXTRA, 0, 56},         {ZE_GFX_COMPONENT_TANGENT, 0, 60},
                          {ZE_GFX_COMPONENT_BINORMAL, 0, 72},      {ZE_GFX_COMPONENT_BLEND_WEIGHT, 2, -1},
                          {ZE_GFX_COMPONENT_TEXTURE_COORD, -1, -1}, {ZE_GFX_COMPONENT_INDEX, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(everything.getOffset(c.component, c.index), c.offset) << c.component << " " << c.index;
    EXPECT_EQ(everything.getVertexSize(), 84);
    // 5 is the positions bit plus the colours bit: 12 + 4 = 16 bytes.
    EXPECT_EQ(zeVertexFormat(5).getVertexSize(), 16);
    EXPECT_EQ(zeVertexFormat().getVertexSize(), 0);
}

TEST(zeVertexFormatTest, CountsStayInTheirFields)
{
    const zeVertexFormat format = zeVertexFormat(zeVertexFormat::kTangents | zeVertexFormat::kBinormals)
                                      .withExtraValueCount(7)
                                      .withTextureCoordSetCount(20);
    // A count that is too large is cut to the highest allowed, 7 to 2 and 20 to 15. Stored uncut,
    // 20 would need a fifth bit and spill out of its field, changing what else the format says it
    // holds.
    EXPECT_EQ(format.getExtraValueCount(), 2);
    EXPECT_EQ(format.getTextureCoordSetCount(), 15);
    EXPECT_TRUE(format.hasTangents());
    EXPECT_TRUE(format.hasBinormals());
    EXPECT_TRUE(format.isValid());
    EXPECT_FALSE(zeVertexFormat(3u << 20).isValid());
    EXPECT_FALSE(zeVertexFormat(1u << 3).isValid());
    EXPECT_FALSE(zeVertexFormat(1u << 24).isValid());
}

TEST(zeVertexFormatTest, CommonTakesFlagsBothHoldAndTheSmallerCounts)
{
    const zeVertexFormat a = zeVertexFormat(zeVertexFormat::kPositions | zeVertexFormat::kNormals)
                                 .withTextureCoordSetCount(3)
                                 .withBlendWeightCount(1);
    const zeVertexFormat b = zeVertexFormat(zeVertexFormat::kPositions | zeVertexFormat::kColors)
                                 .withTextureCoordSetCount(1)
                                 .withBlendWeightCount(4);
    const zeVertexFormat common = zeVertexFormat::common(a, b);
    // Positions is the one flag both hold; texture sets give min(3, 1) = 1 and weights min(1, 4) =
    // 1.
    EXPECT_EQ(common, zeVertexFormat(zeVertexFormat::kPositions).withTextureCoordSetCount(1).withBlendWeightCount(1));
    // The operators work on the raw bits: 3 & 1 sets is 1 set, 2 & 1 sets is none.
    EXPECT_EQ((a & b).getTextureCoordSetCount(), 1);
    // This is where & and common part: the smaller of 2 and 1 is 1, but binary 10 & 01 is 0.
    EXPECT_EQ((zeVertexFormat(0).withTextureCoordSetCount(2) & zeVertexFormat(0).withTextureCoordSetCount(1))
                  .getTextureCoordSetCount(),
              0);
    EXPECT_EQ((zeVertexFormat(zeVertexFormat::kPositions) | zeVertexFormat(zeVertexFormat::kColors)).getBits(), 5u);
}

} // namespace
