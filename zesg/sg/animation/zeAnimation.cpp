/*
 * Holds named animation tracks, matches them to the bones of hierarchies and builds tracks from
 * the transforms of a compiled graph. A binding stores a track index per bone, so adding or
 * removing a track through addTrack or removeTrack rebuilds the bindings by name. A bit mask
 * parallel to the track list tells which tracks use their translation; without a mask none does.
 * bind and bindReflected return a stored binding or make one. Extraction first collects the node
 * records and the settings that all tracks share, then turns each record into a track.
 */
#include <zesg/sg/animation/zeAnimation.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeRegistry.h>
#include <zesg/platform/utils/zeGetRegistryValue.h>
#include <zesg/sg/animation/zeTransformSequence1_5.h>
#include <zesg/sg/compile/zeCompileTraversal.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeAnimation, zeAnimationBindingList, zeAnimationTrackList, zeAnimationTransitionDefinitionList,
                 Core::zeBitMask)
ZE_DEFINE_FIELDS(zeAnimation)
ZE_DEFINE_OBJECT(zeAnimationList, zeAnimation)

// ---- tracks -------------------------------------------------------------------------------------

int zeAnimation::addTrack(zeAnimationTrack* track, bool useTranslation)
{
    if (track == nullptr || !_trackList)
        return -1;
    const int index = _trackList->append(track);
    if (index < 0)
        return -1;
    if (_useAnimationTransBoolArray)
    {
        // An existing mask grows with each track, even one without translation, so that bit i
        // keeps belonging to track i.
        _useAnimationTransBoolArray->setBitCount(index + 1);
        if (useTranslation)
            _useAnimationTransBoolArray->setBit(index);
    }
    else if (useTranslation)
    {
        // The mask is made only for the first track that uses translation. If that track gets
        // index 3, the mask gets four bits, the lower three standing for the tracks already there.
        _useAnimationTransBoolArray.adopt(Core::zeBitMask::_instantiateFromPool(getMemoryPool()));
        _useAnimationTransBoolArray->setBitCount(index + 1);
        _useAnimationTransBoolArray->setBit(index);
    }
    // The new track may match bones that had none until now, so the stored bindings are out of
    // date.
    rebind();
    return index;
}

void zeAnimation::removeTrack(int index)
{
    if (index < 0 || index >= getTrackCount())
        return;
    _trackList->remove(index);
    // The mask may be missing or shorter than the track list; then there is no bit to take out.
    if (Core::zeBitMask* mask = _useAnimationTransBoolArray.get(); mask != nullptr && index < mask->getBitCount())
    {
        // Moves each later bit down one place, as the tracks have moved. Removing index 1 from
        // bits 0, 1, 0, 1 leaves 0, 0, 1 once the last place is cut off.
        for (int bit = index; bit + 1 < mask->getBitCount(); ++bit)
        {
            if (mask->isBitSet(bit + 1))
                mask->setBit(bit);
            else
                mask->clearBit(bit);
        }
        mask->setBitCount(mask->getBitCount() - 1);
    }
    // Tracks after the removed one now have an index one lower, so the indexes held by bindings
    // would point at the wrong tracks.
    rebind();
}

zeAnimationTrack* zeAnimation::getAnimationTrack(int index) const
{
    return index >= 0 && index < getTrackCount() ? _trackList->get(index) : nullptr;
}

const char* zeAnimation::getTrackName(int index) const
{
    const zeAnimationTrack* track = getAnimationTrack(index);
    return track != nullptr ? track->getName() : nullptr;
}

int zeAnimation::getTrackIndex(const char* name) const
{
    if (name == nullptr)
        return -1;
    // The match is exact, case included, and the first of several tracks with the same name wins.
    for (int i = 0; i < getTrackCount(); ++i)
        if (const char* trackName = getTrackName(i); trackName != nullptr && std::strcmp(trackName, name) == 0)
            return i;
    return -1;
}

int zeAnimation::getTrackIndex(const Core::zeStringRef& name) const
{
    // An unnamed bone must not be matched with an unnamed track.
    if (name.isNull())
        return -1;
    for (int i = 0; i < getTrackCount(); ++i)
        if (const zeAnimationTrack* track = _trackList->get(i); track != nullptr && track->getNameRef() == name)
            return i;
    return -1;
}

zeAnimationTrack* zeAnimation::getAnimationTrack(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    // Ignores case, unlike getTrackIndex: a track named "Head" is found here as "head" but not
    // there.
    for (int i = 0; i < getTrackCount(); ++i)
        if (const char* trackName = getTrackName(i); trackName != nullptr && strcasecmp(trackName, name) == 0)
            return _trackList->get(i);
    return nullptr;
}

