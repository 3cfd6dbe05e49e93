/*
 * Tests the vertex array that stores its components interleaved in one byte block, laid out by a
 * zeVertexFormat. Accessors address a component by vertex and, where there can be several, by an
 * index; a component the format lacks or a vertex out of range gives false or a zero value. fill
 * writes values that depend on the vertex number, so later checks can tell whether copying,
 * reformatting or a file trip moved the right data. Raw access goes through lock and unlock, which
 * are tied to the revision counter. The last test damages format and count and checks that both
 * are made to fit the bytes.
 */
#include <zesg/platform/gfx/zeVertexArray.h>

#include "tests/gfx/zeGfxTestSupport.h"
#include "tests/support/zeWarningCollector.h"

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Gfx;
using Math::zeVec2f;
using Math::zeVec3f;
using Math::zeVec4f;

namespace {

// Has more than one of each counted component, so indices above 0 can be checked too. A vertex
// takes 12 + 12 + 4 + 12 + 4 + 16 + 8 + 12 + 12 = 92 bytes, with the two blend indices padded to
// 4.
const zeVertexFormat kEverything = zeVertexFormat(zeVertexFormat::kPositions | zeVertexFormat::kNormals |
                                                  zeVertexFormat::kColors | zeVertexFormat::kTangents |
                                                  zeVertexFormat::kBinormals)
                                       .withBlendWeightCount(3)
                                       .withBlendIndexCount(2)
                                       .withTextureCoordSetCount(2)
                                       .withExtraValueCount(2);

zeSmartPointer<zeVertexArray> makeArray(zeVertexFormat format, std::int32_t count)
{
    zeSmartPointer<zeVertexArray> array = zeVertexArray::_instantiateRef();
    EXPECT_TRUE(array->configure(format, count, ZE_GFX_USAGE_DYNAMIC));
    return array;
}

// Vertex v gets values derived from v in every component the array holds.
void fill(zeVertexArray& array, std::int32_t v)
{
    // The setters' results aren't checked here; a refused write shows up when the value is read
    // back. Vertex 1, for example, gets position (1, 2, 3), colour 0xFF000001 and weights 1, 1.25
    // and 1.5.
    const float f = static_cast<float>(v);
    array.setPosition(v, {f, f + 1, f + 2});
    array.setNormal(v, {0, f, 1});
    array.setColor(v, 0xFF000000u | static_cast<std::uint32_t>(v));
    for (std::int32_t k = 0; k < 3; ++k)
        array.setBlendWeight(v, k, f + 0.25f * static_cast<float>(k));
    for (std::int32_t k = 0; k < 2; ++k)
        array.setBlendIndex(v, k, static_cast<std::uint8_t>(v + k));
    for (std::int32_t k = 0; k < 2; ++k)
        array.setTextureCoord(v, k, {f, static_cast<float>(k)});
    for (std::int32_t k = 0; k < 2; ++k)
        array.setExtraValue(v, k, -f - static_cast<float>(k));
    array.setTangent(v, {1, 0, f});
    array.setBinormal(v, {f, 0, 1});
}

TEST(zeVertexArrayTest, EveryComponentIsWrittenAndReadBack)
{
    zeSmartPointer<zeVertexArray> array = makeArray(kEverything, 4);
    EXPECT_EQ(array->getVertexSize(), kEverything.getVertexSize());
    for (std::int32_t v = 0; v < 4; ++v)
        fill(*array, v);
    for (std::int32_t v = 0; v < 4; ++v)
    {
        const float f = static_cast<float>(v);
        EXPECT_EQ(array->getPosition(v), zeVec3f(f, f + 1, f + 2));
        EXPECT_EQ(array->getNormal(v), zeVec3f(0, f, 1));
        EXPECT_EQ(array->getColor(v), 0xFF000000u | static_cast<std::uint32_t>(v));
        EXPECT_EQ(array->getBlendWeight(v, 2), f + 0.5f);
        EXPECT_EQ(array->getBlendIndex(v, 1), v + 1);
        EXPECT_EQ(array->getTextureCoord(v, 1), zeVec2f(f, 1));
        EXPECT_EQ(array->getExtraValue(v, 1), -f - 1);
        EXPECT_EQ(array->getTangent(v), zeVec3f(1, 0, f));
        EXPECT_EQ(array->getBinormal(v), zeVec3f(f, 0, 1));
    }
    array->setColor(0, zeVec4f(1, 0, 0, 1));
    // Opaque red fills the top two bytes of the packed colour, which hold alpha and red, and
    // leaves green and blue at 0 in the lower two.
    EXPECT_EQ(array->getColor(0), 0xFFFF0000u);
    EXPECT_EQ(array->getColorAsFloats(0), zeVec4f(1, 0, 0, 1));
}

TEST(zeVertexArrayTest, AccessorsRefuseAbsentComponentsAndVerticesOutside)
{
    const zeVertexFormat format = zeVertexFormat(zeVertexFormat::kPositions).withTextureCoordSetCount(1);
    zeSmartPointer<zeVertexArray> array = makeArray(format, 2);
    EXPECT_FALSE(array->setNormal(0, {1, 2, 3}));
    // The format has one texture set, so index 1 is absent even though set 0 exists.
    EXPECT_FALSE(array->setTextureCoord(0, 1, {1, 2}));
    EXPECT_FALSE(array->setPosition(2, {1, 2, 3}));
    EXPECT_FALSE(array->setPosition(-1, {1, 2, 3}));
    EXPECT_EQ(array->getNormal(0), zeVec3f());
    EXPECT_EQ(array->getPosition(5), zeVec3f());
    EXPECT_TRUE(array->setPosition(1, {1, 2, 3}));
    // A refused configure must leave the array as it was: the count of 2 and the position just set
    // have to survive both the invalid format and the negative count.
    EXPECT_FALSE(array->configure(zeVertexFormat(3u << 20), 4, 0));
    EXPECT_FALSE(array->configure(kEverything, -1, 0));
    EXPECT_EQ(array->getVertexCount(), 2);
    EXPECT_EQ(array->getPosition(1), zeVec3f(1, 2, 3));
}

TEST(zeVertexArrayTest, CopyVertexCopiesWhatAllThreeFormatsHold)
{
    zeSmartPointer<zeVertexArray> source = makeArray(kEverything, 2);
    fill(*source, 1);
    const zeVertexFormat narrow =
        zeVertexFormat(zeVertexFormat::kPositions | zeVertexFormat::kColors).withTextureCoordSetCount(1);
    zeSmartPointer<zeVertexArray> destination = makeArray(narrow.withBlendWeightCount(2), 3);
    destination->setColor(2, 0x12345678u);

    // Copying with a format that leaves out the colour keeps the destination's colour.
    const zeVertexFormat noColor =
        zeVertexFormat(zeVertexFormat::kPositions).withTextureCoordSetCount(4).withBlendWeightCount(4);
    // Counts go by the smallest of the three formats: texture sets min(2, 1, 4) = 1 and weights
    // min(3, 2, 4) = 2. Weight 1 of source vertex 1 is 1 + 0.25 = 1.25.
    EXPECT_TRUE(zeVertexArray::copyVertex(destination, 2, source, 1, noColor));
    EXPECT_EQ(destination->getPosition(2), zeVec3f(1, 2, 3));
    EXPECT_EQ(destination->getTextureCoord(2, 0), zeVec2f(1, 0));
    EXPECT_EQ(destination->getBlendWeight(2, 1), 1.25f);
    EXPECT_EQ(destination->getColor(2), 0x12345678u);

    // This format includes the colour, and so do both arrays, so the colour of source vertex 1 is
    // copied along.
    EXPECT_TRUE(zeVertexArray::copyVertex(destination, 0, source, 1, kEverything));
    EXPECT_EQ(destination->getColor(0), 0xFF000001u);
    // Refused are a destination vertex one past the end, a source vertex one past the end, and a
    // null array.
    EXPECT_FALSE(zeVertexArray::copyVertex(destination, 3, source, 1, kEverything));
    EXPECT_FALSE(zeVertexArray::copyVertex(destination, 0, source, 2, kEverything));
    EXPECT_FALSE(zeVertexArray::copyVertex(nullptr, 0, source, 0, kEverything));
}

TEST(zeVertexArrayTest, ReformatKeepsTheCommonComponents)
{
    zeSmartPointer<zeVertexArray> array = makeArray(kEverything, 3);
    for (std::int32_t v = 0; v < 3; ++v)
        fill(*array, v);
    const zeVertexFormat smaller =
        zeVertexFormat(zeVertexFormat::kPositions | zeVertexFormat::kTangents).withTextureCoordSetCount(1);
    // The vertex shrinks from 92 to 44 bytes, so the components that stay move to new offsets.
    // Checking vertex 2 as well as vertex 1 shows that the data was moved vertex by vertex and not
    // just cut off.
    ASSERT_TRUE(array->reformat(smaller | zeVertexFormat(zeVertexFormat::kNormals)));
    EXPECT_EQ(array->getVertexCount(), 3);
    EXPECT_EQ(array->getPosition(2), zeVec3f(2, 3, 4));
    EXPECT_EQ(array->getTangent(2), zeVec3f(1, 0, 2));
    EXPECT_EQ(array->getTextureCoord(2, 0), zeVec2f(2, 0));
    EXPECT_EQ(array->getNormal(1), zeVec3f(0, 1, 1));
    EXPECT_FALSE(array->getFormat().hasColors());
}

TEST(zeVertexArrayTest, LockHandsOutAddressStrideAndCount)
{
    zeSmartPointer<zeVertexArray> array = makeArray(kEverything, 3);
    zeComponentEditInfo info;
    info.component = ZE_GFX_COMPONENT_TEXTURE_COORD;
    info.index = 1;
    ASSERT_TRUE(array->lock(info));
    // The components are interleaved, so the step from one texture coordinate to the next is the
    // size of a whole vertex.
    EXPECT_EQ(info.stride, kEverything.getVertexSize());
    EXPECT_EQ(info.count, 3);
    const std::uint32_t revision = array->getRevision();
    // info.data points at set 1 of vertex 0. The stride is in bytes, so it is added to a byte
    // pointer before the cast to float; one step leads to vertex 1.
    auto* second = reinterpret_cast<float*>(static_cast<std::uint8_t*>(info.data) + info.stride);
    second[0] = 7.0f;
    array->unlock(info, false);
    // The raw write touched just the first float, so the second still has the 0 of a newly
    // configured array.
    EXPECT_EQ(array->getTextureCoord(1, 1), zeVec2f(7, 0));
    EXPECT_GT(array->getRevision(), revision);

    // Unlocking with false raised the revision at once. Unlocking with true leaves it alone, and a
    // caller who does so must call finish for the change to show in the revision.
    const std::uint32_t written = array->getRevision();
    ASSERT_TRUE(array->lock(info));
    array->unlock(info, true);
    EXPECT_EQ(array->getRevision(), written);
    array->finish();
    EXPECT_GT(array->getRevision(), written);

    // Sets 0 and 1 exist, so 2 is one past the end. Indices are refused as well, as they are no
    // part of a vertex.
    info.index = 2;
    EXPECT_FALSE(array->lock(info));
    info.component = ZE_GFX_COMPONENT_INDEX;
    info.index = 0;
    EXPECT_FALSE(array->lock(info));
}

TEST(zeVertexArrayTest, SceneFilesKeepTheVertices)
{
    zeSmartPointer<zeVertexArray> array = makeArray(kEverything, 2);
    fill(*array, 0);
    fill(*array, 1);
    zeSmartPointer<zeVertexArray> read = Qel::Test::roundTrip(array.get());
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isAlikeShallow(array));
    // The binormal comes last in the layout, so this value sits in the final 12 of the 2 * 92 =
    // 184 bytes.
    EXPECT_EQ(read->getBinormal(1), zeVec3f(1, 0, 1));
}

