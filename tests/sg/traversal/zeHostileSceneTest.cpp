// Scenes made to break the frame: attributes and transforms that name units the device lacks or
// numbers no device has, and graphs as deep as a graph may be, drawn by the culling traversal.

#include <zesg/sg/traversal/zeFrustCullTraversal.h>

#include <zesg/platform/attrs/zeColorAttr.h>
#include <zesg/platform/attrs/zeCullFaceAttr.h>
#include <zesg/platform/attrs/zeLightingStateAttr.h>
#include <zesg/platform/attrs/zeTextureBindAttr.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/gfx/zeRecordingVisualContext.h>
#include <zesg/sg/nodes/zeAttrSet.h>
#include <zesg/sg/nodes/zeBillboard.h>
#include <zesg/sg/nodes/zeOverrideAttrSet.h>
#include <zesg/sg/nodes/zeTransform.h>
#include "tests/sg/support/zeDrawLog.h"
#include "tests/sg/support/zeStateTestSupport.h"
#include "tests/support/zeWarningCollector.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;

namespace zeHostileSceneTest {

using Names = std::vector<std::string>;

class zeHostileSceneTest : public ::testing::Test
{
protected:
    void SetUp() override { culling->setVisualContext(context); }

    /// Two frames of `root`: the names of what reached the device in the second one.
    Names drawTwice(zeNode* root)
    {
        log.draw(culling, root, squareView(), context);
        log.draw(culling, root, squareView(), context);
        Names names;
        for (std::int32_t i = 0; i < context->getRecordCount(); ++i)
            names.emplace_back(context->getRecordedAttribute(i)->getMeta()->getName());
        return names;
    }

    zeSmartPointer<Gfx::zeRecordingVisualContext> context = Gfx::zeRecordingVisualContext::_instantiateRef();
    zeSmartPointer<zeFrustCullTraversal> culling = zeFrustCullTraversal::_instantiateRef();
    zeDrawLog log;
};

template <class T, class As = zeGroup>
zeSmartPointer<As> make()
{
    zeSmartPointer<T> object = T::_instantiateRef();
    return zeSmartPointer<As>(object.get());
}

template <class Attribute>
zeSmartPointer<Attrs::zeAttr> attributeOnUnit(std::uint16_t unit)
{
    zeSmartPointer<Attribute> attribute = Attribute::_instantiateRef();
    attribute->setUnit(unit);
    return attribute.get();
}

// An attribute whose unit has no stack on the device (one unit of a class of one, a unit past
// the device's texture units, the largest unit a file can hold) is not applied, whether pushed
// plainly or as an override, and the frame around it is drawn as without it, with one warning.
TEST_F(zeHostileSceneTest, AttributesOnUnitsTheDeviceLacksPushNothing)
{
    context->setUnitCount(Gfx::ZE_GFX_CAPABILITY_TEXTURE_IMAGE_UNITS, 4);
    const zeSmartPointer<Attrs::zeAttr> attributes[] = {
        attributeOnUnit<Attrs::zeCullFaceAttr>(1),         attributeOnUnit<Attrs::zeCullFaceAttr>(40),
        attributeOnUnit<Attrs::zeLightingStateAttr>(1),    attributeOnUnit<Attrs::zeLightingStateAttr>(40),
        attributeOnUnit<Attrs::zeColorAttr>(0xFFFF),       attributeOnUnit<Attrs::zeTextureBindAttr>(4),
        attributeOnUnit<Attrs::zeTextureBindAttr>(0xFFFF),
    };
    zeSmartPointer<zeGroup> plain = zeGroup::_instantiateRef();
    plain->appendChild(log.geometry("inside"));
    const Names expected = drawTwice(plain);
    for (const zeSmartPointer<Attrs::zeAttr>& attribute : attributes)
        for (bool asOverride : {false, true})
        {
            const std::string what = std::string(attribute->getMeta()->getName()) + " unit " +
                                     std::to_string(attribute->getUnit()) + (asOverride ? " (override)" : "");
            zeSmartPointer<zeAttrSet> set = asOverride ? make<zeOverrideAttrSet, zeAttrSet>() : make<zeAttrSet, zeAttrSet>();
            set->appendAttr(attribute);
            set->appendChild(log.geometry("inside"));
            zeSmartPointer<zeFrustCullTraversal> fresh = zeFrustCullTraversal::_instantiateRef();
            fresh->setVisualContext(context);
            culling = fresh;
            zeWarningCollector warnings;
            EXPECT_EQ(drawTwice(set), expected) << what;
            ASSERT_EQ(warnings.warnings.size(), 1u) << what;
            EXPECT_NE(warnings.first().find(attribute->getMeta()->getName()), std::string::npos) << warnings.first();
        }
}

// A transform whose target is a matrix the device lacks, or no matrix at all (a number a file or
// careless code may hold), combines into nothing; its children are drawn, with one warning.
TEST_F(zeHostileSceneTest, TransformsOnTargetsTheDeviceLacksPushNothing)
{
    zeSmartPointer<zeGroup> plain = zeGroup::_instantiateRef();
    plain->appendChild(log.geometry("inside"));
    const Names expected = drawTwice(plain);
    for (std::int32_t target : {0x7ffffffd, INT_MAX, INT_MIN, -1, 17, static_cast<std::int32_t>(zeTransform::VERTEX_BLEND_MATRIX_7)})
    {
        zeSmartPointer<zeTransform> transform = zeTransform::_instantiateRef();
        transform->setTarget(target);
        transform->appendChild(log.geometry("inside"));
        culling = zeFrustCullTraversal::_instantiateRef();
        culling->setVisualContext(context);
        zeWarningCollector warnings;
        EXPECT_EQ(drawTwice(transform), expected) << target;
        EXPECT_EQ(transform->getCachedAttr(), nullptr) << target;
        EXPECT_EQ(warnings.warnings.size(), 1u) << target;
    }
}

// The deepest graph of each kind of group the frame recurses through is drawn whole.
TEST_F(zeHostileSceneTest, TheDeepestGraphsAreDrawn)
{
    using Maker = zeSmartPointer<zeGroup> (*)();
    const Maker makers[] = {
        make<zeGroup>,
        make<zeTransform>,
        [] {
            zeSmartPointer<zeAttrSet> set = make<zeAttrSet, zeAttrSet>();
            set->appendAttr(make<Attrs::zeColorAttr, Attrs::zeAttr>());
            return zeSmartPointer<zeGroup>(set.get());
        },
        make<zeBillboard>,
    };
    for (Maker make : makers)
    {
        zeSmartPointer<zeNode> node = log.geometry("bottom").get();
        for (std::int32_t level = 1; level < zeGroup::kMaxDepth; ++level)
        {
            zeSmartPointer<zeGroup> group = make();
            ASSERT_EQ(group->appendChild(node), 1) << level;
            node = group.get();
        }
        EXPECT_EQ(log.draw(culling, node, squareView(), context), Names{"bottom"}) << node->getMeta()->getName();
    }
}

} // namespace zeHostileSceneTest
