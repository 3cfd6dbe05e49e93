#include <zesg/platform/gl/zeGLFrameFence.h>

#include <zesg/platform/gl/zeGLApi.h>
#include <zesg/platform/gl/zeGLDevice.h>

#include <gtest/gtest.h>

using namespace Qel::Gfx;

namespace zeGLFrameFenceTest {

// However many frames are drawn, at most the last two are fenced and not yet waited for: the
// driver never holds more than the frame being drawn and the one before it.
TEST(zeGLFrameFence, AtMostTwoFramesAreInFlight)
{
    zeGLDevice device;
    ASSERT_TRUE(device.open(16, 16)) << device.getError();
    zeGLFrameFence frames;
    frames.open();
    for (int frame = 0; frame < 50; ++frame)
    {
        glClearColor(0, 0, static_cast<float>(frame % 2), 1);
        glClear(GL_COLOR_BUFFER_BIT);
        frames.frameStarts();
        ASSERT_LE(frames.getFencesInFlight(), 2);
    }
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    EXPECT_EQ(frames.getFencesInFlight(), 2) << "this driver has fences: " << version;
    frames.close();
    EXPECT_EQ(frames.getFencesInFlight(), 0);
}

} // namespace zeGLFrameFenceTest
