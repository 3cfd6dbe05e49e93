/*
 * Checks the display list as a container of attributes, as something that is applied to a context,
 * and as a lookup for matrices. The list holds references to its entries, refuses itself as a
 * direct entry, and applies nested lists at their place in the order. A cycle through a second
 * list can still be built, so applying has to end by itself. A recording context notes the
 * attributes it receives, which makes the order visible.
 */
#include <zesg/platform/attrs/zeColorAttr.h>
#include <zesg/platform/attrs/zeDisplayListAttr.h>
#include <zesg/platform/attrs/zeModelViewMatrixAttr.h>
#include <zesg/platform/attrs/zeProjectionMatrixAttr.h>
#include <zesg/platform/gfx/zeRecordingVisualContext.h>

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Attrs;

namespace {

// Red serves as the label by which a recorded colour is recognised.
zeSmartPointer<zeColorAttr> makeColor(float red)
{
    zeSmartPointer<zeColorAttr> color = zeColorAttr::_instantiateRef();
    color->setColor({red, 0, 0, 1});
    return color;
}

// The cast is unchecked, so the entry must be a colour attribute.
float redOf(const Gfx::zeRecordingVisualContext& context, std::int32_t entry)
{
    return static_cast<zeColorAttr*>(context.getRecordedAttribute(entry))->getColor().x;
}

TEST(zeDisplayListAttrTest, EditsKeepReferencesAndRefuseTheListItself)
{
    zeSmartPointer<zeDisplayListAttr> list = zeDisplayListAttr::_instantiateRef();
    zeColorAttr* kept = nullptr;
    {
        // The local reference ends with this block, so the list alone keeps the colour alive for
        // the lookup that follows.
        zeSmartPointer<zeColorAttr> color = makeColor(1);
        kept = color.get();
        EXPECT_EQ(list->append(color), 0);
    }
    EXPECT_EQ(list->get(0), kept);
    // Appending one attribute returns its position, or -1 when refused, whereas appending an array
    // returns a success code.
    EXPECT_EQ(list->append(list), -1);
    zeSmartPointer<zeColorAttr> two = makeColor(2);
    zeSmartPointer<zeColorAttr> three = makeColor(3);
    zeAttr* several[] = {two, three};
    EXPECT_EQ(list->append(several, 2), kSuccess);
    zeAttr* withSelf[] = {two, list};
    // One bad entry refuses the whole array: the count stays at 3, so the valid entry before it
    // was not added either.
    EXPECT_EQ(list->append(withSelf, 2), kFailure);
    EXPECT_EQ(list->getCount(), 3);
    EXPECT_EQ(list->set(1, list), kFailure);
    EXPECT_EQ(list->set(1, three), kSuccess);
    EXPECT_EQ(list->set(3, three), kFailure);
    EXPECT_EQ(list->get(3), nullptr);

    // Joining a list to itself must read only the entries present at the start. Entries 1, 3, 3
    // become 1, 3, 3, 1, 3, 3, so position 4 holds the third colour.
    EXPECT_EQ(list->concatenate(list), kSuccess);
    EXPECT_EQ(list->getCount(), 6);
    EXPECT_EQ(list->get(4), three.get());
    EXPECT_EQ(list->setCount(2), kSuccess);
    EXPECT_EQ(list->getAttrs()->getCount(), 2);
    list->removeAll();
    EXPECT_EQ(list->getCount(), 0);
}

TEST(zeDisplayListAttrTest, NestedListsApplyInPlaceAndCyclesEnd)
{
    zeSmartPointer<zeDisplayListAttr> outer = zeDisplayListAttr::_instantiateRef();
    zeSmartPointer<zeDisplayListAttr> inner = zeDisplayListAttr::_instantiateRef();
    outer->append(makeColor(1));
    outer->append(inner);
    outer->append(makeColor(3));
    inner->append(makeColor(2));
    // This closes the cycle. While the outer list is being applied, meeting it again inside the
    // inner one adds nothing, so the record reads 1, 2, 3.
    inner->append(outer);
    zeSmartPointer<Gfx::zeRecordingVisualContext> context = Gfx::zeRecordingVisualContext::_instantiateRef();

    outer->apply(context);
    ASSERT_EQ(context->getRecordCount(), 3);
    EXPECT_EQ(redOf(*context, 0), 1);
    EXPECT_EQ(redOf(*context, 1), 2);
    EXPECT_EQ(redOf(*context, 2), 3);

    // Break the cycle so that both lists are released.
    inner->removeAll();
}

// Matrix n of a stack is the n-th matrix attribute of that stack in the list, whatever stands
// between them.
TEST(zeDisplayListAttrTest, MatrixAddressesCountTheMatricesOfOneStack)
{
    zeSmartPointer<zeDisplayListAttr> list = zeDisplayListAttr::_instantiateRef();
    zeSmartPointer<zeModelViewMatrixAttr> first = zeModelViewMatrixAttr::_instantiateRef();
    zeSmartPointer<zeModelViewMatrixAttr> second = zeModelViewMatrixAttr::_instantiateRef();
    zeSmartPointer<zeProjectionMatrixAttr> projection = zeProjectionMatrixAttr::_instantiateRef();
    list->append(makeColor(1));
    list->append(first);
    list->append(projection);
    list->append(makeColor(2));
    list->append(second);
    // The model view matrices stand at list positions 1 and 4 but are numbered 0 and 1. The
    // address is that of the matrix inside the attribute, not of a copy.
    EXPECT_EQ(list->getMatrixAddress(Gfx::ZE_GFX_MATRIX_STACK_MODEL_VIEW, 0), &first->getMatrix());
    EXPECT_EQ(list->getMatrixAddress(Gfx::ZE_GFX_MATRIX_STACK_MODEL_VIEW, 1), &second->getMatrix());
    EXPECT_EQ(list->getMatrixAddress(Gfx::ZE_GFX_MATRIX_STACK_PROJECTION, 0), &projection->getMatrix());
    EXPECT_EQ(list->getMatrixAddress(Gfx::ZE_GFX_MATRIX_STACK_PROJECTION, 1), nullptr);
    EXPECT_EQ(list->getMatrixAddress(Gfx::ZE_GFX_MATRIX_STACK_MODEL_VIEW, 2), nullptr);
    EXPECT_EQ(list->getMatrixAddress(Gfx::ZE_GFX_MATRIX_STACK_MODEL_VIEW, -1), nullptr);
    EXPECT_EQ(list->getMatrixAddress(Gfx::ZE_GFX_MATRIX_STACK_TEXTURE, 0), nullptr);

    zeModelViewMatrixAttr* identity = zeModelViewMatrixAttr::getIdentityAttr();
    // The identity attribute is one shared object, so changing it would affect everyone who uses
    // it.
    EXPECT_EQ(zeModelViewMatrixAttr::getIdentityAttr(), identity);
    EXPECT_EQ(identity->getMatrix(), Math::zeMatrix44f::kIdentity);
}

} // namespace
