/*
 * Checks the math types as fields of a registered object: their defaults, their descriptions,
 * copying, and storage in the ZEB format. zeTestPlacement declares the fields, and the tests reach
 * each value through its underscore name and its description through the k_ name. The MathZEBTest
 * fixture registers the math library first, then roundTrip writes an object to memory and reads it
 * back as a separate object. The tests compare the two, including shared lists, null entries and
 * empty volumes.
 */
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeZEBReader.h>
#include <zesg/platform/core/zeZEBWriter.h>
#include <zesg/platform/math/libZEMath.h>
#include <zesg/platform/math/zeAABox.h>
#include <zesg/platform/math/zeMatrix44fMetaField.h>
#include <zesg/platform/math/zeQuaternionf.h>
#include <zesg/platform/math/zeRay.h>
#include <zesg/platform/math/zeSphere.h>
#include <zesg/platform/math/zeVec3fMetaField.h>
#include <zesg/platform/math/zeVec4fMetaField.h>
#include "tests/math/zeMathTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace Qel::Math {

// A class with one field of each math kind (at namespace scope: registered classes need a name
// that links).
class zeTestPlacement : public Core::zeObject
{
    ZE_OBJECT(zeTestPlacement, Core::zeObject)

public:
// Each entry gives a type, a name and, where needed, a starting value. The lists marked
// construct() exist from the start, so tests append to them directly; bound has no such mark and
// is assigned by the tests that use it.
#define zeTestPlacement_FIELDS(FIELD)                                                                   \
    FIELD(zeVec3f, position, .def(zeVec3f(1, 2, 3)))                                                    \
    FIELD(zeVec4f, plane, .def(zeVec4f(0, 1, 0, 0)))                                                    \
    FIELD(zeMatrix44f, matrix, .def(zeMatrix44f::kIdentity))                                            \
    FIELD(zeMatrix44f, zeroed)                                                                          \
    FIELD(zeSmartPointer<zeVolume>, bound)                                                              \
    FIELD(zeSmartPointer<zeVec3fList>, points, .construct())                                            \
    FIELD(zeSmartPointer<zeQuaternionfList>, rotations, .construct())                                   \
    FIELD(zeSmartPointer<zeMatrix44fList>, matrices, .construct())                                      \
    FIELD(zeSmartPointer<zeVec3fListList>, pointLists, .construct())                                    \
    FIELD(zeSmartPointer<zeRayList>, rays, .construct())
    ZE_FIELDS(zeTestPlacement)
};
// Besides the class itself, this names the classes its smart pointer fields refer to; plain values
// such as zeVec3f are not listed.
ZE_DEFINE_OBJECT(zeTestPlacement, zeVolume, zeVec3fList, zeQuaternionfList, zeMatrix44fList, zeVec3fListList,
                 zeRayList)
ZE_DEFINE_FIELDS(zeTestPlacement)

namespace {

TEST(zeMathFields, VectorsAndMatricesAreValueFields)
{
    zeSmartPointer<zeTestPlacement> placement = zeTestPlacement::_instantiateRef();
    EXPECT_EQ(placement->_position, zeVec3f(1, 2, 3));
    EXPECT_EQ(placement->_plane, zeVec4f(0, 1, 0, 0));
    EXPECT_EQ(placement->_matrix, zeMatrix44f::kIdentity);
    EXPECT_EQ(placement->_zeroed, zeMatrix44f({}, {}, {}, {})) << "a matrix without a default starts at zero";

    // Each value field is described as a run of floats: 3 for a vector, 4 for a plane and 16 for a
    // matrix.
    const struct
    {
        const Core::zeValueMetaField* field;
        std::int32_t scalars;
    } layouts[] = {{zeTestPlacement::k_position, 3}, {zeTestPlacement::k_plane, 4}, {zeTestPlacement::k_matrix, 16}};
    for (const auto& layout : layouts)
    {
        EXPECT_EQ(layout.field->getScalarType(), Core::kZEScalarFloat) << layout.field->getName();
        EXPECT_EQ(layout.field->getScalarCount(), layout.scalars) << layout.field->getName();
    }
    // The exact type is tested, so a general value field with the same three floats would not
    // pass.
    EXPECT_TRUE(zeTestPlacement::k_position->isOfExactType(zeVec3fMetaField::getClassMeta()));
    EXPECT_TRUE(zeTestPlacement::k_matrix->isOfExactType(zeMatrix44fMetaField::getClassMeta()));

    zeSmartPointer<Core::zeObject> copy;
    copy.adopt(placement->createCopy(Core::kZECopyShallow));
    EXPECT_TRUE(copy->isAlikeShallow(placement));
    // Changing one element of the original must make the two differ. If the shallow copy shared
    // the matrix, they would still compare alike.
    placement->_matrix.m[13] = 5;
    EXPECT_FALSE(copy->isAlikeShallow(placement));
}

class MathZEBTest : public ::testing::Test
{
protected:
    // Runs before each test of the fixture, so registration is repeated within one run of the
    // program.
    void SetUp() override { libZEMath_arkRegister(); }

