// Keyframe sampling, ours beside OpenSceneGraph's osgAnimation on the same keys: 64 channels of
// 32 keys each (translation, rotation, scale, 1/30 s apart, repeating), every channel sampled to
// a full matrix at each time. Rows of the bench table, in ns per channel sampled:
//
//   times moving forward   one frame after the other, 1/60 s apart (what an animated scene does)
//   random times           anywhere in the first four cycles (the key search from scratch)
//
// Ours: zeTransformSequence1_5::getMatrix with one key-search cache per channel, in REPEAT mode.
// Theirs: a Vec3LinearSampler, a QuatSphericalLinearSampler and a Vec3LinearSampler per channel,
// the time wrapped into the cycle as osgAnimation::Animation does for its LOOP mode, and the
// matrix composed as scale × rotate × translate. Each figure is the median (minimum) of seven
// rounds that alternate the libraries. Built without osgAnimation, ours is printed alone.
//
// Options: --rows-only leaves out the column heads; --quick runs one short round (a check that
// everything runs, not a measurement).

#include "bench/zeBenchTable.h"
#include <zesg/sg/animation/zeTransformSequence1_5.h>
#include <zesg/sg/frame/zeSgLibrary.h>

#if ZE_BENCH_OSG_ANIMATION
#include <osg/Matrix>
#include <osgAnimation/Sampler>
#endif

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Bench;

namespace {

constexpr int kChannels = 64;
constexpr int kKeys = 32;
constexpr double kKeySpacing = 1.0 / 30;
constexpr double kCycle = kKeys * kKeySpacing;

/// The keys of one channel, the same for both libraries.
struct Key
{
    double seconds;
    float translation[3];
    float axisAngle[4];
    float scale[3];
};

std::vector<std::vector<Key>> makeKeys()
{
    std::mt19937 random(1);
    std::uniform_real_distribution<float> unit(-1, 1);
    std::vector<std::vector<Key>> channels(kChannels);
    for (std::vector<Key>& keys : channels)
        for (int i = 0; i < kKeys; ++i)
            keys.push_back({i * kKeySpacing,
                            {10 * unit(random), 10 * unit(random), 10 * unit(random)},
                            {unit(random), unit(random), 1, 3 * unit(random)},
                            {1 + 0.2f * unit(random), 1 + 0.2f * unit(random), 1 + 0.2f * unit(random)}});
    return channels;
}

long long nanosecondsOf(double seconds)
{
    return static_cast<long long>(std::llround(seconds * 1e9));
}

struct Ours
{
    std::vector<zeSmartPointer<Sg::zeTransformSequence1_5>> sequences;
    std::vector<int> caches;
    float sink = 0;

    explicit Ours(const std::vector<std::vector<Key>>& channels)
    {
        for (const std::vector<Key>& keys : channels)
        {
            zeSmartPointer<Sg::zeTransformSequence1_5> sequence = Sg::zeTransformSequence1_5::_instantiateRef();
            sequence->setKeyFrameCount(kKeys);
            for (int i = 0; i < kKeys; ++i)
            {
                const Key& key = keys[static_cast<std::size_t>(i)];
                Math::zeMatrix44f turn;
                turn.makeRotationRadians(key.axisAngle[3], {key.axisAngle[0], key.axisAngle[1], key.axisAngle[2]});
                Math::zeQuaternionf q;
                q.setMatrix(turn);
                const Math::zeVec3f t(key.translation[0], key.translation[1], key.translation[2]);
                const Math::zeVec3f s(key.scale[0], key.scale[1], key.scale[2]);
                sequence->setTimeAsLong(i, nanosecondsOf(key.seconds));
                sequence->setTranslation(i, &t);
                sequence->setQuaternion(i, &q);
                sequence->setScale(i, &s);
            }
            sequence->setDuration(static_cast<unsigned long long>(nanosecondsOf(kCycle)));
            sequences.push_back(sequence);
            caches.push_back(1);
        }
    }

