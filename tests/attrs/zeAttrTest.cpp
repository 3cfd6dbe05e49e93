/*
 * Checks the dense numbering of attribute classes and the default of each on/off state.
 * Registering a concrete class appends it to the class table, and its position there becomes the
 * index that its instances and their copies report. The on/off states share one enable field
 * declared in their base, yet a class can start with a different value without changing that base.
 */
#include <zesg/platform/attrs/libZEAttrs.h>
#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/attrs/zeEnableAttr.h>
#include <zesg/platform/core/zeMetaObject.h>

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Attrs;

namespace zeAttrTest {

// Attribute classes that only this test registers, after the library's.
class zeTestLateAbstractAttr : public zeAttr
{
    // An abstract class has no instances and takes no index, so it stays at -1 and leaves no gap
    // in the numbering.
    ZE_ABSTRACT_OBJECT(zeTestLateAbstractAttr, zeAttr)
};
ZE_DEFINE_OBJECT(zeTestLateAbstractAttr)

class zeTestLateAttr : public zeTestLateAbstractAttr
{
    ZE_OBJECT(zeTestLateAttr, zeTestLateAbstractAttr)
};
ZE_DEFINE_OBJECT(zeTestLateAttr)

TEST(zeAttrTest, AClassRegisteredLaterGetsTheNextIndex)
{
    libZEAttrs_arkRegister();
    // Indices start at 0, so the count is also the next free index. With 30 classes registered,
    // the new one gets index 30, the count becomes 31, and looking up 31 finds nothing.
    const std::int32_t before = zeAttr::getAttributeClassCount();
    zeTestLateAttr::arkRegister();
    EXPECT_EQ(zeAttr::getAttributeClassCount(), before + 1);
    EXPECT_EQ(zeTestLateAttr::getClassMeta()->attributeIndex, before);
    EXPECT_EQ(zeTestLateAbstractAttr::getClassMeta()->attributeIndex, -1);
    EXPECT_EQ(zeAttr::getAttributeClass(before), zeTestLateAttr::getClassMeta());
    EXPECT_EQ(zeAttr::getAttributeClass(before + 1), nullptr);
    EXPECT_EQ(zeAttr::getAttributeClass(-1), nullptr);

    zeSmartPointer<zeTestLateAttr> attribute = zeTestLateAttr::_instantiateRef();
    EXPECT_EQ(attribute->getClassIndex(), before);
    // The index belongs to the class, so a shallow copy has to report the same one.
    zeSmartPointer<Core::zeObject> copy = attribute->createCopyRef(Core::kZECopyShallow);
    EXPECT_EQ(static_cast<zeAttr*>(copy.get())->getClassIndex(), before);
}

TEST(zeAttrTest, OnOffStatesHaveTheirOwnDefaults)
{
    libZEAttrs_arkRegister();
    struct Case
    {
        const char* name;
        bool on;
    };
    const Case cases[] = {{"zeBlendStateAttr", false},     {"zeAlphaStateAttr", false},
                          {"zeDepthStateAttr", true},      {"zeDepthWriteStateAttr", true},
                          {"zeCullFaceAttr", true},        {"zeStencilStateAttr", false},
                          {"zeLightingStateAttr", false},  {"zeTextureStateAttr", false},
                          {"zeMatrixOptStateAttr", true},  {"zeVertexBlendStateAttr", false},
                          {"zeClippingStateAttr", false},  {"zePixelShaderStateAttr", false}};
    for (const Case& c : cases)
    {
        zeSmartPointer<Core::zeObject> object = Core::zeMetaObject::findType(c.name)->createInstanceRef();
        auto* state = zeEnableAttr::dynamicCast(object.get());
        ASSERT_NE(state, nullptr) << c.name;
        EXPECT_EQ(state->isEnabled(), c.on) << c.name;
        // The state is flipped first so that the reset has something to undo; otherwise a reset
        // that did nothing would pass as well.
        state->setEnable(!c.on);
        state->resetFields(false);
        EXPECT_EQ(state->isEnabled(), c.on) << c.name;
    }
    // A class that turned its default on leaves its base's default alone.
    EXPECT_FALSE(zeEnableAttr::k_enable->getDefault());
}

} // namespace zeAttrTest
