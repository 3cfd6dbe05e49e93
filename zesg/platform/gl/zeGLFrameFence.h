#pragma once

namespace Qel::Gfx {

/// Keeps the driver from queueing frames without bound. A GPU driver returns from drawing calls
/// long before it has drawn, so a program that never reads back would queue frame after frame
/// (and their memory). At the start of each frame this marks what came before with a fence and
/// waits for the fence of the frame before the last: at most one finished frame is queued behind
/// the one being drawn. Drivers without fences (OpenGL before 3.2 without ARB_sync) finish the
/// previous frame instead. Every call needs the OpenGL context current.
class zeGLFrameFence
{
public:
    zeGLFrameFence() = default;
    zeGLFrameFence(const zeGLFrameFence&) = delete;
    zeGLFrameFence& operator=(const zeGLFrameFence&) = delete;

    /// Finds out whether the driver has fences.
    void open();
    /// Waits for the frame before the last, then fences the one that just ended.
    void frameStarts();
    /// Deletes the fences.
    void close();
    /// Fences not yet waited for: at most two.
    int getFencesInFlight() const { return (_fences[0] != nullptr ? 1 : 0) + (_fences[1] != nullptr ? 1 : 0); }

private:
    // The GLsync handles, kept opaque so that this header names no OpenGL header.
    void* _fences[2] = {nullptr, nullptr};
    int _next = 0;
    bool _hasFences = false;
};

} // namespace Qel::Gfx
