/*
 * Opens the bytes as an animation stream twice, once directly and once through an animation
 * source, and aborts when the two disagree or a call breaks its contract. A stream that opens is
 * first looked up through a context in both cache modes; the source is then sampled whether or not
 * it opened. Warnings are silenced for the whole run and the former handler is put back at the
 * end.
 */
#include "fuzz/zeStreamExercise.h"

#include <zesg/platform/core/zeReportWarning.h>
#include <zesg/sg/animation/zeEnbayaAnimationSource.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace Qel::Fuzz {

namespace {

int silent(const char*, const char*)
{
    return Core::kZEWarningContinue;
}

void lookUp(const Sg::zeEnbayaStream& stream, bool fast)
{
    const int tracks = std::min(stream.getTrackCount(), 64);
    // Words of 64 bits keep the block aligned, and the extra one makes up for the division
    // rounding down: 100 bytes give 12 + 1 words, or 104 bytes.
    std::vector<std::uint64_t> memory(Sg::zeEnbayaContext::blockBytes(static_cast<unsigned>(tracks)) / 8 + 1);
    Sg::zeEnbayaContext* context = Sg::zeEnbayaContext::prepare(memory.data(), static_cast<unsigned>(tracks));
    // A context smaller than the stream refuses it; one of the stream's size takes it.
    if (tracks < stream.getTrackCount())
    {
        // With 65 tracks the context is prepared for 64, so it must refuse the stream, and no
        // lookup follows.
        if (context->initialise(stream, fast))
            std::abort();
        return;
    }
    if (!context->initialise(stream, fast))
        std::abort();
    const float d = stream.getDuration();
    // Steps of three quarters of a frame land at 0, 0.75, 1.5, 2.25 and 3 frames, so some
    // neighbours share a frame interval and others move on.
    const float step = stream.getFrameInterval() * 0.75f;
    const float times[] = {-1.0f, 0.0f, d, d * 2.0f, d * 0.37f, d * 0.91f, d * 0.12f};
    const int frames = std::min(stream.getFrameCount(), 200);
    for (int t = 0; t < tracks; ++t)
    {
        const Sg::zeEnbayaKey* a = nullptr;
        const Sg::zeEnbayaKey* b = nullptr;
        for (int i = 0; i < frames; ++i)
            context->lookup(stream, t, static_cast<float>(i) * step, a, b);
        for (int i = frames; i >= 0; --i)
            context->lookup(stream, t, static_cast<float>(i) * step, a, b);
        for (float x : times)
            context->lookup(stream, t, x, a, b);
    }
}

} // namespace

void zeFuzzExerciseStream(const std::uint8_t* data, std::size_t size)
{
    const Core::zeWarningHandler previous = Core::zeSetWarningHandler(&silent);
    Sg::zeEnbayaStream stream;
    if (stream.open(data, size))
    {
        lookUp(stream, true);
        lookUp(stream, false);
    }
    zeSmartPointer<Sg::zeEnbayaAnimationSource> source = Sg::zeEnbayaAnimationSource::_instantiateRef();
    const bool opened = source->setStream(data, size);
    if (opened != stream.isOpen())
        std::abort();
    Math::zeQuaternionf q;
    Math::zeVec3f t;
    // Zero tracks for a stream that did not open makes the check below expect failure for all
    // track numbers.
    const int tracks = opened ? source->getStream().getTrackCount() : 0;
    for (int mode = 0; mode < 5; ++mode)
    {
        source->setPlayMode(static_cast<Sg::zeEnbayaAnimationSource::PLAY_MODE>(mode));
        // Tracks run one past either end: with 3 tracks, -1 and 3 must fail while 0 to 2 succeed.
        for (long long time : {-(1LL << 40), 0LL, 1LL << 27, 1LL << 33, 1LL << 45})
            for (int track = -1; track <= std::min(tracks, 16); ++track)
                if (source->getQuaternionAndTranslation(q, t, time, track) != (track >= 0 && track < tracks))
                    std::abort();
    }
    Core::zeSetWarningHandler(previous);
}

} // namespace Qel::Fuzz