TEST(zeVertexArrayTest, FileReadCutsTheCountToTheStoredBytes)
{
    // format and count are forced into an array that holds four positions, 4 * 12 = 48 bytes; the
    // kept values are what the read must settle on. With normals a vertex takes 24 bytes, so 48 /
    // 24 = 2 remain. An unknown format is replaced by 0, which has vertex size 0 and leaves no
    // vertices.
    struct Case
    {
        std::uint32_t format;
        std::int32_t count;
        std::int32_t keptCount;
        std::uint32_t keptFormat;
    };
    const Case cases[] = {
        {zeVertexFormat::kPositions, 1000, 4, zeVertexFormat::kPositions}, // count beyond the bytes
        {zeVertexFormat::kPositions, -3, 0, zeVertexFormat::kPositions},   // negative count
        {zeVertexFormat::kPositions | zeVertexFormat::kNormals, 4, 2, 3},  // format that needs more bytes
        {1u << 30, 4, 0, 0},                                               // unknown format
    };
    for (const Case& c : cases)
    {
        zeSmartPointer<zeVertexArray> array = makeArray(zeVertexFormat::kPositions, 4);
        array->setPosition(1, {5, 6, 7});
        // Assigning the fields directly leaves the bytes as they are, whereas configure would
        // refuse the values or size the bytes to match them.
        array->_format = c.format;
        array->_vertexCount = c.count;
        Qel::Test::zeWarningCollector warnings;
        zeSmartPointer<zeVertexArray> read = Qel::Test::roundTrip(array.get());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->getVertexCount(), c.keptCount) << c.count;
        EXPECT_EQ(read->getFormat().getBits(), c.keptFormat);
        // The bytes are cut along with the count, so they hold exactly the kept vertices: none for
        // the negative count and none for format 0.
        EXPECT_EQ(read->_data.count(), read->getVertexCount() * read->getVertexSize());
        EXPECT_EQ(warnings.warnings.size(), 1u);
    }
}

} // namespace