bool zeAnimation::getUseAnimationTranslationBool(int index) const
{
    return _useAnimationTransBoolArray && _useAnimationTransBoolArray->isBitSet(index);
}

void zeAnimation::setUseAnimationTranslationBool(int index, bool use)
{
    // Without a mask the call has no effect; it does not create one.
    if (!_useAnimationTransBoolArray || index < 0)
        return;
    if (use)
        _useAnimationTransBoolArray->setBit(index);
    else
        _useAnimationTransBoolArray->clearBit(index);
}

// ---- bindings -----------------------------------------------------------------------------------

zeSmartPointer<zeAnimationBinding> zeAnimation::bindByName(zeAnimationHierarchy* hierarchy) const
{
    // The new binding belongs to no list yet, so giving up below leaves the animation unchanged.
    zeSmartPointer<zeAnimationBinding> binding;
    binding.adopt(zeAnimationBinding::_instantiateFromPool(getMemoryPool()));
    if (!binding->configure(hierarchy))
        return nullptr;
    int bound = 0;
    for (int bone = 0; bone < hierarchy->getBoneCount(); ++bone)
    {
        // A bone without a track of its name gets -1. The count is of bones, not tracks, so two
        // bones of the same name sharing one track add two.
        const int track = getTrackIndex(hierarchy->getBoneNameRef(bone));
        binding->setBoneTrackIndex(bone, track);
        bound += track >= 0 ? 1 : 0;
    }
    // A binding that drives no bone is not worth keeping; callers see null and report 0.
    if (bound == 0)
        return nullptr;
    binding->setBindCount(bound);
    return binding;
}

int zeAnimation::createAndAppendNewBinding(zeAnimationHierarchy* hierarchy, zeAnimationBinding*& binding)
{
    binding = nullptr;
    zeSmartPointer<zeAnimationBinding> made = bindByName(hierarchy);
    if (!made || !_bindingList || _bindingList->append(made.get()) < 0)
        return 0;
    // The caller gets a plain pointer to the binding in the list. A later addTrack or removeTrack
    // replaces or drops that binding, so the pointer must not be kept across them.
    binding = made.get();
    return binding->getBindCount();
}

int zeAnimation::findBinding(const zeAnimationHierarchy* hierarchy, bool reflected, zeAnimationBinding*& binding) const
{
    binding = nullptr;
    for (int i = 0; i < getBindCount(); ++i)
    {
        // The hierarchy is compared by identity, and the reflected flag keeps apart the plain and
        // the mirrored binding that one hierarchy may have side by side.
        zeAnimationBinding* candidate = _bindingList->get(i);
        if (candidate != nullptr && candidate->getSkeleton() == hierarchy && candidate->isReflected() == reflected)
        {
            binding = candidate;
            return i;
        }
    }
    return -1;
}

int zeAnimation::getBinding(const zeAnimationHierarchy* hierarchy, zeAnimationBinding*& binding) const
{
    return findBinding(hierarchy, false, binding);
}

int zeAnimation::getReflectedBinding(const zeAnimationHierarchy* hierarchy, zeAnimationBinding*& binding) const
{
    return findBinding(hierarchy, true, binding);
}

int zeAnimation::getBinding(const zeAnimationBinding* binding) const
{
    return binding != nullptr && _bindingList ? _bindingList->find(binding) : -1;
}

int zeAnimation::bind(zeAnimationHierarchy* hierarchy, zeAnimationBinding*& binding)
{
    // Reusing the stored binding keeps repeated calls from appending duplicates.
    if (getBinding(hierarchy, binding) >= 0)
        return binding->getBindCount();
    return createAndAppendNewBinding(hierarchy, binding);
}

int zeAnimation::bind(zeAnimationHierarchy* hierarchy)
{
    zeAnimationBinding* binding = nullptr;
    return bind(hierarchy, binding);
}

int zeAnimation::bindReflected(zeAnimationHierarchy* hierarchy, zeAnimationBinding*& binding, ReflectionType type)
{
    if (getReflectedBinding(hierarchy, binding) >= 0)
        return binding->getBindCount();
    // The binding starts as a plain one matched by name, and reflect then changes it in place in
    // the list.
    const int bound = createAndAppendNewBinding(hierarchy, binding);
    if (binding == nullptr)
        return bound;
    binding->reflect(type);
    // A hierarchy without left and right names still gets a reflected binding, so that the next
    // call finds it instead of appending another.
    if (!binding->isReflected())
        binding->setBoneReflectionType(0, -1);
    return bound;
}