    // Writes the object as the single entry of a file in memory and reads it back. The expectation
    // on the reader does not stop the test, and the result is null when no entry was read, so
    // callers assert on it before using it.
    static zeSmartPointer<zeTestPlacement> roundTrip(zeTestPlacement* placement)
    {
        Core::zeZEBContents written;
        written.entries.push_back({Core::zeStringRef("placement"), placement});
        std::vector<std::uint8_t> bytes;
        Core::zeZEBWriter().writeToMemory(written, bytes);
        Core::zeZEBContents read;
        // The reader is a named variable because its error text is needed after the call.
        Core::zeZEBReader reader;
        EXPECT_EQ(reader.readFromMemory(bytes.data(), bytes.size(), "math.zeb", read), kSuccess) << reader.getError();
        // The object is put into the returned smart pointer before the local contents are
        // destroyed, which keeps it alive for the caller.
        return read.entries.empty() ? nullptr : zeTestPlacement::dynamicCast(read.entries[0].object.get());
    }
};

TEST_F(MathZEBTest, MathFieldsListsAndVolumesRoundTrip)
{
    zeSmartPointer<zeTestPlacement> placement = zeTestPlacement::_instantiateRef();
    placement->_position = {-1.5f, 0, 1e30f};
    placement->_plane = {0.6f, 0.8f, 0, -2};
    placement->_matrix = test::product(test::rotation(0.3f, {1, 1, 0}), test::translation({7, 8, 9}));
    zeSmartPointer<zeAABox> box = zeAABox::_instantiateRef();
    box->set({-1, -2, -3}, {1, 2, 3});
    placement->_bound = box.get();
    placement->_points->append({1, 2, 3});
    placement->_points->append({4, 5, 6});
    placement->_rotations->append({0, 0.6f, 0, 0.8f});
    placement->_matrices->append(placement->_matrix);
    // The same list object that the points field holds, so it is reached by two paths. The null
    // after it checks that an empty entry keeps its place.
    placement->_pointLists->append(placement->_points);
    placement->_pointLists->append(nullptr);
    zeSmartPointer<zeRay> ray = zeRay::_instantiateRef();
    ray->set({1, 1, 1}, {0, 3, 4}, 10);
    placement->_rays->append(ray);
    placement->_rays->append(nullptr);

    zeSmartPointer<zeTestPlacement> read = roundTrip(placement);
    ASSERT_NE(read.get(), nullptr);
    // The deep comparison covers the whole object at once. The checks that follow look at single
    // values, so they do not depend on isAlikeDeep being right.
    EXPECT_TRUE(read->isAlikeDeep(placement));
    EXPECT_EQ(read->_matrix, placement->_matrix);
    // The field is declared as zeVolume, so the cast shows that the concrete class came back and
    // not just some volume.
    auto* readBox = zeAABox::dynamicCast(read->_bound.get());
    ASSERT_NE(readBox, nullptr);
    EXPECT_EQ(readBox->getMax(), zeVec3f(1, 2, 3));
    ASSERT_EQ(read->_points->getCount(), 2);
    EXPECT_EQ(read->_points->get(1), zeVec3f(4, 5, 6));
    EXPECT_EQ(read->_rotations->get(0), zeQuaternionf(0, 0.6f, 0, 0.8f));
    EXPECT_EQ(read->_matrices->get(0), placement->_matrix);
    ASSERT_EQ(read->_pointLists->getCount(), 2);
    // This compares addresses, not contents: the entry must be the very list that the points field
    // holds, so two equal copies would fail.
    EXPECT_EQ(read->_pointLists->get(0), read->_points.get()) << "a shared list is stored once";
    EXPECT_EQ(read->_pointLists->get(1), nullptr);
    ASSERT_EQ(read->_rays->getCount(), 2);
    EXPECT_EQ(*read->_rays->get(0), *ray);
    EXPECT_EQ(read->_rays->get(1), nullptr);
}

TEST_F(MathZEBTest, EmptyVolumesStayEmpty)
{
    // Both volumes are used as created, with no extents or radius set.
    for (zeSmartPointer<zeVolume> bound : {zeSmartPointer<zeVolume>(zeAABox::_instantiateRef()),
                                           zeSmartPointer<zeVolume>(zeSphere::_instantiateRef())})
    {
        zeSmartPointer<zeTestPlacement> placement = zeTestPlacement::_instantiateRef();
        placement->_bound = bound;
        zeSmartPointer<zeTestPlacement> read = roundTrip(placement);
        ASSERT_NE(read.get(), nullptr);
        ASSERT_NE(read->_bound.get(), nullptr);
        // Compared with the class of the original, since a box read back as an empty sphere would
        // pass the emptiness check alone.
        EXPECT_TRUE(read->_bound->isOfExactType(bound->getMeta()));
        EXPECT_TRUE(read->_bound->isEmpty());
    }
}

TEST_F(MathZEBTest, AStoredRayGetsAUnitDirection)
{
    zeSmartPointer<zeTestPlacement> placement = zeTestPlacement::_instantiateRef();
    zeSmartPointer<zeRay> ray = zeRay::_instantiateRef();
    // The field is written directly with a vector of length 2, without going through set. What
    // comes back has been scaled to length 1, so (0, 0, 2) is read as (0, 0, 1).
    ray->_direction = {0, 0, 2};
    placement->_rays->append(ray);
    zeSmartPointer<zeTestPlacement> read = roundTrip(placement);
    ASSERT_NE(read.get(), nullptr);
    ASSERT_EQ(read->_rays->getCount(), 1);
    EXPECT_EQ(read->_rays->get(0)->getDirection(), zeVec3f(0, 0, 1));
}

} // namespace
} // namespace Qel::Math
