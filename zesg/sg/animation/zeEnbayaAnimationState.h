#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/sg/animation/zeAnimationState.h>
#include <zesg/sg/animation/zeEnbayaStream.h>

namespace Qel::Sg {

class zeEnbayaContextPool;

/// An animation state that owns a decoding context while it plays an animation stored as an
/// Enbaya stream, so that each playing state walks the stream from its own position.
///
/// activate() takes a context from the class-wide pool for the animation's track count and binds
/// it to the stream of the first track whose source is a zeEnbayaTransformSource; deactivate()
/// gives it back. Between preVisit() and postVisit() the context is the one every Enbaya source
/// samples through. An animation without a stream track leaves the state without a context.
///
/// While Enbaya is enabled (from the class's registration to its release), the combiners' state
/// pool makes states of this class; the pool's capacity of contexts per track count is read from
/// the registry keys "enbayaContextPool<n>" of section 7 when the pool is made.
class zeEnbayaAnimationState : public zeAnimationState
{
    ZE_OBJECT(zeEnbayaAnimationState, zeAnimationState)

public:
    void activate() override;
    void deactivate() override;
    void preVisit() override;
    void postVisit() override;
    /// Activates the state read from a file while Enbaya is enabled.
    void postFileRead() override;

    bool getFastCacheDecodingState() const { return _fastCacheDecodingState; }
    /// Asks the decoder to walk forward from its last keys (used only while the class-wide
    /// switch allows it; otherwise each lookup decodes from its block's start).
    void setFastCacheDecodingState(bool on) { _fastCacheDecodingState = on; }
    zeEnbayaContext* getContext() const { return static_cast<zeEnbayaContext*>(_context); }

    /// Turns Enbaya on or off: the combiners' state pool is refilled, with as many states as it
    /// held, of this class (on) or of zeAnimationState (off), and the context pool is made or
    /// released. The pool keeps its class while any of its states is taken.
    static void setEnbayaEnabled(bool on);
    static bool getEnbayaEnabled() { return enabled; }
    /// The class-wide context pool; null while Enbaya is off.
    static zeEnbayaContextPool* getContextPool() { return contextPool; }

    /// Must be true for any state to use the fast-cache mode.
    static inline bool _globalFastCacheDecodingState = false;

    static void arkRegisterUser();

#define zeEnbayaAnimationState_FIELDS(FIELD)                                                            \
    FIELD(void*, context, .notPersistent())                                                             \
    FIELD(bool, fastCacheDecodingState, .def(true))
    ZE_FIELDS(zeEnbayaAnimationState)

private:
    static inline bool enabled = false;
    static inline zeEnbayaContextPool* contextPool = nullptr;

    unsigned _contextTracks = 0;
};

} // namespace Qel::Sg
