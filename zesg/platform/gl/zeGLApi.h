#pragma once

// The OpenGL entry points of the backend: the compatibility profile's fixed functions beside the
// buffer, sampler and shader functions of later versions, all exported by the GL library linked.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

namespace Qel::Gfx {

/// Switches an OpenGL capability on or off.
inline void zeGLEnable(GLenum capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

} // namespace Qel::Gfx