    void sample(double seconds)
    {
        const long long time = nanosecondsOf(seconds);
        Math::zeMatrix44f m;
        for (std::size_t c = 0; c < sequences.size(); ++c)
        {
            sequences[c]->getMatrix(m, time, caches[c], nullptr);
            sink += m.m[12];
        }
    }
};

#if ZE_BENCH_OSG_ANIMATION
struct Theirs
{
    struct Channel
    {
        osg::ref_ptr<osgAnimation::Vec3LinearSampler> translation = new osgAnimation::Vec3LinearSampler;
        osg::ref_ptr<osgAnimation::QuatSphericalLinearSampler> rotation = new osgAnimation::QuatSphericalLinearSampler;
        osg::ref_ptr<osgAnimation::Vec3LinearSampler> scale = new osgAnimation::Vec3LinearSampler;
    };
    std::vector<Channel> channels;
    double sink = 0;

    explicit Theirs(const std::vector<std::vector<Key>>& keyLists)
    {
        for (const std::vector<Key>& keys : keyLists)
        {
            Channel channel;
            for (const Key& key : keys)
            {
                channel.translation->getOrCreateKeyframeContainer()->push_back(
                    osgAnimation::Vec3Keyframe(key.seconds, osg::Vec3(key.translation[0], key.translation[1], key.translation[2])));
                channel.rotation->getOrCreateKeyframeContainer()->push_back(osgAnimation::QuatKeyframe(
                    key.seconds, osg::Quat(key.axisAngle[3], osg::Vec3(key.axisAngle[0], key.axisAngle[1], key.axisAngle[2]))));
                channel.scale->getOrCreateKeyframeContainer()->push_back(
                    osgAnimation::Vec3Keyframe(key.seconds, osg::Vec3(key.scale[0], key.scale[1], key.scale[2])));
            }
            channels.push_back(channel);
        }
    }

    void sample(double seconds)
    {
        const double t = std::fmod(seconds, kCycle);
        for (Channel& channel : channels)
        {
            osg::Vec3 translation, scale;
            osg::Quat rotation;
            channel.translation->getValueAt(t, translation);
            channel.rotation->getValueAt(t, rotation);
            channel.scale->getValueAt(t, scale);
            const osg::Matrix m = osg::Matrix::scale(scale) * osg::Matrix::rotate(rotation) * osg::Matrix::translate(translation);
            sink += m(3, 0);
        }
    }
};
#endif

/// ns per channel of sampling every channel at each of `times`.
double measure(const std::function<void(double)>& sample, const std::vector<double>& times)
{
    const auto start = std::chrono::steady_clock::now();
    for (double time : times)
        sample(time);
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / (static_cast<double>(times.size()) * kChannels);
}

void printRow(const std::string& measure, const std::vector<double>& ours, const std::vector<double>& theirs)
{
    zeBenchRow row;
    row.measure = measure;
    row.unit = "ns/channel";
    row.ours = zeSummarise(ours);
    if (!theirs.empty())
        row.theirs = zeSummarise(theirs);
    row.notes = std::to_string(kChannels) + " channels x " + std::to_string(kKeys) +
                " keys (translation, rotation, scale), full matrix per sample, " + std::to_string(ours.size()) + " rounds";
    zeBenchTable::printRow(row);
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
    const std::vector<std::vector<Key>> keys = makeKeys();
    Ours ours(keys);
#if ZE_BENCH_OSG_ANIMATION
    Theirs theirs(keys);
#endif
    const int samples = quick ? 100 : 20000;
    const int rounds = quick ? 1 : 7;
    std::vector<double> forward, random;
    for (int i = 0; i < samples; ++i)
        forward.push_back(i / 60.0);
    std::mt19937 generator(2);
    std::uniform_real_distribution<double> anywhere(0, 4 * kCycle);
    for (int i = 0; i < samples; ++i)
        random.push_back(anywhere(generator));

    if (!rowsOnly)
        zeBenchTable::printHeader();
    for (const auto& [name, times] : {std::pair{"keyframe sampling, times moving forward", &forward},
                                      std::pair{"keyframe sampling, random times", &random}})
    {
        std::vector<double> oursNs, theirsNs;
        for (int round = 0; round < rounds; ++round)
        {
            oursNs.push_back(measure([&](double t) { ours.sample(t); }, *times));
#if ZE_BENCH_OSG_ANIMATION
            theirsNs.push_back(measure([&](double t) { theirs.sample(t); }, *times));
#endif
        }
        printRow(name, oursNs, theirsNs);
    }
#if ZE_BENCH_OSG_ANIMATION
    // Keeps the sampled values alive, so that the compiler cannot drop the work.
    if (ours.sink == 12345 && theirs.sink == 12345)
        std::puts("");
#else
    if (ours.sink == 12345)
        std::puts("");
#endif
    return 0;
}