void zeAnimation::unbind(const zeAnimationHierarchy* hierarchy)
{
    zeAnimationBinding* binding = nullptr;
    // Only the plain binding goes; a reflected one for the same hierarchy stays.
    if (const int index = getBinding(hierarchy, binding); index >= 0)
        _bindingList->remove(index);
}

zeAnimationTrack* zeAnimation::getAnimationTrack(zeAnimationHierarchy* hierarchy, int bone)
{
    zeAnimationBinding* binding = nullptr;
    // This lookup can change the animation: a hierarchy not bound yet gets a binding appended to
    // the list when a bone matches.
    bind(hierarchy, binding);
    return getAnimationTrack(binding, bone);
}

void zeAnimation::rebind()
{
    // Runs from the end, so that removing an entry does not shift those still to be visited.
    for (int i = getBindCount() - 1; i >= 0; --i)
    {
        const zeAnimationBinding* old = _bindingList->get(i);
        zeSmartPointer<zeAnimationBinding> made = old != nullptr ? bindByName(old->getSkeleton()) : nullptr;
        if (!made)
        {
            // No bone matches any track now, or the entry was null. A dropped binding does not
            // return by itself when a matching track is added later; bind has to be called again.
            _bindingList->remove(i);
            continue;
        }
        // The fresh binding is a plain one. Marking bone 0 keeps it reflected, so
        // getReflectedBinding still finds it even when there are no swaps to repeat.
        if (old->isReflected())
            made->setBoneReflectionType(0, -1);
        if (const Core::zeIntList* swaps = old->getChainSwapList(); swaps != nullptr)
        {
            // Swaps lie flat in the list, three numbers each: two bones and the reflection type.
            // An incomplete group at the end is ignored, so 7 numbers give the swaps at 0 and 3.
            for (int entry = 0; entry + 2 < swaps->getCount(); entry += 3)
                made->addSwap(swaps->get(entry), swaps->get(entry + 1),
                              static_cast<ReflectionType>(swaps->get(entry + 2)));
            made->applySwapListToBinding();
        }
        // Comes last because the old binding and its swap list are read up to this point, and the
        // list may hold the only reference to them.
        _bindingList->set(i, made.get());
    }
}

int zeAnimation::reflectAllBindings(ReflectionType type)
{
    int pairs = 0;
    for (int i = 0; i < getBindCount(); ++i)
        if (zeAnimationBinding* binding = _bindingList->get(i); binding != nullptr)
            pairs += binding->reflect(type);
    return pairs;
}

int zeAnimation::reflectAllBindings(const char* left, const char* right, bool prefixMode, ReflectionType type)
{
    int pairs = 0;
    // Bindings already reflected are passed over, so repeating the call with other names does not
    // swap their bones again.
    for (int i = 0; i < getBindCount(); ++i)
        if (zeAnimationBinding* binding = _bindingList->get(i); binding != nullptr && !binding->isReflected())
            pairs += binding->reflect(left, right, prefixMode, type);
    return pairs;
}

// ---- sources ------------------------------------------------------------------------------------

bool zeAnimation::compress(bool releaseUncompressed)
{
    bool all = true;
    for (int i = 0; i < getTrackCount(); ++i)
    {
        const zeAnimationTrack* track = _trackList->get(i);
        auto* sequence = track != nullptr ? zeTransformSequence1_5::dynamicCast(track->getSource()) : nullptr;
        // The call stands before `&& all` so that one failure does not keep the remaining
        // sequences from being compressed. Tracks with other kinds of source, or none, do not
        // affect the result.
        if (sequence != nullptr && !sequence->compressed())
            all = sequence->compress(releaseUncompressed) && all;
    }
    return all;
}

bool zeAnimation::uncompress(bool releaseCompressed)
{
    bool all = true;
    for (int i = 0; i < getTrackCount(); ++i)
    {
        const zeAnimationTrack* track = _trackList->get(i);
        auto* sequence = track != nullptr ? zeTransformSequence1_5::dynamicCast(track->getSource()) : nullptr;
        // As in compress, each sequence is tried even after a failure, and the result tells
        // whether all succeeded.
        if (sequence != nullptr && sequence->compressed())
            all = sequence->uncompress(releaseCompressed) && all;
    }
    return all;
}

bool zeAnimation::addTransitionDefinition(zeAnimationTransitionDefinition* definition)
{
    if (definition == nullptr)
        return false;
    // The list is made on first use, which is why the other transition methods test it for null.
    if (!_transitionList)
        _transitionList.adopt(zeAnimationTransitionDefinitionList::_instantiateFromPool(getMemoryPool()));
    return _transitionList->append(definition) >= 0;
}

