/*
 * Builds animation combiners and states in memory, one of them consistent and the others
 * contradictory on purpose, and runs the combiners and states found in given contents through
 * extreme clock times. The hierarchy class supplies a simple chain of bones, and the animations
 * name their tracks after those bones so that the two can be matched. Seeds start as working
 * objects and are damaged afterwards, because building them already updates the combiner. The
 * exerciser follows references from the entries and treats combiners and states differently; it
 * changes the objects it visits.
 */
#include "fuzz/zeAnimationCombinerFuzzSeeds.h"
#include "fuzz/zeFuzzSeedSupport.h"

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeReferenceWalk.h>
#include <zesg/sg/animation/zeAnimationCombiner.h>
#include <zesg/sg/animation/zeTransformSequence1_5.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace Qel::Fuzz {

// A file may give any number of bones; the exercise stays quick.
constexpr int kMaxBones = 256;

/// A chain of bones whose count is that of its bind-pose translations.
class zeFuzzHierarchy : public Sg::zeAnimationHierarchy
{
    ZE_OBJECT(zeFuzzHierarchy, Sg::zeAnimationHierarchy)

public:
    // Does nothing, so the matrices passed in stay as the caller left them.
    void update(Sg::zeTraversal*, Sg::zeActor*, const Math::zeMatrix44f*, Math::zeMatrix44f*, Math::zeMatrix44f*,
                Sg::zeAnimationModifierList*) override
    {
    }
    // The cap keeps each valid bone number inside the table of names: 1000 translations count as
    // 256 bones, numbered 0 to 255.
    int getBoneCount() const override { return std::min(getBoneTranslationCount(), kMaxBones); }
    int getJointCount() const override { return getBoneCount(); }
    const char* getBoneName(int bone) const override
    {
        // The range is checked before the table is indexed, since callers may pass bone numbers
        // read from a file. The pointer refers to the static table, which does not change once
        // built.
        return bone >= 0 && bone < getBoneCount() ? names()[static_cast<std::size_t>(bone)].c_str() : nullptr;
    }
    Core::zeStringRef getBoneNameRef(int bone) override
    {
        return bone >= 0 && bone < getBoneCount() ? names()[static_cast<std::size_t>(bone)] : Core::zeStringRef();
    }
    // Bone 3 has parent 2. The root, bone 0, gives -1, and so does a number outside the chain.
    int getParent(int bone) const override { return bone > 0 && bone < getBoneCount() ? bone - 1 : -1; }

private:
    // Built on the first call and then shared by all hierarchies. It needs kMaxBones entries,
    // because getBoneCount may return that many.
    static const std::vector<Core::zeStringRef>& names()
    {
        static const std::vector<Core::zeStringRef> all = [] {
            std::vector<Core::zeStringRef> made;
            for (int i = 0; i < kMaxBones; ++i)
                made.emplace_back(("bone" + std::to_string(i)).c_str());
            return made;
        }();
        return all;
    }
};

ZE_DEFINE_OBJECT(zeFuzzHierarchy)

