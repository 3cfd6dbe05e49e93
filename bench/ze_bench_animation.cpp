// Skeletal animation, ours beside OpenSceneGraph's osgAnimation on the same keys: a hierarchy of
// 64 bones and animations of 2 s with 61 keys per channel (translation and rotation, 1/30 s
// apart, repeating). Rows of the bench table, in ns per bone and frame:
//
//   one animation           a combiner playing one state: every bone sampled, written as a
//                           local matrix and a rotation
//   two animations blended  a combiner blending a second state over the first at weight 0.5
//                           (slerp of the rotations, lerp of the translations)
//
// each played forward (1/60 s apart), backward, and at random times within four cycles. Then
// the sizes of one animation's key data: raw keys, the keyframe sequences' quantised payload
// (16-bit codes, times kept) and quantised animation sequences (16-bit codes and times).
//
// Ours: zeAnimationCombiner::update on a small test hierarchy, the tracks keyframe sequences
// with one key-search cache per bone and state. Theirs: per bone a Vec3LinearSampler and a
// QuatSphericalLinearSampler per animation (time wrapped into the cycle as osgAnimation's LOOP
// mode does), the two weighted through osgAnimation's Vec3Target and QuatTarget as its channels
// do, and a local matrix rotate × translate per bone. Each figure is the median (minimum) of
// seven rounds that alternate the libraries. Built without osgAnimation, ours is printed alone.
//
// Options: --rows-only leaves out the column heads; --quick runs one short round (a check that
// everything runs, not a measurement).

#include "bench/zeBenchTable.h"
#include "tests/sg/support/zeTestHierarchy.h"
#include <zesg/sg/animation/zeAnimationCombiner.h>
#include <zesg/sg/animation/zeCompressedAnimationSequenceQS.h>
#include <zesg/sg/animation/zeTransformSequence1_5.h>
#include <zesg/sg/frame/zeSgLibrary.h>

#if ZE_BENCH_OSG_ANIMATION
#include <osg/Matrix>
#include <osgAnimation/Sampler>
#include <osgAnimation/Target>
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
using State = Sg::zeAnimationState;

namespace {

constexpr int kBones = 64;
constexpr int kKeys = 61;
constexpr double kKeySpacing = 1.0 / 30;
constexpr double kCycle = (kKeys - 1) * kKeySpacing;

struct Key
{
    double seconds;
    float translation[3];
    float axisAngle[4];
};

/// The keys of one animation: one list per bone.
std::vector<std::vector<Key>> makeKeys(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(-1, 1);
    std::vector<std::vector<Key>> bones(kBones);
    for (std::vector<Key>& keys : bones)
        for (int i = 0; i < kKeys; ++i)
            keys.push_back({i * kKeySpacing,
                            {10 * unit(random), 10 * unit(random), 10 * unit(random)},
                            {unit(random), unit(random), 1, 3 * unit(random)}});
    return bones;
}

long long nanosecondsOf(double seconds)
{
    return static_cast<long long>(std::llround(seconds * 1e9));
}

std::string boneName(int bone)
{
    return "bone" + std::to_string(bone);
}

zeSmartPointer<Sg::zeTransformSequence1_5> makeSequence(const std::vector<Key>& keys)
{
    zeSmartPointer<Sg::zeTransformSequence1_5> sequence = Sg::zeTransformSequence1_5::_instantiateRef();
    sequence->setComponentChannels(Sg::zeTransformSequence::TRANSLATION | Sg::zeTransformSequence::QUATERNION_ROTATION);
    sequence->setKeyFrameCount(kKeys);
    for (int i = 0; i < kKeys; ++i)
    {
        const Key& key = keys[static_cast<std::size_t>(i)];
        Math::zeMatrix44f turn;
        turn.makeRotationRadians(key.axisAngle[3], {key.axisAngle[0], key.axisAngle[1], key.axisAngle[2]});
        Math::zeQuaternionf q;
        q.setMatrix(turn);
        const Math::zeVec3f t(key.translation[0], key.translation[1], key.translation[2]);
        sequence->setTimeAsLong(i, nanosecondsOf(key.seconds));
        sequence->setTranslation(i, &t);
        sequence->setQuaternion(i, &q);
    }
    sequence->setDuration(static_cast<unsigned long long>(nanosecondsOf(kCycle)));
    return sequence;
}

zeSmartPointer<Sg::zeAnimation> makeAnimation(const std::vector<std::vector<Key>>& bones)
{
    zeSmartPointer<Sg::zeAnimation> animation = Sg::zeAnimation::_instantiateRef();
    animation->setDuration(nanosecondsOf(kCycle));
    for (int bone = 0; bone < kBones; ++bone)
    {
        zeSmartPointer<Sg::zeAnimationTrack> track = Sg::zeAnimationTrack::_instantiateRef();
        track->setName(boneName(bone).c_str());
        track->setSource(makeSequence(bones[static_cast<std::size_t>(bone)]));
        animation->addTrack(track.get(), true);
    }
    return animation;
}

struct Ours
{
    zeSmartPointer<Test::zeTestHierarchy> skeleton = Test::zeTestHierarchy::_instantiateRef();
    zeSmartPointer<Sg::zeAnimation> first;
    zeSmartPointer<Sg::zeAnimation> second;
    zeSmartPointer<Sg::zeAnimationCombiner> combiner = Sg::zeAnimationCombiner::_instantiateRef();
    float sink = 0;

