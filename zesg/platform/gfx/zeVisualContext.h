#pragma once

#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/gfx/zeGfxTypes.h>

#include <cstdint>

namespace Qel::Gfx {

class zeVisualAttribute;

/// The drawing device: it takes render attributes one at a time, records render lists, and
/// reports its surface and how many units of each kind it has.
///
/// A render list is a recorded sequence of attributes kept by the device: create one (a handle),
/// begin recording into it, apply attributes (while a list is being recorded, applied attributes
/// go into the list and have no other effect), end recording, then call it as often as needed
/// and finally delete it. Handles are non-negative; a deleted handle never names another list.
class zeVisualContext : public Core::zeObject
{
    ZE_ABSTRACT_OBJECT(zeVisualContext, Core::zeObject)

public:
    /// Takes one attribute: sets device state from it or draws it (or records it).
    virtual void applyAttribute(zeVisualAttribute* attribute) = 0;

    /// A new, empty render list: its handle, or a negative value when none can be made.
    virtual std::int32_t createRenderList() = 0;
    /// Starts recording into `handle`, replacing what it held; false for an unknown handle or
    /// while a list is being recorded.
    virtual bool beginRenderList(std::int32_t handle) = 0;
    /// Ends the recording; false when no recording was in progress.
    virtual bool endRenderList() = 0;
    /// Applies what the list recorded, in order. Unknown handles, the list being recorded and a
    /// list already being played (a list that calls itself) draw nothing.
    virtual void callRenderList(std::int32_t handle) = 0;
    /// Frees a render list; unknown and already deleted handles are ignored.
    virtual void deleteRenderList(std::int32_t handle) = 0;

    /// How many units of `kind` the device has (0 for an unknown kind).
    virtual std::int32_t getUnitCount(ZE_GFX_CAPABILITY kind) const = 0;
    /// The size of the drawing surface in pixels.
    virtual std::int32_t getWidth() const = 0;
    virtual std::int32_t getHeight() const = 0;

    /// Makes this context the one findVisualContext() returns.
    void makeCurrent();
    /// The context made current last (null when none, or when it was released).
    static zeVisualContext* findVisualContext();

    void userRelease() override;
};

} // namespace Qel::Gfx
