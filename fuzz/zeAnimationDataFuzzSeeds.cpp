/*
 * Makes seeds from keyed sequences, their quantised forms, animations with bindings, and the
 * containers that hold them, and probes single objects of these kinds. One plain sequence is the
 * source for the quantised ones, which are damaged only after configure has packed sound keys. The
 * probe tries a cast for each class it knows and calls the matching methods with indices and names
 * on both sides of what is valid. It does not follow references, so the caller has to pass it each
 * object.
 */
#include "fuzz/zeAnimationDataFuzzSeeds.h"
#include "fuzz/zeFuzzSeedSupport.h"

#include <zesg/sg/animation/zeAnimation.h>
#include <zesg/sg/animation/zeAnimationDatabase.h>
#include <zesg/sg/animation/zeAnimationInfo.h>
#include <zesg/sg/animation/zeAnimationModifier.h>
#include <zesg/sg/animation/zeCompressedBezierAnimationSequenceQS.h>
#include <zesg/sg/animation/zeTransformSequence1_5.h>

#include <cmath>

namespace Qel::Fuzz {

namespace {

using Sg::zeCompressedAnimationSequenceQS;
using Sg::zeCompressedBezierAnimationSequenceQS;
using Sg::zeTransformSequence1_5;

// The 64-bit type matters: key numbers are multiplied by this step to give times.
constexpr long long kStep = 1LL << 25;

zeSmartPointer<zeTransformSequence1_5> makeKeys(int keys)
{
    zeSmartPointer<zeTransformSequence1_5> sequence = zeTransformSequence1_5::_instantiateRef();
    sequence->setComponentChannels(zeTransformSequence1_5::TRANSLATION | zeTransformSequence1_5::QUATERNION_ROTATION);
    // The count comes first because the setters in the loop address keys by index.
    sequence->setKeyFrameCount(keys);
    for (int i = 0; i < keys; ++i)
    {
        const float f = static_cast<float>(i);
        // Values grow with the key number, so a mixed-up key shows: key 2 moves by (2, -4, 1) and
        // turns by 0.8 radians about z.
        const Math::zeVec3f move(f, -2 * f, 0.5f * f);
        Math::zeMatrix44f turn;
        turn.makeRotationRadians(0.4f * f, {0, 0, 1});
        Math::zeQuaternionf q;
        q.setMatrix(turn);
        sequence->setTimeAsLong(i, i * kStep);
        sequence->setTranslation(i, &move);
        sequence->setQuaternion(i, &q);
    }
    sequence->setInterpolationMethod(zeTransformSequence1_5::TRANSLATION, zeTransformSequence1_5::BEZIER);
    // All keys get curve data, which the Bézier form packed from this sequence has to draw on.
    for (int i = 0; i < keys; ++i)
        sequence->setInterpolationData(i, zeTransformSequence1_5::TRANSLATION, {0, 1, 0}, {1, 0, 1});
    // The last key lies at keys - 1 steps, so the loop runs on for two steps beyond it: with 4
    // keys, the last is at step 3 and the duration is 5 steps.
    sequence->setDuration(static_cast<unsigned long long>(keys + 1) * kStep);
    sequence->setPlayMode(zeTransformSequence1_5::LOOP);
    return sequence;
}

// The source sequence is a temporary that lives until the end of the configure statement, so the
// packed sequence must take what it needs during that call.
template <class Sequence>
zeSmartPointer<Sequence> makePacked(int keys)
{
    zeSmartPointer<Sequence> packed = Sequence::_instantiateRef();
    packed->configure(makeKeys(keys).get());
    return packed;
}

// The three tracks cover three cases: hips has a quantised source, l_leg a plain one, and r_leg
// none at all.
zeSmartPointer<Sg::zeAnimation> makeAnimation()
{
    zeSmartPointer<Sg::zeAnimation> animation = Sg::zeAnimation::_instantiateRef();
    animation->setName("walk");
    const char* names[] = {"hips", "l_leg", "r_leg"};
    for (int i = 0; i < 3; ++i)
    {
        zeSmartPointer<Sg::zeAnimationTrack> track = Sg::zeAnimationTrack::_instantiateRef();
        track->setName(names[i]);
        if (i == 0)
            track->setSource(makePacked<zeCompressedAnimationSequenceQS>(4).get());
        else if (i == 1)
            track->setSource(makeKeys(3).get());
        animation->addTrack(track.get(), i != 2);
    }
    // A binding as a file may hold it: no hierarchy, a table naming tracks that do not exist and
    // swaps of bones that do not exist.
    zeSmartPointer<Sg::zeAnimationBinding> binding = Sg::zeAnimationBinding::_instantiateRef();
    binding->_boneTrackIdxArray.resize(4, binding->getMemoryPool());
    // Bones 0, 1 and 2 map to tracks 2, 1 and 0. Bone 3 maps to 1073741824, far beyond the three
    // tracks.
    for (int i = 0; i < 4; ++i)
        binding->_boneTrackIdxArray[i] = i == 3 ? 1 << 30 : 2 - i;
    // More bindings are claimed than the table's four entries.
    binding->setBindCount(9);
    binding->addSwap(-1, -2, Sg::zeAnimationBinding::PlaneYZ);
    binding->addSwap(0, 3, Sg::zeAnimationBinding::PlaneXY);
    // The lowest int is written as a subtraction because 2147483648 does not fit in an int. The 9
    // is cast in to stand for a reflection type outside the named ones.
    binding->addSwap(-2147483647 - 1, 5, static_cast<Sg::zeAnimationBinding::ReflectionType>(9));
    binding->setBoneReflectionType(0, 1);
    // Appended straight to the list, so the damaged table goes in as it is instead of being built
    // from a hierarchy.
    animation->getBindingList()->append(binding.get());
    return animation;
}

} // namespace

std::vector<std::pair<std::string, Core::zeZEBContents>> zeFuzzAnimationDataSeeds()
{
    std::vector<std::pair<std::string, Core::zeZEBContents>> seeds;
    seeds.emplace_back("quantised-sequence", single(makePacked<zeCompressedAnimationSequenceQS>(5).get(), "packed"));
    seeds.emplace_back("quantised-bezier-sequence",
                       single(makePacked<zeCompressedBezierAnimationSequenceQS>(5).get(), "curved"));

    // Six keys went in, but the lists now claim 7 translations and 5 curve entries, and there is
    // one time code too many. A reader that trusts one count for all the lists would run past the
    // shorter ones.
    zeSmartPointer<zeCompressedBezierAnimationSequenceQS> short_ = makePacked<zeCompressedBezierAnimationSequenceQS>(6);
    short_->getCompressedTranslationList()->setCount(7);
    short_->getCompressedBezierTranslationData()->setCount(5);
    short_->getCompressedTimeList()->append(0xFFFF);
    seeds.emplace_back("quantised-counts-disagree", single(short_.get(), "short"));

    zeSmartPointer<zeCompressedAnimationSequenceQS> nan = makePacked<zeCompressedAnimationSequenceQS>(4);
    nan->_quaternionBase = std::nanf("");
    nan->_translationRangeOverMaxUShort = INFINITY;
    // With its top bit set, 0x8005 is 32773 as an unsigned 16-bit number but -32763 as a signed
    // one, so the third time falls out of order under either reading.
    nan->getCompressedTimeList()->get(2) = 0x8005;
    nan->_interpolationMethod[1] = 200;
    nan->_lastTime = 99;
    seeds.emplace_back("quantised-nan-and-times-out-of-order", single(nan.get(), "nan"));

    seeds.emplace_back("animation-with-binding", single(makeAnimation().get(), "walk"));

    zeSmartPointer<Sg::zeAnimationDatabase> database = Sg::zeAnimationDatabase::_instantiateRef();
    database->setName("anims");
    database->addAnimation(makeAnimation().get());
    // An animation without name, tracks or duration, to sit in the database beside a full one.
    zeSmartPointer<Sg::zeAnimation> empty = Sg::zeAnimation::_instantiateRef();
    database->addAnimation(empty.get());
    zeSmartPointer<Sg::zeAnimationInfo> info = Sg::zeAnimationInfo::_instantiateRef();
    info->setName("tokens");
    info->addToken("b", makeKeys(2).get());
    // A token may have a name and no source.
    info->addToken("a", nullptr);
    // Out of order and repeated, as a file may hold them.
    zeSmartPointer<Sg::zeAnimationToken> repeated = Sg::zeAnimationToken::_instantiateRef();
    repeated->setTransformName("a");
    // Going to the list directly avoids addToken, so the second "a" stays as a separate entry
    // after the first.
    info->_data->append(repeated.get());
    zeSmartPointer<Sg::zeAnimationModifier> modifier = Sg::zeAnimationModifier::_instantiateRef();
    // The bone number is negative and the second argument is null, so code using the modifier has
    // to cope with both.
    modifier->configure(-5, nullptr, Sg::zeAnimationModifier::kPost);
    zeSmartPointer<Sg::zeAnimationModifierList> modifiers = Sg::zeAnimationModifierList::_instantiateRef();
    modifiers->append(modifier.get());
    Core::zeZEBContents contents;
    // The database and the info go in as infos and the modifier list as an entry, so a walk has to
    // start from both lists to reach everything here.
    contents.infos.emplace_back(database.get());
    contents.infos.emplace_back(info.get());
    contents.entries.push_back({Core::zeStringRef("modifiers"), modifiers.get()});
    seeds.emplace_back("animation-database-and-info", contents);
    return seeds;
}

// The casts are tried one after another, not as alternatives, so an object that fits several
// classes goes through each matching block.
void zeFuzzExerciseAnimationData(Core::zeObject* object)
{
    if (auto* packed = zeCompressedAnimationSequenceQS::dynamicCast(object))
    {
        Math::zeVec3f t;
        Math::zeQuaternionf q;
        // Runs from one before the first key to one past the last: for 5 keys, -1 to 5. The cap of
        // 64 bounds the work when a file claims a huge count.
        for (int i = -1; i <= packed->getKeyFrameCount() && i < 64; ++i)
        {
            packed->getTranslation(i, t);
            packed->getTranslation(i);
            packed->getQuaternion(i, q);
            packed->getTimeAsLong(i);
        }
        if (auto* curved = zeCompressedBezierAnimationSequenceQS::dynamicCast(object))
            for (int j = -1; j < 2 * curved->getKeyFrameCount() + 2 && j < 130; ++j)
                curved->getInterpolationDataTranslation(j, t);
    }
    if (auto* binding = Sg::zeAnimationBinding::dynamicCast(object))
    {
        // Swaps and reflection change the binding first, so the reads below see the altered table,
        // including bone numbers it has no entry for.
        binding->applySwapListToBinding();
        binding->reflect(Sg::zeAnimationBinding::PlaneXZ);
        for (int bone = -1; bone < 8; ++bone)
            binding->getBoneReflectionType(bone);
    }
    if (auto* animation = Sg::zeAnimation::dynamicCast(object))
    {
        for (int i = 0; i < animation->getBindCount(); ++i)
            for (int bone = -1; bone < 8; ++bone)
                animation->getAnimationTrack(animation->getBindingList()->get(i), bone);
        // Differs from the seed's track "hips" only in case.
        animation->getAnimationTrack("HIPS");
        animation->uncompress(false);
        // Comes last because it may replace the bindings that the loop above reads.
        animation->rebind();
    }
    if (auto* database = Sg::zeAnimationDatabase::dynamicCast(object))
    {
        // The names range from those of the seed's own database and animation to a prefix with
        // nothing after it, and include an index with no matching track.
        for (const char* name : {"anims", "walk", "__TS__walk 0", "__TS__walk 2", "__TS__ walk 99", "__TS__"})
            database->resolve(name, nullptr);
    }
    if (auto* info = Sg::zeAnimationInfo::dynamicCast(object))
    {
        // A missing token passes a null name on to getSource. For a repeated name, the lookup is
        // made once for each copy.
        for (unsigned i = 0; i < info->getTokenCount(); ++i)
            info->getSource(info->getToken(i) != nullptr ? info->getToken(i)->getTransformName() : nullptr);
    }
}

} // namespace Qel::Fuzz