    Ours(const std::vector<std::vector<Key>>& a, const std::vector<std::vector<Key>>& b, bool blended)
        : first(makeAnimation(a)), second(makeAnimation(b))
    {
        for (int bone = 0; bone < kBones; ++bone)
            skeleton->addBone(boneName(bone).c_str(), bone - 1);
        combiner->configure(skeleton.get());
        combiner->setAnimationStateTime(0);
        combiner->add(first.get(), State::kOverride, State::kNone, State::kPlaying);
        if (blended)
        {
            combiner->addManual(second.get(), State::kPlaying, 1, 0);
            combiner->getAnimationState(second.get())->setCurrentBlendRatio(0.5f);
        }
        combiner->update(1);
        // The local time is the global time: the states start at 0.
        for (int i = 0; i < combiner->getStateCount(); ++i)
            combiner->getAnimationStateList()->get(i)->setAnimationTime(0, 0);
    }

    void sample(double seconds)
    {
        const Math::zeMatrix44f* local = combiner->update(nanosecondsOf(seconds));
        sink += local[kBones - 1].m[12];
    }
};

#if ZE_BENCH_OSG_ANIMATION
struct Theirs
{
    struct Channel
    {
        osg::ref_ptr<osgAnimation::Vec3LinearSampler> translation = new osgAnimation::Vec3LinearSampler;
        osg::ref_ptr<osgAnimation::QuatSphericalLinearSampler> rotation = new osgAnimation::QuatSphericalLinearSampler;
    };
    std::vector<std::vector<Channel>> animations;
    std::vector<osg::ref_ptr<osgAnimation::Vec3Target>> translations;
    std::vector<osg::ref_ptr<osgAnimation::QuatTarget>> rotations;
    std::vector<osg::Matrix> local = std::vector<osg::Matrix>(kBones);
    double sink = 0;

