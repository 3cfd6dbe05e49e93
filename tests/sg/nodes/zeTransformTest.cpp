/*
 * Checks that a transform node takes its matrix from an optional source, and that baking a further
 * matrix changes the source if there is one and the node otherwise. zeTestSource plays the source:
 * update pulls a matrix from it, while transform and reset leave traces in its fields for the
 * tests to read. Other tests cover when a node may be transformed, how its flag travels up the
 * graph, the list of matrix targets, and what a save and read keeps.
 */
#include <zesg/sg/nodes/zeTransform.h>

#include <zesg/platform/attrs/zeModelViewMatrixAttr.h>
#include <zesg/platform/core/zeMetaEnum.h>
#include <zesg/platform/core/zeMetaObject.h>
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;
using Math::zeMatrix44f;
using Math::zeVec3f;

namespace zeTransformTest {

/// A source that translates along x by the time in seconds and remembers what it was asked.
class zeTestSource : public zeTransformSource
{
    ZE_OBJECT(zeTestSource, zeTransformSource)

public:
    bool getMatrix(zeMatrix44f& m, long long time) override
    {
        // The time is in nanoseconds: 3'000'000'000 * 1e-9f rounds to exactly 3 in float, so the
        // test can compare with translation(3, 0, 0).
        m = translation(static_cast<float>(time) * 1e-9f, 0, 0);
        return true;
    }
    bool isTransformable() const override { return transformable; }
    void transform(const zeMatrix44f& m) override { baked = m; }
    void reset() override { ++resets; }