namespace {

using Sg::zeAnimation;
using Sg::zeAnimationCombiner;
using Sg::zeAnimationState;
using State = Sg::zeAnimationState;

constexpr long long kSecond = 1'000'000'000;


// The count must not be negative, as it is cast to an unsigned size. Each bone rests one unit
// along y from its parent.
zeSmartPointer<zeFuzzHierarchy> makeHierarchy(int bones)
{
    zeSmartPointer<zeFuzzHierarchy> hierarchy = zeFuzzHierarchy::_instantiateRef();
    std::vector<Math::zeVec3f> rest(static_cast<std::size_t>(bones), Math::zeVec3f(0.0f, 1.0f, 0.0f));
    // The setter below receives a bare pointer without a count, so the array must have its size
    // first, and rest must hold as many vectors.
    hierarchy->_boneTranslationArray.resize(bones, hierarchy->getMemoryPool());
    hierarchy->setBoneTranslationArray(rest.data());
    return hierarchy;
}

/// Tracks for the first `bones` bones: sampled from a two-key sequence, or a constant pose.
zeSmartPointer<zeAnimation> makeAnimation(const char* name, int bones, bool sampled)
{
    zeSmartPointer<zeAnimation> animation = zeAnimation::_instantiateRef();
    animation->setName(name);
    animation->setDuration(kSecond);
    for (int bone = 0; bone < bones; ++bone)
    {
        zeSmartPointer<Sg::zeAnimationTrack> track = Sg::zeAnimationTrack::_instantiateRef();
        // The names follow the same pattern as the hierarchy's bones; other names would leave the
        // tracks without a matching bone.
        track->setName(("bone" + std::to_string(bone)).c_str());
        if (sampled)
        {
            zeSmartPointer<Sg::zeTransformSequence1_5> keys = Sg::zeTransformSequence1_5::_instantiateRef();
            // Only key 1 gets a time and a translation. Key 0 keeps what setKeyFrameCount gave it,
            // and the second key falls exactly at the animation's duration.
            keys->setKeyFrameCount(2);
            keys->setTimeAsLong(1, kSecond);
            const Math::zeVec3f move(1.0f, 0.0f, 0.0f);
            keys->setTranslation(1, &move);
            track->setSource(keys);
        }
        // The flag alternates so that both values occur: true for bones 0 and 2, false for bones 1
        // and 3.
        animation->addTrack(track.get(), bone % 2 == 0);
    }
    return animation;
}

/// walk (sampled) overriding, jump blending in, run waiting for a point of walk.
zeSmartPointer<zeAnimationCombiner> makeCombiner(int bones)
{
    zeSmartPointer<zeAnimationCombiner> combiner = zeAnimationCombiner::_instantiateRef();
    combiner->setName("combiner");
    combiner->configure(makeHierarchy(bones));
    combiner->setAnimationStateTime(0);
    zeSmartPointer<zeAnimation> walk = makeAnimation("walk", bones, true);
    zeSmartPointer<zeAnimation> jump = makeAnimation("jump", bones, false);
    zeSmartPointer<zeAnimation> run = makeAnimation("run", bones, true);
    zeSmartPointer<Sg::zeAnimationTransitionDefinition> definition = Sg::zeAnimationTransitionDefinition::_instantiateRef();
    definition->configure(walk.get(), nullptr);
    zeSmartPointer<Sg::zeAnimationTransitionPoint> point = Sg::zeAnimationTransitionPoint::_instantiateRef();
    point->configure(kSecond / 2, 0.0f, 1.0f, kSecond / 4, 0);
    // The point and its definition are attached to run before run is added below, so the combiner
    // finds them when it starts that animation against walk.
    definition->addTransitionPoint(point.get());
    run->addTransitionDefinition(definition.get());
    combiner->add(walk.get(), State::kOverride, State::kNone, State::kPlaying);
    combiner->addDynamic(jump.get(), State::kBlend, State::kEaseIn, State::kPlaying, 1, 0.0f, 1.0f, kSecond, 0);
    combiner->add(run.get(), State::kTween, State::kEaseInReplace, State::kPlaying, 2);
    // Two early updates, at 0.1 s and 0.2 s, leave the combiner in mid-blend: jump was given a
    // full second, and the transition point on walk lies at 0.5 s.
    combiner->update(kSecond / 10);
    combiner->update(kSecond / 5);
    return combiner;
}

// Times first climb from the lowest to the highest 64-bit value, then fall back to 9 s and 10 s,
// so the combiner also meets a clock that runs backwards. It ends up emptied by removeAll.
void exerciseCombiner(zeAnimationCombiner* combiner)
{
    constexpr long long kMax = std::numeric_limits<long long>::max();
    constexpr long long kMin = std::numeric_limits<long long>::min();
    for (long long t : {kMin, -kSecond, 0LL, 1LL, kSecond / 3, 7 * kSecond, 1LL << 50, kMax})
        combiner->update(t);
    // The bone count may come from a file, so the tracks made here are limited to 8. A count of
    // zero or less gives an animation without tracks.
    zeSmartPointer<zeAnimation> extra = makeAnimation("extra", std::min(combiner->getBoneCount(), 8), true);
    combiner->add(extra.get(), State::kBlend, State::kEaseOut, State::kPlaying);
    combiner->update(9 * kSecond);
    combiner->addPausedFromCacheMatrix(nullptr);
    combiner->update(10 * kSecond);
    combiner->remove(extra.get());
    combiner->removeAll();
}

// Each round feeds one time to all the calls and doubles the speed that getTimeScale reports. A
// scale that is not a number stays so when doubled, which keeps the bad clock seed bad.
void exerciseState(State* state)
{
    for (long long t : {std::numeric_limits<long long>::min(), 0LL, 3 * kSecond, std::numeric_limits<long long>::max()})
    {
        state->updateLocalTime(t);
        state->setPlaySpeed(state->getTimeScale() * 2.0f, t);
        state->setAnimationTime(t, t);
        state->cacheCycleTime();
    }
}

} // namespace