bool zeAnimation::removeTransitionDefinition(const zeAnimationTransitionDefinition* definition)
{
    return _transitionList && definition != nullptr && _transitionList->removeByValue(definition) == kSuccess;
}

bool zeAnimation::hasTransitionDefinitionFrom(const zeAnimation* base) const
{
    for (int i = 0; _transitionList && i < _transitionList->getCount(); ++i)
        if (_transitionList->get(i) != nullptr && _transitionList->get(i)->getBaseAnimation() == base)
            return true;
    return false;
}

// ---- extraction ---------------------------------------------------------------------------------

namespace {

/// The play of transforms extracted without a source: 1/30 s.
constexpr long long kExtractionFrame = 33'333'333;
constexpr float kConstantTolerance = 0.01f;

/// True when every translation key lies within 1% of the first key's length of the first key.
bool constantTranslation(const zeTransformSequence1_5* sequence)
{
    const int count = sequence->getTranslationCount();
    if (count == 0)
        return true;
    const Math::zeVec3f first = *sequence->getTranslation(0);
    // A first key at the origin has no length to measure against, so 1 stands in and the tolerance
    // becomes an absolute 0.01. With a first key of length 50, each component may differ by up to
    // 0.5.
    const float length = first.length() > 0.0f ? first.length() : 1.0f;
    for (int key = 1; key < count; ++key)
    {
        const Math::zeVec3f d = *sequence->getTranslation(key) - first;
        // Written as a negated comparison so that NaN counts as movement and the channel is kept.
        if (!(std::fabs(d.x) / length <= kConstantTolerance && std::fabs(d.y) / length <= kConstantTolerance &&
              std::fabs(d.z) / length <= kConstantTolerance))
            return false;
    }
    return true;
}

/// True when every scale key lies within 0.01 of 1 in each component.
bool unitScale(zeTransformSequence1_5* sequence)
{
    // With no scale keys the loop does not run and the result is true. A component of 1.005
    // passes; 1.02 does not.
    for (int key = 0; key < sequence->getScaleCount(); ++key)
    {
        const Math::zeVec3f* s = sequence->getScale(key);
        if (!(std::fabs(s->x - 1.0f) <= kConstantTolerance && std::fabs(s->y - 1.0f) <= kConstantTolerance &&
              std::fabs(s->z - 1.0f) <= kConstantTolerance))
            return false;
    }
    return true;
}

bool listed(const std::vector<std::string>& names, const char* name)
{
    return name != nullptr && std::find(names.begin(), names.end(), name) != names.end();
}

const Math::zeMatrix44f& recordedMatrix(const zeCompileTraversal* traversal, int record)
{
    const Attrs::zeModelViewMatrixAttrList* matrices = traversal->getMvmList();
    // Matrices are found by the record's index in the traversal; a record beyond the list, or with
    // a null entry, gets the identity.
    const Attrs::zeModelViewMatrixAttr* attribute = record < matrices->getCount() ? matrices->get(record) : nullptr;
    return attribute != nullptr ? attribute->getMatrix() : Math::zeMatrix44f::kIdentity;
}

} // namespace

/// What every track of one extraction shares.
struct zeAnimation::Extraction
{
    // Bones whose translation is kept even when constant, as named by the registry.
    std::vector<std::string> names;
    // Play length in nanoseconds for poses made for listed bones that have no source.
    long long duration = 0;
    int mode = zeTransformSequence::REPEAT;
    int trackCount = 0;
    // Set once a source has given the animation its times; later sources do not change them.
    bool timesTaken = false;
};

void zeAnimation::adoptTimesOf(zeTransformSource* source)
{
    if (auto* sequence = zeTransformSequence1_5::dynamicCast(source))
    {
        _keyFrameTimeOffset = sequence->getKeyFrameTimeOffset();
        _startTime = sequence->getTimeAsLong(0);
        _duration = sequence->getDuration();
        return;
    }
    // Other sources give only their frame times, and the key frame offset keeps its value. Frames
    // from 100 to 400 give start 100 and duration 300.
    _startTime = source->getFirstFrameTime();
    _duration = source->getLastFrameTime() - _startTime;
}