    explicit Theirs(const std::vector<const std::vector<std::vector<Key>>*>& keyLists)
    {
        for (const std::vector<std::vector<Key>>* bones : keyLists)
        {
            std::vector<Channel> channels;
            for (const std::vector<Key>& keys : *bones)
            {
                Channel channel;
                for (const Key& key : keys)
                {
                    channel.translation->getOrCreateKeyframeContainer()->push_back(osgAnimation::Vec3Keyframe(
                        key.seconds, osg::Vec3(key.translation[0], key.translation[1], key.translation[2])));
                    channel.rotation->getOrCreateKeyframeContainer()->push_back(osgAnimation::QuatKeyframe(
                        key.seconds,
                        osg::Quat(key.axisAngle[3], osg::Vec3(key.axisAngle[0], key.axisAngle[1], key.axisAngle[2]))));
                }
                channels.push_back(channel);
            }
            animations.push_back(channels);
        }
        for (int bone = 0; bone < kBones; ++bone)
        {
            translations.push_back(new osgAnimation::Vec3Target);
            rotations.push_back(new osgAnimation::QuatTarget);
        }
    }

    void sample(double seconds)
    {
        const double t = std::fmod(seconds, kCycle);
        const float weight = 1.0f / static_cast<float>(animations.size());
        for (std::size_t bone = 0; bone < kBones; ++bone)
        {
            translations[bone]->reset();
            rotations[bone]->reset();
            for (std::vector<Channel>& channels : animations)
            {
                osg::Vec3 translation;
                osg::Quat rotation;
                channels[bone].translation->getValueAt(t, translation);
                channels[bone].rotation->getValueAt(t, rotation);
                translations[bone]->update(weight, translation, 0);
                rotations[bone]->update(weight, rotation, 0);
            }
            local[bone] = osg::Matrix::rotate(rotations[bone]->getValue()) *
                          osg::Matrix::translate(translations[bone]->getValue());
        }
        sink += local[kBones - 1](3, 0);
    }
};
#endif

/// ns per bone of one update at each of `times`.
double measure(const std::function<void(double)>& sample, const std::vector<double>& times)
{
    const auto start = std::chrono::steady_clock::now();
    for (double time : times)
        sample(time);
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / (static_cast<double>(times.size()) * kBones);
}

void printRow(const std::string& measure, const std::vector<double>& ours, const std::vector<double>& theirs)
{
    zeBenchRow row;
    row.measure = measure;
    row.unit = "ns/bone";
    row.ours = zeSummarise(ours);
    if (!theirs.empty())
        row.theirs = zeSummarise(theirs);
    row.notes = std::to_string(kBones) + " bones, " + std::to_string(kKeys) +
                " keys of translation and rotation per bone and animation, " + std::to_string(ours.size()) + " rounds";
    zeBenchTable::printRow(row);
}

/// Bytes of the keys of `animation`: times, translations and rotations as stored, or the
/// quantised payload (16-bit codes with their base and range) beside the times.
std::size_t keyBytes(const Sg::zeAnimation* animation, bool quantised)
{
    std::size_t bytes = 0;
    for (int i = 0; i < animation->getTrackCount(); ++i)
    {
        auto* sequence = Sg::zeTransformSequence1_5::dynamicCast(animation->getAnimationTrack(i)->getSource());
        bytes += sizeof(std::int64_t) * static_cast<std::size_t>(sequence->getKeyFrameCount());
        if (!quantised)
        {
            bytes += sizeof(Math::zeVec3f) * static_cast<std::size_t>(sequence->getTranslationList()->getCount());
            bytes += sizeof(Math::zeQuaternionf) * static_cast<std::size_t>(sequence->getQuaternionList()->getCount());
            continue;
        }
        const Sg::zeCompressedTransformSequence1_5Data* data = sequence->getCompressedData();
        bytes += sizeof(std::uint16_t) * static_cast<std::size_t>(data->getCompressedTranslationList()->getCount() +
                                                                  data->getCompressedQuatList()->getCount());
        bytes += 4 * sizeof(float); // the bases and ranges of the two channels
    }
    return bytes;
}

/// Bytes of the same keys as quantised sequences: 16-bit times and codes, a base and step per list.
std::size_t quantisedSequenceBytes(const std::vector<std::vector<Key>>& keys)
{
    std::size_t bytes = 0;
    for (const std::vector<Key>& bone : keys)
    {
        zeSmartPointer<Sg::zeCompressedAnimationSequenceQS> quantised = Sg::zeCompressedAnimationSequenceQS::_instantiateRef();
        quantised->configure(makeSequence(bone).get());
        bytes += sizeof(std::uint16_t) * static_cast<std::size_t>(quantised->getCompressedTimeList()->getCount() +
                                                                  quantised->getCompressedTranslationList()->getCount() +
                                                                  quantised->getCompressedQuaternionList()->getCount());
        bytes += 4 * sizeof(float);
    }
    return bytes;
}

void printSizes(const std::vector<std::vector<Key>>& keys)
{
    zeSmartPointer<Sg::zeAnimation> animation = makeAnimation(keys);
    const std::size_t raw = keyBytes(animation.get(), false);
    animation->compress(true);
    const std::size_t payload = keyBytes(animation.get(), true);
    const std::size_t sequences = quantisedSequenceBytes(keys);
    const std::string notes = "one animation: " + std::to_string(kBones) + " bones x " + std::to_string(kKeys) + " keys";
    auto percent = [raw](std::size_t bytes) { return "; " + std::to_string(100 * bytes / raw) + "% of raw"; };
    zeBenchTable::printRow({"animation keys, raw", "bytes", {static_cast<double>(raw), {}}, {},
                            notes + ", 64-bit times, float vectors and quaternions"});
    zeBenchTable::printRow({"animation keys, keyframe payload quantised", "bytes", {static_cast<double>(payload), {}}, {},
                            notes + ", 16-bit codes beside the 64-bit times" + percent(payload)});
    zeBenchTable::printRow({"animation keys, quantised sequences", "bytes", {static_cast<double>(sequences), {}}, {},
                            notes + ", 16-bit times and codes" + percent(sequences)});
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
    const std::vector<std::vector<Key>> walk = makeKeys(1);
    const std::vector<std::vector<Key>> wave = makeKeys(2);
    const int frames = quick ? 50 : 4000;
    const int rounds = quick ? 1 : 7;
    std::vector<double> forward, backward, random;
    for (int i = 0; i < frames; ++i)
    {
        forward.push_back(1.0 + i / 60.0);
        backward.push_back(1.0 + (frames - i) / 60.0);
    }
    std::mt19937 generator(3);
    std::uniform_real_distribution<double> anywhere(1.0, 1.0 + 4 * kCycle);
    for (int i = 0; i < frames; ++i)
        random.push_back(anywhere(generator));

    if (!rowsOnly)
        zeBenchTable::printHeader();
    for (bool blended : {false, true})
    {
        Ours ours(walk, wave, blended);
#if ZE_BENCH_OSG_ANIMATION
        std::vector<const std::vector<std::vector<Key>>*> played = {&walk};
        if (blended)
            played.push_back(&wave);
        Theirs theirs(played);
#endif
        for (const auto& [name, times] : {std::pair{"times moving forward", &forward},
                                          std::pair{"times moving backward", &backward},
                                          std::pair{"random times", &random}})
        {
            std::vector<double> oursNs, theirsNs;
            for (int round = 0; round < rounds; ++round)
            {
                oursNs.push_back(measure([&](double t) { ours.sample(t); }, *times));
#if ZE_BENCH_OSG_ANIMATION
                theirsNs.push_back(measure([&](double t) { theirs.sample(t); }, *times));
#endif
            }
            printRow(std::string(blended ? "two animations blended, " : "one animation, ") + name, oursNs, theirsNs);
        }
#if ZE_BENCH_OSG_ANIMATION
        // Keeps the sampled values alive, so that the compiler cannot drop the work.
        if (ours.sink == 12345 && theirs.sink == 12345)
            std::puts("");
#else
        if (ours.sink == 12345)
            std::puts("");
#endif
    }
    printSizes(walk);
    return 0;
}
