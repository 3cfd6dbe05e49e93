/*
 * Generates encoded animation streams, wraps them in scene objects and plays such objects back.
 * makeStream computes keys by formula and encodes them, and makeSource copies the bytes into an
 * animation source without checking them, so sound and altered streams take the same path. The
 * scene seeds start from one stream of three tracks, which is attached to an animation, shortened
 * or patched. zeFuzzExerciseEnbaya handles a playing state and a bare source separately, and
 * samples the source far outside its time and track range.
 */
#include "fuzz/zeEnbayaFuzzSeeds.h"
#include "fuzz/zeFuzzSeedSupport.h"

#include <zesg/sg/animation/zeAnimation.h>
#include <zesg/sg/animation/zeAnimationTrack.h>
#include <zesg/sg/animation/zeEnbayaAnimationSource.h>
#include <zesg/sg/animation/zeEnbayaAnimationState.h>
#include <zesg/sg/animation/zeEnbayaTransformSource.h>

#include <cmath>
#include <limits>

namespace Qel::Fuzz {

namespace {

using Sg::zeEnbayaAnimationSource;

/// `tracks` tracks of `frames` frames turning and moving on their own frequencies; with `jumps`
/// every frame gets an unrelated rotation.
std::vector<std::uint8_t> makeStream(int tracks, int frames, int blockFrames, bool jumps)
{
    Sg::zeEnbayaKeys keys;
    keys.trackCount = tracks;
    keys.frameCount = frames;
    keys.frameInterval = 1.0f / 30.0f;
    for (int t = 0; t < tracks; ++t)
    {
        // Track 0 gets parent -1 and each later track the one before it, which makes a single
        // chain.
        keys.parents.push_back(t - 1);
        for (int f = 0; f < frames; ++f)
        {
            // Jumping angles run from 0 to 6.27: frame 1 of track 0 gives 7919 % 628 = 383, so
            // 3.83 radians. The smooth ones swing within 0.5 radians, with a phase shift per
            // track.
            const float angle = jumps ? static_cast<float>((f * 7919 + t * 104729) % 628) / 100.0f
                                      : 0.5f * std::sin(0.2f * static_cast<float>(f) + static_cast<float>(t));
            // A unit quaternion about the x axis, hence the half angles. Keys are appended track
            // by track, so frame f of track t lands at t * frames + f.
            keys.keys.push_back({{std::sin(angle / 2), 0.0f, 0.0f, std::cos(angle / 2)},
                                 {0.1f * static_cast<float>(t), 0.01f * static_cast<float>(f), 0.0f},
                                 0.0f});
        }
    }
    Sg::zeEnbayaEncodeSettings settings;
    settings.blockFrames = blockFrames;
    std::vector<std::uint8_t> bytes;
    Sg::zeEnbayaEncode(keys, settings, bytes);
    return bytes;
}

zeSmartPointer<zeEnbayaAnimationSource> makeSource(const std::vector<std::uint8_t>& bytes)
{
    // The stream is resized before the copy, because std::copy does not grow its target.
    // Afterwards the source no longer depends on `bytes`.
    zeSmartPointer<zeEnbayaAnimationSource> source = zeEnbayaAnimationSource::_instantiateRef();
    source->_enbayaAnimationStream.resize(static_cast<std::int32_t>(bytes.size()), source->getMemoryPool());
    std::copy(bytes.begin(), bytes.end(), source->_enbayaAnimationStream.data());
    return source;
}

} // namespace

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> zeFuzzStreamSeeds()
{
    // The arguments are tracks, frames and frames per block. Twenty frames fill five blocks of 4
    // exactly, one frame is shorter than its block of 32, 300 frames leave 12 after nine full
    // blocks, and 12 frames in blocks of 5 leave 2.
    return {{"few-tracks-small-blocks", makeStream(5, 20, 4, false)},
            {"single-frame", makeStream(3, 1, 32, false)},
            {"one-long-track", makeStream(1, 300, 32, false)},
            {"jumping-rotations", makeStream(4, 12, 5, true)}};
}

std::vector<std::pair<std::string, Core::zeZEBContents>> zeFuzzEnbayaSeeds()
{
    std::vector<std::pair<std::string, Core::zeZEBContents>> seeds;
    const std::vector<std::uint8_t> bytes = makeStream(3, 16, 4, false);

    zeSmartPointer<Sg::zeAnimation> animation = Sg::zeAnimation::_instantiateRef();
    for (const char* name : {"root", "arm", "hand"})
    {
        zeSmartPointer<Sg::zeAnimationTrack> track = Sg::zeAnimationTrack::_instantiateRef();
        track->setName(name);
        animation->addTrack(track.get(), true);
    }
    zeSmartPointer<zeEnbayaAnimationSource> source = makeSource(bytes);
    source->setPlayMode(zeEnbayaAnimationSource::BOUNCE);
    // Comes after the loop, since the three tracks must be in the animation before their sources
    // are replaced. Their number equals the stream's track count.
    source->replaceSources(animation.get());
    seeds.emplace_back("enbaya-animation", single(animation.get(), "walk"));
    zeSmartPointer<Sg::zeEnbayaAnimationState> state = Sg::zeEnbayaAnimationState::_instantiateRef();
    state->configure(animation.get(), Sg::zeAnimationState::kBlend, Sg::zeAnimationState::kEaseIn,
                     Sg::zeAnimationState::kPlaying);
    seeds.emplace_back("enbaya-animation-state", single(state.get(), "walking"));

    // Drops the last 9 bytes while the start of the stream still describes the full length.
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 9);
    seeds.emplace_back("enbaya-stream-cut-short", single(makeSource(cut).get(), "cut"));

