// Frames that draw a shader built from a description allocate nothing once it is configured.
// This program counts every heap allocation, so it runs on its own.

#include <zesg/sg/shader/zeInterpretedShader.h>

#include <zesg/platform/core/ArkCore.h>
#include <zesg/platform/gfx/zeRecordingVisualContext.h>
#include <zesg/platform/utils/zeFloatObject.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/shader/zeIniShaderManager.h>
#include <zesg/sg/shader/zeInterpretedShaderData.h>
#include <zesg/sg/shader/zeShaderInfo.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>
#include "tests/sg/support/zeStateTestSupport.h"

#include "tests/support/zeAllocationCounter.h"

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Sg;

namespace zeInterpretedShaderSteadyStateTest {

// Draws 21 frames of one shader. Frames 0 to 9 may allocate while the shader configures itself and
// buffers grow; frames 10 to 20 are counted and must not.
TEST(zeInterpretedShaderSteadyState, FramesOfAConfiguredShaderAllocateNothing)
{
    libZESg_arkRegister();
    // The folder has to be in the registry before the refresh, because the refresh builds the list
    // that findFactory() searches.
    Core::ArkCore::get()->getRegistry()->setValue(zeIniShaderManager::kSectionName, "shaderFilePath",
                                                  ZE_SAMPLE_SHADERS_DIR);
    zeIniShaderManager::refreshFactoryList();
    zeShaderFactory* factory = zeShaderInfo::getSystemShaderInfo()->findFactory("highlight");
    ASSERT_NE(factory, nullptr);

    zeSmartPointer<zeInterpretedShaderData> data = zeInterpretedShaderData::_instantiateRef();
    data->setFactory(factory);
    zeSmartPointer<Utils::zeFloatObject> strength = Utils::zeFloatObject::_instantiateRef();
    strength->setValue(1.0f);
    data->getObjectMappings()->set("strength", strength);
    zeSmartPointer<zeInterpretedShader> shader = zeInterpretedShader::_instantiateRef();
    shader->setShaderData(data);
    shader->appendChild(Qel::Test::makeGeometry({Qel::Test::makeTriangles(2)}));

    zeSmartPointer<Gfx::zeRecordingVisualContext> context = Gfx::zeRecordingVisualContext::_instantiateRef();
    zeSmartPointer<zeCommonTraversal> traversal = zeCommonTraversal::_instantiateRef();
    traversal->setVisualContext(context);
    traversal->setUserTimeState(true);
    for (std::int32_t frame = 0; frame <= 20; ++frame)
    {
        // The counter is cleared once, just before counting starts, so the total covers eleven
        // frames and leaves out the warm-up.
        if (frame == 10)
            Qel::Test::zeAllocationCount = 0;
        Qel::Test::zeCountAllocations = frame >= 10;
        // The time moves on with each frame, from 0 to 800000000 at frame 20, so the counted
        // frames are not repeats of one moment.
        traversal->setTimeAsLong(frame * 40000000LL);
        traversal->apply(shader);
        context->clearRecord();
        traversal->getOutput()->apply(context);
        traversal->reset();
    }
    // Counting stops before the checks, since GoogleTest may allocate while it reports.
    Qel::Test::zeCountAllocations = false;
    EXPECT_EQ(Qel::Test::zeAllocationCount, 0);
    // These two checks keep the zero from being hollow: a shader that never configured could also
    // draw without allocating.
    EXPECT_TRUE(shader->isConfigured());
    EXPECT_EQ(data->getPassCount(), 2) << "the glowing implementation";
}

} // namespace zeInterpretedShaderSteadyStateTest
