/*
 * Compares unit counts from a generic manager, from a manager that can be bound to a visual
 * context, and from the context itself, walking the capability kinds in one loop.
 */
#include <zesg/platform/gfx/zeGenericCapabilityManager.h>
#include <zesg/platform/gfx/zeRecordingVisualContext.h>
#include <zesg/platform/gfx/zeVisualContextCapabilityManager.h>

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Gfx;

namespace {

TEST(zeCapabilityManagerTest, GenericCountsAndBoundContextCounts)
{
    // The documented generic counts, in the order of ZE_GFX_CAPABILITY.
    const std::int32_t generic[kZECapabilityKindCount] = {8, 6, 4, 96, 8, 1, 8, 8, 4};
    zeSmartPointer<zeGenericCapabilityManager> genericManager = zeGenericCapabilityManager::_instantiateRef();
    zeSmartPointer<zeVisualContextCapabilityManager> bound = zeVisualContextCapabilityManager::_instantiateRef();
    zeSmartPointer<zeRecordingVisualContext> context = zeRecordingVisualContext::_instantiateRef();
    // Counts from 100 upward differ from the generic ones, so a result shows which source
    // answered: kind 3 gives 96 unbound and 103 bound.
    for (std::int32_t kind = 0; kind < kZECapabilityKindCount; ++kind)
        context->setUnitCount(static_cast<ZE_GFX_CAPABILITY>(kind), 100 + kind);

    for (std::int32_t kind = 0; kind < kZECapabilityKindCount; ++kind)
    {
        const auto capability = static_cast<ZE_GFX_CAPABILITY>(kind);
        EXPECT_EQ(genericManager->getUnitCount(capability), generic[kind]);
        EXPECT_EQ(bound->getUnitCount(capability), generic[kind]);
        bound->setVisualContext(context);
        EXPECT_EQ(bound->getUnitCount(capability), 100 + kind);
        // Unbinding lets the next pass expect the generic count again before it binds.
        bound->setVisualContext(nullptr);
    }
    // One past the last kind and -1 lie just outside the range, and both must count 0.
    EXPECT_EQ(genericManager->getUnitCount(static_cast<ZE_GFX_CAPABILITY>(kZECapabilityKindCount)), 0);
    EXPECT_EQ(context->getUnitCount(static_cast<ZE_GFX_CAPABILITY>(-1)), 0);
}

} // namespace