    std::vector<std::uint8_t> beyond = bytes;
    // Evaluates to 180, so the patched bytes are 212 and 213. The factor 3 is the track count
    // given to makeStream above, and changing that count or the encoder's layout moves the offset.
    const std::size_t blockTable = 48 + 3 * 44;
    beyond[blockTable + 8 * 4] = 0xFF;
    beyond[blockTable + 8 * 4 + 1] = 0xFF;
    seeds.emplace_back("enbaya-bits-beyond-data", single(makeSource(beyond).get(), "beyond"));

    // The stream has tracks 0 to 2, so 99 names none of them.
    zeSmartPointer<Sg::zeEnbayaTransformSource> outside = Sg::zeEnbayaTransformSource::_instantiateRef();
    outside->setTrackId(99);
    outside->setEnbayaAnimationSource(makeSource(bytes).get());
    seeds.emplace_back("enbaya-track-outside", single(outside.get(), "outside"));
    return seeds;
}

void zeFuzzExerciseEnbaya(Core::zeObject* object)
{
    if (auto* state = Sg::zeEnbayaAnimationState::dynamicCast(object))
    {
        // Read while streams are enabled, the state activated itself; play it once.
        state->activate();
        state->preVisit();
        // The animation is tested for null on every pass, and at most 64 tracks are sampled, which
        // bounds the work whatever count a file claims. Sampling stays between preVisit() and
        // postVisit().
        for (int t = 0; state->getAnimation() != nullptr && t < state->getAnimation()->getTrackCount() && t < 64; ++t)
            if (Sg::zeTransformSource* source = state->getAnimation()->getAnimationTrack(t)->getSource())
            {
                Math::zeMatrix44f m;
                source->getMatrix(m, 1LL << 28);
            }
        state->postVisit();
        state->deactivate();
    }
    auto* source = zeEnbayaAnimationSource::dynamicCast(object);
    if (source == nullptr)
        return;
    constexpr long long kMin = std::numeric_limits<long long>::min();
    constexpr long long kMax = std::numeric_limits<long long>::max();
    Math::zeMatrix44f m;
    for (int mode = 0; mode < 5; ++mode)
    {
        source->setPlayMode(static_cast<zeEnbayaAnimationSource::PLAY_MODE>(mode));
        // Tracks 0 to 2 exist in the seeds, while -1 and 70000 lie on either side. The extreme
        // times expose arithmetic that would overflow 64 bits, such as negating the minimum. Each
        // mode takes 6 * 5 = 30 samples.
        for (long long time : {kMin, -(1LL << 30), 0LL, 1LL << 28, 1LL << 40, kMax})
            for (int track : {-1, 0, 1, 2, 70000})
                source->getMatrix(m, time, track);
    }
    source->getLastFrameTime();
}

} // namespace Qel::Fuzz
