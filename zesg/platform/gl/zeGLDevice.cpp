/*
 * Opens an OpenGL context without a window and gives it an off-screen framebuffer to draw into.
 * open() finds a display, creates a context, makes it current and passes on to resize(), which
 * replaces the framebuffer; readPixels() returns the picture as RGBA rows, top row first. OpenGL
 * calls act on the context current in the calling thread, so this device's must be current before
 * getRenderer() and readPixels(), which do not see to it themselves.
 */
#include <zesg/platform/gl/zeGLDevice.h>

#include <zesg/platform/gl/zeGLApi.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace Qel::Gfx {

namespace {

EGLDisplay openDisplay()
{
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // Surfaceless first (no window system needed), then whatever the default display is.
    EGLDisplay display = getPlatformDisplay != nullptr
                             ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                             : EGL_NO_DISPLAY;
    // Reached with no display when the entry point is missing or the platform is refused; a
    // display that cannot be initialised falls back in the same way.
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
    {
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
            return EGL_NO_DISPLAY;
    }
    return display;
}

EGLContext createContext(EGLDisplay display)
{
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // Finding no matching configuration is not fatal: the context is then requested with a null
    // config, which works where EGL supports contexts without one.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount == 0)
        config = nullptr;
    // Fixed-function drawing needs the compatibility profile.
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 2, EGL_CONTEXT_MINOR_VERSION, 1,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    return eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
}

} // namespace

zeGLDevice::~zeGLDevice()
{
    if (_context == nullptr)
        return;
    // Deleting OpenGL objects acts on the current context, so it must be this one.
    makeCurrent();
    destroyFramebuffer();
    eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(_display, _context);
    // The display stays initialised: terminating it unloads the driver, and other devices of
    // the process may still use it.
}

bool zeGLDevice::fail(const std::string& what)
{
    // The constant false lets a caller record the error and return in one statement. A later
    // success does not clear the text.
    _error = what;
    return false;
}

bool zeGLDevice::open(std::int32_t width, std::int32_t height)
{
    if (_context != nullptr)
        return resize(width, height);
    EGLDisplay display = openDisplay();
    if (display == EGL_NO_DISPLAY)
        return fail("no EGL display could be opened");
    if (!eglBindAPI(EGL_OPENGL_API))
    {
        eglTerminate(display);
        return fail("the EGL display offers no desktop OpenGL");
    }
    EGLContext context = createContext(display);
    if (context == EGL_NO_CONTEXT)
    {
        eglTerminate(display);
        return fail("no OpenGL compatibility context could be created (EGL error " +
                    std::to_string(eglGetError()) + ")");
    }
    _display = display;
    _context = context;
    if (!makeCurrent())
        return false;
    return resize(width, height);
}

bool zeGLDevice::makeCurrent()
{
    if (_context == nullptr)
        return fail("the device is not open");
    // A context with no surface needs EGL_KHR_surfaceless_context, which every driver we
    // target has; drawing goes to our own framebuffer object anyway.
    // The context keeps its own framebuffer bindings (a render target may be bound).
    if (!eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, _context))
        return fail("the OpenGL context could not be made current");
    return true;
}

bool zeGLDevice::isCurrent() const
{
    // The null test matters: with nothing current, eglGetCurrentContext() returns EGL_NO_CONTEXT,
    // which would equal the _context of a device that is not open.
    return _context != nullptr && eglGetCurrentContext() == _context;
}

bool zeGLDevice::resize(std::int32_t width, std::int32_t height)
{
    // Checked before anything is destroyed, so a bad size such as 0x600 leaves the present
    // framebuffer and its dimensions in place.
    if (width <= 0 || height <= 0)
        return fail("the framebuffer size must be positive");
    if (!makeCurrent())
        return false;
    destroyFramebuffer();
    _width = width;
    _height = height;
    return createFramebuffer();
}

bool zeGLDevice::createFramebuffer()
{
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glGenRenderbuffers(2, _renderbuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, _renderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, _width, _height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _renderbuffers[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, _renderbuffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, _width, _height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _renderbuffers[1]);
    // The storage calls return no result; a size beyond the driver's limit surfaces here as an
    // incomplete framebuffer. The objects are kept then, until the next resize() or the destructor
    // deletes them.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return fail("the off-screen framebuffer of " + std::to_string(_width) + "x" + std::to_string(_height) +
                    " is not complete");
    // The viewport does not follow the framebuffer's size, so it has to be set again after each
    // resize.
    glViewport(0, 0, _width, _height);
    return true;
}

void zeGLDevice::destroyFramebuffer()
{
    if (_framebuffer == 0)
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(2, _renderbuffers);
    glDeleteFramebuffers(1, &_framebuffer);
    // Zero marks that there is no framebuffer, so a repeated call returns at once.
    _framebuffer = 0;
    _renderbuffers[0] = _renderbuffers[1] = 0;
}

std::string zeGLDevice::getRenderer() const
{
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString() returns null on an error, and a std::string must not be built from a null
    // pointer.
    return renderer != nullptr ? renderer : "";
}

void zeGLDevice::readPixels(std::vector<std::uint8_t>& rgba) const
{
    const std::size_t row = static_cast<std::size_t>(_width) * 4;
    rgba.resize(row * static_cast<std::size_t>(_height));
    // The picture of the device, whatever is bound for drawing.
    GLint reading = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &reading);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer);
    // Rows are written without padding, as the row size above assumes: 3 pixels make 12 bytes,
    // where an alignment of 8 would put the rows 16 bytes apart.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(reading));
    // OpenGL's first row is the bottom one.
    std::vector<std::uint8_t> swap(row);
    // Swaps rows from the outside in: with 5 rows, 0 trades with 4 and 1 with 3, while row 2
    // stays.
    for (std::int32_t y = 0; y < _height / 2; ++y)
    {
        std::uint8_t* top = rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* bottom = rgba.data() + static_cast<std::size_t>(_height - 1 - y) * row;
        std::memcpy(swap.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, swap.data(), row);
    }
}

} // namespace Qel::Gfx
