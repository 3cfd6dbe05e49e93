// Animation streams: how small they are and how fast they play. Two animations: a made-up
// walking figure of 64 bones, 2 s at 30 keys a second (61 keys), and a real capture (the BVH
// file 01_01 of assimp-testmodels, 31 joints, every frame). Rows of the bench table:
//
//   size             the stream's bytes; the notes give the ratio against raw 32-bit floats
//                    (rotation and translation, 28 bytes a key) and against our quantised
//                    sequences (16-bit codes, 16 bytes a key), at the encoder's default bound
//   encode           encoding the keys into a stream, in ms
//   decode forward   every track sampled (zeEnbayaAnimationSource, slerp), times 1/60 s apart
//   decode backward  the same, times running back
//   decode random    the same, times anywhere in the animation
//   forward, lerp    forward again with the rotation lerped and normalised instead of slerped
//
// Decode figures are ns per track sampled, the median (minimum) of seven rounds. No peer is
// installed: the reference figures of other libraries are quoted in bench/README.md.
//
// Options: --rows-only leaves out the column heads; --quick runs one short round (a check that
// everything runs, not a measurement).

#include "bench/zeBenchTable.h"
#include "tests/support/zeSkeletonMotion.h"
#include <zesg/sg/animation/zeCompressedAnimationSequenceQS.h>
#include <zesg/sg/animation/zeEnbayaAnimationSource.h>
#include <zesg/sg/animation/zeTransformSequence1_5.h>
#include <zesg/sg/frame/zeSgLibrary.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Bench;

namespace {

/// The bytes our quantised sequences take for the same keys (their code lists).
std::size_t quantisedBytes(const Test::zeSkeletonMotion& motion)
{
    std::size_t bytes = 0;
    const int frames = motion.keys.frameCount;
    for (int t = 0; t < motion.keys.trackCount; ++t)
    {
        zeSmartPointer<Sg::zeTransformSequence1_5> sequence = Sg::zeTransformSequence1_5::_instantiateRef();
        sequence->setKeyFrameCount(frames);
        for (int f = 0; f < frames; ++f)
        {
            const Sg::zeEnbayaKey& key = motion.key(t, f);
            sequence->setTimeAsLong(f, static_cast<long long>(f * static_cast<double>(motion.keys.frameInterval) * 1e9));
            sequence->setQuaternion(f, &key.rotation);
            sequence->setTranslation(f, &key.translation);
        }
        zeSmartPointer<Sg::zeCompressedAnimationSequenceQS> quantised = Sg::zeCompressedAnimationSequenceQS::_instantiateRef();
        quantised->configure(sequence.get());
        bytes += 2 * static_cast<std::size_t>(quantised->getCompressedTranslationList()->getCount() +
                                              quantised->getCompressedQuaternionList()->getCount() +
                                              quantised->getCompressedTimeList()->getCount());
    }
    return bytes;
}

std::string fixed(double value, int digits)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

struct Player
{
    zeSmartPointer<Sg::zeEnbayaAnimationSource> source = Sg::zeEnbayaAnimationSource::_instantiateRef();
    int tracks = 0;
    float sink = 0;

    /// ns per track sampled over `times` (nanoseconds).
    double measure(const std::vector<long long>& times)
    {
        Math::zeQuaternionf q;
        Math::zeVec3f t;
        const auto start = std::chrono::steady_clock::now();
        for (long long time : times)
            for (int track = 0; track < tracks; ++track)
            {
                source->getQuaternionAndTranslation(q, t, time, track);
                sink += q.w + t.x;
            }
        const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
        return spent.count() / (static_cast<double>(times.size()) * tracks);
    }
};

void printRow(const std::string& measure, const std::string& unit, const std::vector<double>& figures, const std::string& notes)
{
    zeBenchRow row;
    row.measure = measure;
    row.unit = unit;
    row.ours = zeSummarise(figures);
    row.notes = notes;
    zeBenchTable::printRow(row);
}

void bench(const char* name, const Test::zeSkeletonMotion& motion, bool quick)
{
    const int rounds = quick ? 1 : 7;
    std::vector<std::uint8_t> bytes;
    std::vector<double> encodeMs;
    for (int round = 0; round < rounds; ++round)
    {
        const auto start = std::chrono::steady_clock::now();
        Sg::zeEnbayaEncode(motion.keys, {}, bytes);
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        encodeMs.push_back(spent.count());
    }
    const std::string counts = std::to_string(motion.keys.trackCount) + " tracks x " + std::to_string(motion.keys.frameCount) + " keys";
    const double raw = static_cast<double>(motion.keys.keys.size()) * 28.0;
    printRow(std::string("stream size, ") + name, "bytes", {static_cast<double>(bytes.size())},
             counts + ", " + fixed(raw / static_cast<double>(bytes.size()), 2) + ":1 against floats, " +
                 fixed(static_cast<double>(quantisedBytes(motion)) / static_cast<double>(bytes.size()), 2) +
                 ":1 against quantised sequences");
    printRow(std::string("stream encode, ") + name, "ms", encodeMs, counts);

    Player player;
    player.tracks = motion.keys.trackCount;
    player.source->setStream(bytes.data(), bytes.size());
    const long long duration = player.source->getLastFrameTime();
    const int samples = quick ? 20 : 4000;
    std::vector<long long> forward, backward, random;
    for (int i = 0; i < samples; ++i)
        forward.push_back(static_cast<long long>(i * 1e9 / 60.0) % (duration + 1));
    backward.assign(forward.rbegin(), forward.rend());
    std::mt19937 generator(3);
    std::uniform_int_distribution<long long> anywhere(0, duration);
    for (int i = 0; i < samples; ++i)
        random.push_back(anywhere(generator));
    for (const auto& [order, times] : {std::pair{"forward", &forward}, std::pair{"backward", &backward},
                                       std::pair{"random times", &random}})
    {
        std::vector<double> ns;
        for (int round = 0; round < rounds; ++round)
            ns.push_back(player.measure(*times));
        printRow(std::string("stream decode ") + order + ", " + name, "ns/track", ns,
                 counts + ", rotation and translation per sample, slerp");
    }
    // The same forward walk with the rotation blended linearly (normalised): the decoder's own
    // cost without slerp's trigonometry.
    player.source->setInterpolationMethod(Sg::zeEnbayaAnimationSource::QUATERNION_ROTATION, Sg::zeEnbayaAnimationSource::LINEAR);
    std::vector<double> ns;
    for (int round = 0; round < rounds; ++round)
        ns.push_back(player.measure(forward));
    printRow(std::string("stream decode forward, lerp, ") + name, "ns/track", ns,
             counts + ", rotation and translation per sample, normalised lerp");
    if (player.sink == 12345)
        std::puts("");
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<zeBenchOptions> options = zeParseBenchOptions(argc, argv);
    if (!options)
        return 2;
    const bool rowsOnly = options->rowsOnly;
    const bool quick = options->quick;
    libZESg_arkRegister();
    if (!rowsOnly)
        zeBenchTable::printHeader();
    bench("64-bone walk", Test::makeWalkingFigure(64, 61, 1), quick);
    Test::zeSkeletonMotion capture;
    if (Test::loadBVHMotion("/usr/share/assimp/models/BVH/01_01.bvh", 1 << 20, capture))
        bench("BVH capture 01_01", capture, quick);
    else
        std::fprintf(stderr, "ze_bench_streams: the BVH capture of assimp-testmodels is missing\n");
    return 0;
}
