/*
 * Two fence slots are used in turn: each frameStarts() waits on the slot it is about to refill, so
 * the third call waits for the fence that the first one set.
 */
#include <zesg/platform/gl/zeGLFrameFence.h>

#include <zesg/platform/gl/zeGLApi.h>

#include <cstdio>
#include <cstring>

namespace Qel::Gfx {

namespace {

// A second at a time, so that a lost device shows as a failed wait rather than a hang.
constexpr GLuint64 kWaitNanoseconds = 1000000000;

bool driverHasFences()
{
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    int minor = 0;
    if (version != nullptr && std::sscanf(version, "%d.%d", &major, &minor) == 2 && (major > 3 || (major == 3 && minor >= 2)))
        return true;
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions != nullptr && std::strstr(extensions, "GL_ARB_sync") != nullptr;
}

} // namespace

void zeGLFrameFence::open()
{
    close();
    _hasFences = driverHasFences();
}

void zeGLFrameFence::frameStarts()
{
    if (!_hasFences)
    {
        glFinish();
        return;
    }
    void*& oldest = _fences[_next];
    if (oldest != nullptr)
    {
        // The flush bit sends the fence on to the GPU, without which the wait might never end; any
        // result but a timeout, failure included, leaves the loop.
        auto* fence = static_cast<GLsync>(oldest);
        while (glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitNanoseconds) == GL_TIMEOUT_EXPIRED)
        {
        }
        glDeleteSync(fence);
    }
    oldest = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    _next = 1 - _next;
}

void zeGLFrameFence::close()
{
    for (void*& fence : _fences)
    {
        if (fence != nullptr)
            glDeleteSync(static_cast<GLsync>(fence));
        fence = nullptr;
    }
    _next = 0;
}

} // namespace Qel::Gfx
