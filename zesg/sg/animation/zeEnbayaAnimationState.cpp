/*
 * Lends a decoding context to an animation state for as long as it is active. activate() takes one
 * from the shared pool, preVisit() makes it current for the stream sources, postVisit() clears
 * that again, and deactivate() hands it back. setEnbayaEnabled() has to run first, because it
 * creates the pool that activate() depends on.
 */
#include <zesg/sg/animation/zeEnbayaAnimationState.h>

#include <zesg/platform/core/ArkCore.h>
#include <zesg/platform/core/zeMemoryPool.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/animation/zeAnimationCombiner.h>
#include <zesg/sg/animation/zeAnimationTrack.h>
#include <zesg/sg/animation/zeEnbayaAnimationSource.h>
#include <zesg/sg/animation/zeEnbayaContextPool.h>
#include <zesg/sg/animation/zeEnbayaTransformSource.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeEnbayaAnimationState, zeEnbayaContextPool)
ZE_DEFINE_FIELDS(zeEnbayaAnimationState)

namespace {

/// The stream source of the first track of `animation` played by an Enbaya transform source.
zeEnbayaAnimationSource* streamOf(const zeAnimation* animation)
{
    for (int t = 0; animation != nullptr && t < animation->getTrackCount(); ++t)
        if (auto* source = zeEnbayaTransformSource::dynamicCast(animation->getAnimationTrack(t)->getSource()))
            return source->getEnbayaAnimationSource();
    return nullptr;
}

} // namespace

void zeEnbayaAnimationState::arkRegisterUser()
{
    // Ties the release of the context pool to the release of this class.
    _Meta->registerClassDestructor([] { setEnbayaEnabled(false); });
    setEnbayaEnabled(true);
}

void zeEnbayaAnimationState::setEnbayaEnabled(bool on)
{
    if (on == enabled)
        return;
    // States a combiner holds stay what they are: the pool changes class only when all are free.
    if (zeAnimationStatePool* states = zeAnimationCombiner::getStatePool(); states != nullptr && states->getNextFreeIndex() == 0)
    {
        Core::zeMetaObject* meta = on ? getClassMetaSafe() : zeAnimationState::getClassMetaSafe();
        states->setPoolCapacityByMeta(meta, states->getItemCount());
    }
    if (on)
    {
        contextPool = zeEnbayaContextPool::_instantiateFromPool(Core::zeGetMemoryPool(Core::kZEMemoryPoolStatic));
        // Without a core the pool starts empty and grows as states ask for contexts.
        if (Core::ArkCore* core = Core::ArkCore::get(); core != nullptr)
            contextPool->setCapacityFromRegistry(core->getRegistry());
    }
    else if (contextPool != nullptr)
    {
        contextPool->decrementRefCount();
        contextPool = nullptr;
    }
    enabled = on;
}

void zeEnbayaAnimationState::activate()
{
    zeEnbayaAnimationSource* source = streamOf(getAnimation());
    // A second activate() keeps the context already held, so none is taken twice.
    if (source == nullptr || contextPool == nullptr || _context != nullptr)
        return;
    const zeEnbayaStream& stream = source->getStream();
    if (!stream.isOpen())
        return;
    const auto tracks = static_cast<unsigned>(getAnimation()->getTrackCount());
    zeEnbayaContext* context = contextPool->allocate(tracks);
    if (context == nullptr)
        return;
    // The state's own flag is cleared, not just overridden: turning the class-wide switch on later
    // does not restore it.
    if (!_globalFastCacheDecodingState)
        _fastCacheDecodingState = false;
    context->initialise(stream, _fastCacheDecodingState);
    _context = context;
    // Remembered because deallocate() finds the sub-pool by this number, and the animation may
    // have changed by then.
    _contextTracks = tracks;
}

void zeEnbayaAnimationState::deactivate()
{
    // Once Enbaya is off the pool is gone and frees its blocks itself, so the pointer is merely
    // dropped.
    if (_context != nullptr && contextPool != nullptr)
        contextPool->deallocate(getContext(), _contextTracks);
    _context = nullptr;
}

void zeEnbayaAnimationState::preVisit()
{
    zeEnbayaAnimationSource::setCurrentContext(getContext());
}

void zeEnbayaAnimationState::postVisit()
{
    zeEnbayaAnimationSource::setCurrentContext(nullptr);
}

void zeEnbayaAnimationState::postFileRead()
{
    zeAnimationState::postFileRead();
    // The pointer is not stored in files; null keeps activate() from returning early.
    _context = nullptr;
    if (enabled)
        activate();
}

} // namespace Qel::Sg