// The hierarchy class is defined here and not in the library, so the library's own registration
// does not cover it.
void zeFuzzRegisterCombiner()
{
    zeFuzzHierarchy::arkRegister();
}

std::vector<std::pair<std::string, Core::zeZEBContents>> zeFuzzCombinerSeeds()
{
    std::vector<std::pair<std::string, Core::zeZEBContents>> seeds;
    seeds.emplace_back("combiner", single(makeCombiner(4), "combiner"));

    // Arrays and lists of another bone count, a base past its list, a stray entry.
    zeSmartPointer<zeAnimationCombiner> disagreeing = makeCombiner(5);
    // The combiner was built for 5 bones, but now has 2 cache matrices and 9 result quaternions,
    // so loops bounded by one size overrun or fall short of another.
    disagreeing->_animationCacheMatrixArray.resize(2, disagreeing->getMemoryPool());
    disagreeing->_resultQuaternionArray.resize(9, disagreeing->getMemoryPool());
    disagreeing->getBoneInfoList(1)->removeAll();
    // Written while index 2 is still inside the list; the cut to 3 entries on the next line keeps
    // this bad base and drops those of bones 3 and 4.
    disagreeing->_boneInfoListBase->get(2) = 40;
    disagreeing->_boneInfoListBase->setCount(3);
    zeSmartPointer<State> stray = State::_instantiateRef();
    zeSmartPointer<Sg::zeAnimationCombinerBoneInfo> entry = Sg::zeAnimationCombinerBoneInfo::_instantiateRef();
    // The state behind this entry was not added to the combiner, so a search of the combiner's own
    // states does not find it.
    entry->configure(stray.get(), nullptr, 0, false);
    entry->setReflect(7);
    disagreeing->getBoneInfoList(0)->append(entry.get());
    disagreeing->getBoneInfoList(3)->get(0)->setReflect(-5);
    seeds.emplace_back("combiner-disagreeing", single(disagreeing, "disagreeing"));

    zeSmartPointer<zeAnimationCombiner> unconfigured = zeAnimationCombiner::_instantiateRef();
    unconfigured->_animationStateList->append(stray.get());
    seeds.emplace_back("combiner-without-hierarchy", single(unconfigured, "unconfigured"));

    zeSmartPointer<State> clock = State::_instantiateRef();
    clock->configure(makeAnimation("clock", 1, true), State::kTween, State::kEaseInReplaceAll, State::kFinished);
    clock->setTimeScale(std::nanf(""));
    clock->setTimeBias(std::numeric_limits<long long>::max());
    // The duration turns negative only after configure has seen the animation with its normal
    // length.
    clock->getAnimation()->setDuration(-3);
    seeds.emplace_back("state-bad-clock", single(clock, "clock"));
    return seeds;
}

// The walk starts from the entries alone; objects listed under infos are not visited unless an
// entry leads to them.
void zeFuzzExerciseCombiner(const Core::zeZEBContents& contents)
{
    std::vector<Core::zeObject*> pending;
    for (const Core::zeZEBEntry& entry : contents.entries)
        pending.push_back(entry.object.get());
    std::set<Core::zeObject*> seen;
    while (!pending.empty())
    {
        Core::zeObject* object = pending.back();
        pending.pop_back();
        // Skipping null and already visited objects lets the walk end even when references form a
        // cycle.
        if (object == nullptr || !seen.insert(object).second)
            continue;
        Core::zeForEachCountedReference(object, false, [&pending](Core::zeObject* child) { pending.push_back(child); });
        if (auto* combiner = zeAnimationCombiner::dynamicCast(object))
            exerciseCombiner(combiner);
        else if (auto* state = State::dynamicCast(object))
            exerciseState(state);
    }
}

} // namespace Qel::Fuzz