    bool transformable = true;
    // Holds the latest matrix only; a second bake would replace it, not combine with it.
    zeMatrix44f baked;
    std::int32_t resets = 0;
};
ZE_DEFINE_OBJECT(zeTestSource)

zeMatrix44f scale(float s)
{
    zeMatrix44f m;
    return m.makeScale({s, s, s});
}

zeSmartPointer<zeTransform> makeTransform(const zeMatrix44f& m)
{
    zeSmartPointer<zeTransform> transform = zeTransform::_instantiateRef();
    transform->setMatrix(&m);
    return transform;
}

TEST(zeTransform, UpdateTakesTheSourceMatrixAtTheTime)
{
    zeSmartPointer<zeTransform> transform = makeTransform(scale(2));
    transform->update(3'000'000'000);
    EXPECT_EQ(*transform->getMatrix(), scale(2)) << "no source: the matrix stays";

    zeSmartPointer<zeTestSource> source = zeTestSource::_instantiateRef();
    transform->setTransformSource(source);
    // The source's matrix replaces scale(2) and is not multiplied with it, so the result is a pure
    // translation.
    transform->update(3'000'000'000);
    EXPECT_EQ(*transform->getMatrix(), translation(3, 0, 0));
}

TEST(zeTransform, BakingGoesIntoTheMatrixOrIntoTheSource)
{
    // The matrix applies first: (1, 0, 0) scaled to (2, 0, 0), then moved to (12, 0, 0).
    zeSmartPointer<zeTransform> plain = makeTransform(scale(2));
    plain->transform(translation(10, 0, 0));
    zeVec3f p(1, 0, 0);
    EXPECT_EQ(p.transformPoint(*plain->getMatrix()), zeVec3f(12, 0, 0));

    zeSmartPointer<zeTransform> driven = makeTransform(scale(2));
    zeSmartPointer<zeTestSource> source = zeTestSource::_instantiateRef();
    driven->setTransformSource(source);
    // With a source, the node's own matrix must stay as it is: the next update would overwrite it,
    // and anything baked there would be lost.
    driven->transform(translation(10, 0, 0));
    EXPECT_EQ(*driven->getMatrix(), scale(2));
    EXPECT_EQ(source->baked, translation(10, 0, 0));
}

TEST(zeTransform, TransformableUnlessSharedOrItsSourceRefuses)
{
    struct Case
    {
        std::int32_t parents;
        bool hasSource;
        bool sourceTransformable;
        bool transformable;
    };
    // With two parents the node appears in two places, and baking a matrix for one would move the
    // other too. That rule wins over a willing source, as the last row shows. With at most one
    // parent, the source alone decides, and having none counts as consent.
    const Case cases[] = {
        {0, false, false, true}, {1, false, false, true}, {2, false, false, false},
        {1, true, true, true},   {1, true, false, false}, {2, true, true, false},
    };
    for (const Case& c : cases)
    {
        zeSmartPointer<zeTransform> transform = zeTransform::_instantiateRef();
        // Owns the parents until the check, since a group released inside the loop could no longer
        // count as one.
        std::vector<zeSmartPointer<zeGroup>> parents;
        for (std::int32_t i = 0; i < c.parents; ++i)
        {
            parents.push_back(zeGroup::_instantiateRef());
            parents.back()->appendChild(transform);
        }
        if (c.hasSource)
        {
            zeSmartPointer<zeTestSource> source = zeTestSource::_instantiateRef();
            source->transformable = c.sourceTransformable;
            transform->setTransformSource(source);
        }
        // A child that cannot be transformed does not matter: the transform absorbs the matrix.
        zeSmartPointer<zeNode> shared = zeNode::_instantiateRef();
        transform->appendChild(shared);
        // The second parent makes this child shared, which by the rule tested here would stop it
        // from being transformed itself.
        zeSmartPointer<zeGroup> otherParent = zeGroup::_instantiateRef();
        otherParent->appendChild(shared);
        EXPECT_EQ(transform->isTransformable(), c.transformable)
            << c.parents << " parents, source " << c.hasSource << "/" << c.sourceTransformable;
    }
}

TEST(zeTransform, ResetRestartsTheSourceOnly)
{
    zeSmartPointer<zeTransform> plain = makeTransform(scale(2));
    plain->reset();
    EXPECT_EQ(*plain->getMatrix(), scale(2));

    zeSmartPointer<zeTransform> driven = makeTransform(scale(2));
    zeSmartPointer<zeTestSource> source = zeTestSource::_instantiateRef();
    driven->setTransformSource(source);
    // The old scale(2) does not survive when there is a source. Identity is also what this source
    // yields at time 0, a translation by nothing.
    driven->reset();
    EXPECT_EQ(source->resets, 1);
    EXPECT_EQ(*driven->getMatrix(), zeMatrix44f::kIdentity);
}

/*
      root
       |
     group ── transform
*/
TEST(zeTransform, CarriesHasTransformToItsAncestorsWhileInTheGraph)
{
    zeSmartPointer<zeGroup> root = zeGroup::_instantiateRef();
    zeSmartPointer<zeGroup> group = zeGroup::_instantiateRef();
    zeSmartPointer<zeTransform> transform = zeTransform::_instantiateRef();
    // Compared without a mask: a new transform carries this flag and no other.
    EXPECT_EQ(transform->getFlags(), zeNode::HAS_TRANSFORM);
    root->appendChild(group);
    group->appendChild(transform);
    // The flag climbs two levels, through group to root, though root was never told about the
    // transform directly. The mask leaves room for other flags on a group.
    EXPECT_EQ(root->getFlags() & zeNode::HAS_TRANSFORM, zeNode::HAS_TRANSFORM);
    // The removal must clear the flag on root as well as on the direct parent. The local smart
    // pointer keeps the removed node alive, so its own flag can still be read.
    group->removeChild(transform.get());
    EXPECT_EQ(root->getFlags() & zeNode::HAS_TRANSFORM, 0);
    EXPECT_EQ(transform->getFlags(), zeNode::HAS_TRANSFORM);
}

TEST(zeTransform, TargetEnumerationNamesEveryMatrix)
{
    const Core::zeMetaEnum* targets = zeTransform::getTARGETMetaEnum();
    // Index and value differ: entry 10 has the value 9 and entry 17 has the value 16, so neither
    // can be used in place of the other.
    ASSERT_EQ(targets->getCount(), 18);
    EXPECT_STREQ(targets->getValueName(10), "TEXTURE_MATRIX");
    EXPECT_EQ(targets->getValue(10), 9);
    EXPECT_STREQ(targets->getValueName(17), "TEXTURE_MATRIX_7");
    EXPECT_EQ(targets->getValue(17), 16);
    // The field must refer to the very same enumeration object, not to an equal one.
    EXPECT_EQ(zeTransform::k_target->getMetaEnum(), targets);
}

TEST(zeTransform, ReadBackKeepsMatrixTargetAndSourceButNotTheCachedAttribute)
{
    zeSmartPointer<zeTransform> transform = makeTransform(translation(1, 2, 3));
    transform->setTarget(zeTransform::TEXTURE_MATRIX_3);
    zeSmartPointer<zeTestSource> source = zeTestSource::_instantiateRef();
    transform->setTransformSource(source);
    // Set before saving, so that the null pointer found after reading shows that the attribute was
    // left out and not merely absent from the start.
    zeSmartPointer<Attrs::zeModelViewMatrixAttr> cached = Attrs::zeModelViewMatrixAttr::_instantiateRef();
    transform->setCachedAttr(cached);

    zeSmartPointer<Core::zeObject> object = saveAndRead(transform);
    auto* read = zeTransform::dynamicCast(object.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(*read->getMatrix(), translation(1, 2, 3));
    EXPECT_EQ(read->getTarget(), zeTransform::TEXTURE_MATRIX_3);
    // The cast proves that the reader rebuilt the source as its concrete class and not just as
    // some zeTransformSource.
    EXPECT_NE(zeTestSource::dynamicCast(read->getTransformSource()), nullptr);
    EXPECT_EQ(read->getCachedAttr(), nullptr);
    EXPECT_EQ(read->getFlags(), zeNode::HAS_TRANSFORM);
}

} // namespace zeTransformTest