void zeAnimation::extractTrack(zeCompileTraversal* traversal, int record, Extraction& extraction)
{
    const zeCompiledTransform* transform = traversal->getXformInfoList()->get(record);
    const bool extracted = listed(extraction.names, transform->getName());
    // Read before the append at the end, so it is the index this track will get and the mask bit
    // that belongs to it.
    const int trackIndex = getTrackCount();
    zeSmartPointer<zeAnimationTrack> track;
    track.adopt(zeAnimationTrack::_instantiateFromPool(getMemoryPool()));
    track->setName(transform->getName());
    const Math::zeMatrix44f& matrix = recordedMatrix(traversal, record);
    zeSmartPointer<zeTransformSource> source;
    if (transform->getSource() != nullptr)
    {
        // A deep copy, because channels may be removed below and the graph's own source must not
        // change.
        source = zeTransformSource::dynamicCast(transform->getSource()->createCopyRef(Core::kZECopyDeep).get());
    }
    else if (extracted)
    {
        // A listed bone that does not move still needs a translation, which a constant quaternion
        // cannot hold. Two equal keys hold the recorded matrix for the whole extraction.
        zeSmartPointer<zeTransformSequence1_5> pose;
        pose.adopt(zeTransformSequence1_5::_instantiateFromPool(getMemoryPool()));
        pose->setComponentChannels(zeTransformSequence::TRANSLATION | zeTransformSequence::QUATERNION_ROTATION);
        pose->setKeyFrameCount(2);
        pose->setTimeAsLong(1, extraction.duration);
        pose->setDuration(static_cast<unsigned long long>(extraction.duration));
        pose->setPlayMode(static_cast<zeTransformSequence::PLAY_MODE>(extraction.mode));
        pose->setMatrix(0, &matrix);
        pose->setMatrix(1, &matrix);
        source = pose.get();
    }
    if (auto* sequence = zeTransformSequence1_5::dynamicCast(source.get()))
    {
        // A constant translation is dropped unless the bone is listed. One that is kept gets its
        // bit in the mask, which is created at the first such track.
        const bool moves = (sequence->getComponentChannels() & zeTransformSequence::TRANSLATION) != 0;
        if (moves && !extracted && constantTranslation(sequence))
            sequence->removeTranslationChannel();
        else if (moves)
        {
            if (!_useAnimationTransBoolArray)
            {
                _useAnimationTransBoolArray.adopt(Core::zeBitMask::_instantiateFromPool(getMemoryPool()));
                _useAnimationTransBoolArray->setBitCount(extraction.trackCount);
            }
            _useAnimationTransBoolArray->setBit(trackIndex);
        }
        // A scale that stays near 1 has no visible effect worth a channel.
        if ((sequence->getComponentChannels() & zeTransformSequence::SCALE) != 0 && unitScale(sequence))
            sequence->removeScaleChannel();
    }
    if (source && !extraction.timesTaken)
    {
        adoptTimesOf(source.get());
        extraction.timesTaken = true;
    }
    if (source)
        track->setSource(source.get());
    else
    {
        // Without a source only the rotation of the recorded matrix is kept; its translation is
        // not stored in the track.
        Math::zeQuaternionf q;
        q.setMatrix(matrix);
        const float rotation[4] = {q.x, q.y, q.z, q.w};
        track->setConstantQuaternion(rotation);
    }
    _trackList->append(track.get());
}

bool zeAnimation::extractFromCompileTraversal(zeCompileTraversal* traversal, const char* name)
{
    if (name != nullptr)
        setName(name);
    // A null traversal is no failure: the name is set and no tracks are added.
    if (traversal == nullptr)
        return true;
    const zeCompiledTransformList* records = traversal->getXformInfoList();
    std::vector<int> collected;
    // Indexes are collected, not records, because the matrix list is looked up by the same index.
    for (int i = 0; i < records->getCount(); ++i)
        if (const zeCompiledTransform* record = records->get(i); record != nullptr && record->isNode())
            collected.push_back(i);

    Extraction extraction;
    extraction.trackCount = static_cast<int>(collected.size());
    Utils::zeGetRegistryValue(nullptr, Core::zeRegistry::kSceneGraphSection, "extractTransBone", extraction.names,
                              std::vector<std::string>{});
    // The longest duration must be known before any track is made, since a pose may come earlier
    // in the list than the longest sequence. Durations of 2 s and 5 s give poses of 5 s; the play
    // mode is that of the last sequence visited.
    if (!extraction.names.empty())
        for (const int record : collected)
            if (auto* sequence = zeTransformSequence1_5::dynamicCast(records->get(record)->getSource()))
            {
                extraction.duration = std::max(extraction.duration, sequence->getDuration());
                extraction.mode = sequence->getPlayMode();
            }
    // With no names listed, or no sequence that lasts, a pose plays for a single frame.
    if (extraction.duration <= 0)
        extraction.duration = kExtractionFrame;
    for (const int record : collected)
        extractTrack(traversal, record, extraction);
    return true;
}

} // namespace Qel::Sg
