/*
 * Keeps, for one hierarchy, a table giving each bone the index of its track or -1, and mirrors
 * that mapping by swapping table entries and storing a reflection plane per bone. A successful
 * configure comes first, as it sizes the table and attaches the hierarchy. Swaps requested by
 * index, by name or by naming convention all end in record, which appends a three-integer entry to
 * a list and applies it to the table. `_appliedSwapCount` tells how many entries from the front of
 * the list the table already contains, so the table can be unwound and the list replayed.
 */
#include <zesg/sg/animation/zeAnimationBinding.h>

#include <zesg/platform/core/zeMetaObject.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <strings.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeAnimationBinding, zeAnimationHierarchy, Core::zeIntList, Core::zeBitMask)
ZE_DEFINE_FIELDS(zeAnimationBinding)
ZE_DEFINE_OBJECT(zeAnimationBindingList, zeAnimationBinding)

namespace {

constexpr int kNoBone = -1;

// Takes a plain int because the types of recorded entries come back from an integer list.
bool validType(int type)
{
    return type >= zeAnimationBinding::PlaneYZ && type <= zeAnimationBinding::PlaneXY;
}

/// The position of the first occurrence of `text` in `name` ignoring case, or -1.
int findIgnoringCase(const char* name, const char* text)
{
    // An empty `text` would match at position 0 of a non-empty name, so callers pass their
    // identifiers through usableIdentifiers first. The comparison stops at the terminator of
    // `name`, so a match cannot run past its end.
    const std::size_t length = std::strlen(text);
    for (const char* at = name; *at != '\0'; ++at)
        if (strncasecmp(at, text, length) == 0)
            return static_cast<int>(at - name);
    return -1;
}

bool startsWithIgnoringCase(const char* name, const char* text)
{
    return strncasecmp(name, text, std::strlen(text)) == 0;
}

bool usableIdentifiers(const char* left, const char* right)
{
    return left != nullptr && right != nullptr && *left != '\0' && *right != '\0';
}

} // namespace

// Succeeds once per binding: a null hierarchy, one without bones, or a binding already configured
// is refused. The hierarchy is stored last, so a failed allocation leaves it unset.
bool zeAnimationBinding::configure(zeAnimationHierarchy* hierarchy)
{
    if (hierarchy == nullptr || configured() || hierarchy->getBoneCount() <= 0)
        return false;
    if (!_boneTrackIdxArray.resize(hierarchy->getBoneCount(), getMemoryPool()))
        return false;
    std::fill(_boneTrackIdxArray.begin(), _boneTrackIdxArray.end(), kNoBone);
    _hierarchy = hierarchy;
    return true;
}

// `table` must hold at least one entry per bone of `hierarchy`, since that many are copied without
// a check. A null `table` leaves each bone unmapped.
bool zeAnimationBinding::configure(zeAnimationHierarchy* hierarchy, const int* table)
{
    if (!configure(hierarchy))
        return false;
    if (table != nullptr)
        std::copy(table, table + _boneTrackIdxArray.count(), _boneTrackIdxArray.data());
    return true;
}

// Writes into the table as it stands after the applied swaps, so a later unwind moves the new
// value along with the others. Bones out of range are ignored; `track` is stored unchecked.
void zeAnimationBinding::setBoneTrackIndex(int bone, int track)
{
    if (bone >= 0 && bone < _boneTrackIdxArray.count())
        _boneTrackIdxArray[bone] = track;
}

// Linear search giving the lowest bone when several share a track. Passing -1 finds the first
// unmapped bone.
int zeAnimationBinding::getBoneIndexOfTrack(int track) const
{
    const auto* found = std::find(_boneTrackIdxArray.begin(), _boneTrackIdxArray.end(), track);
    return found != _boneTrackIdxArray.end() ? static_cast<int>(found - _boneTrackIdxArray.begin()) : kNoBone;
}

// ---- swaps --------------------------------------------------------------------------------------

int zeAnimationBinding::swapEntryCount() const
{
    // An entry is three integers: first bone, second bone, type. An incomplete triple at the end
    // is not counted.
    return _chainSwapList ? _chainSwapList->getCount() / 3 : 0;
}

// Appends the entry without touching the table or `_appliedSwapCount`; record does the applying.
void zeAnimationBinding::addSwap(int a, int b, ReflectionType type)
{
    if (!_chainSwapList)
        _chainSwapList.adopt(Core::zeIntList::_instantiateFromPool(getMemoryPool()));
    _chainSwapList->append(a);
    _chainSwapList->append(b);
    _chainSwapList->append(type);
}

void zeAnimationBinding::record(int a, int b, ReflectionType type)
{
    const int before = swapEntryCount();
    addSwap(a, b, type);
    // The count grows by exactly one when all three values were appended; otherwise nothing is
    // applied.
    if (swapEntryCount() != before + 1)
        return;
    // When the table already holds all earlier entries, applying the new one is enough. Otherwise
    // entries are still pending and must go in before it, so the whole list is replayed.
    if (_appliedSwapCount == before)
    {
        applyEntry(before);
        _appliedSwapCount = before + 1;
    }
    else
    {
        applySwapListToBinding();
    }
}

// Appends the bone pairs of one entry to `pairs` as consecutive integers. The sign of the first
// value selects the form: -3, -7 is the single pair (3, 7), while 3, 7 starts two chains at those
// bones. Nothing is appended for an entry with an invalid type or start bone, so applyEntry then
// has nothing to change.
void zeAnimationBinding::collectPairs(int entry, Core::zeMemoryRef<std::int32_t>& pairs) const
{
    const int a = _chainSwapList->get(3 * entry);
    const int b = _chainSwapList->get(3 * entry + 1);
    const auto keep = [&](int x, int y) {
        if (!pairs.grow(getMemoryPool()) || !pairs.resize(pairs.count() + 1, getMemoryPool()))
            return false;
        pairs[pairs.count() - 1] = x;
        if (!pairs.grow(getMemoryPool()) || !pairs.resize(pairs.count() + 1, getMemoryPool()))
            return false;
        pairs[pairs.count() - 1] = y;
        return true;
    };
    if (!validType(_chainSwapList->get(3 * entry + 2)))
        return;
    if (a < 0)
    {
        // INT_MIN has no positive counterpart, so it is excluded before the negation. The second
        // value may be 0, since bone 0 has no negative form.
        if (a != INT_MIN && b <= 0 && validBone(-a) && validBone(-b))
            keep(-a, -b);
        return;
    }
    if (!validBone(a) || !validBone(b))
        return;
    // Both chains advance in step, each with its own cursor, and the walk ends when either runs
    // out. Chains 4, 5, 6 and 8, 9 give (4, 8) and (5, 9), leaving bone 6 unpaired.
    int cursorA = a;
    int cursorB = b;
    for (int x = a, y = b; validBone(x) && validBone(y);
         x = _hierarchy->getChild(x, cursorA), y = _hierarchy->getChild(y, cursorB))
        if (!keep(x, y))
            return;
}

void zeAnimationBinding::swapTableEntries(int a, int b)
{
    std::swap(_boneTrackIdxArray[a], _boneTrackIdxArray[b]);
}

// Uses `_undoPairs` as scratch space, overwriting what it held. Pairs are swapped in the order
// collected, which is the order the unwind reverses.
void zeAnimationBinding::applyEntry(int entry)
{
    _undoPairs.resize(0, getMemoryPool());
    collectPairs(entry, _undoPairs);
    const int type = _chainSwapList->get(3 * entry + 2);
    for (int i = 0; i + 1 < _undoPairs.count(); i += 2)
    {
        swapTableEntries(_undoPairs[i], _undoPairs[i + 1]);
        setBoneReflectionType(_undoPairs[i], type);
        setBoneReflectionType(_undoPairs[i + 1], type);
    }
}

// Brings the table back to its state before the applied entries, then replays the complete list.
void zeAnimationBinding::applySwapListToBinding()
{
    const int total = swapEntryCount();
    const int applied = std::clamp<int>(_appliedSwapCount, 0, total);
    _undoPairs.resize(0, getMemoryPool());
    for (int entry = 0; entry < applied; ++entry)
        collectPairs(entry, _undoPairs);
    // Each swap is its own inverse, but overlapping swaps must be undone last to first. With A, B,
    // C at bones 1 to 3, the swaps (1, 2) and (2, 3) give B, C, A; undoing (2, 3) and then (1, 2)
    // restores A, B, C, whereas the forward order would give C, A, B. This must finish before
    // applyEntry reuses `_undoPairs`.
    for (int i = _undoPairs.count() - 2; i >= 0; i -= 2)
        swapTableEntries(_undoPairs[i], _undoPairs[i + 1]);
    removeReflections();
    for (int entry = 0; entry < total; ++entry)
        applyEntry(entry);
    _appliedSwapCount = total;
}

void zeAnimationBinding::swapAndReflectBones(int a, int b, ReflectionType type)
{
    if (!validBone(a) || !validBone(b) || !validType(type))
        return;
    // Bone 0 negated is 0, which would read as a chain: it goes second.
    if (a == 0)
        std::swap(a, b);
    // The negation marks the entry as a single pair, which keeps collectPairs from walking down to
    // the children.
    record(-a, -b, type);
}

// True means both names were found. An invalid `type` is still dropped silently by the index
// overload.
bool zeAnimationBinding::swapAndReflectBones(const char* a, const char* b, ReflectionType type)
{
    const int boneA = _hierarchy ? _hierarchy->findBoneIndex(a) : kNoBone;
    const int boneB = _hierarchy ? _hierarchy->findBoneIndex(b) : kNoBone;
    if (boneA < 0 || boneB < 0)
        return false;
    swapAndReflectBones(boneA, boneB, type);
    return true;
}

void zeAnimationBinding::swapAndReflectChains(int a, int b, ReflectionType type)
{
    if (validBone(a) && validBone(b) && validType(type))
        record(a, b, type);
}

bool zeAnimationBinding::swapAndReflectChains(const char* a, const char* b, ReflectionType type)
{
    const int boneA = _hierarchy ? _hierarchy->findBoneIndex(a) : kNoBone;
    const int boneB = _hierarchy ? _hierarchy->findBoneIndex(b) : kNoBone;
    if (boneA < 0 || boneB < 0)
        return false;
    swapAndReflectChains(boneA, boneB, type);
    return true;
}

// Pairing a bone with itself makes the table swap a no-op, so what changes is the reflection
// plane.
void zeAnimationBinding::reflectBone(int bone, ReflectionType type)
{
    swapAndReflectBones(bone, bone, type);
}

bool zeAnimationBinding::reflectBone(const char* bone, ReflectionType type)
{
    return swapAndReflectBones(bone, bone, type);
}

void zeAnimationBinding::reflectChain(int bone, ReflectionType type)
{
    swapAndReflectChains(bone, bone, type);
}

bool zeAnimationBinding::reflectChain(const char* bone, ReflectionType type)
{
    return swapAndReflectChains(bone, bone, type);
}

// ---- mirroring by names -------------------------------------------------------------------------

int zeAnimationBinding::matchPartner(int bone, const char* left, const char* right, bool prefixMode) const
{
    const char* name = _hierarchy->getBoneName(bone);
    if (name == nullptr)
        return kNoBone;
    // Prefix mode accepts `left` just at the start of the name; otherwise its first occurrence
    // counts. For "upper_l_arm" with "l_" and "r_", the position is 6 and the rest is "arm", so
    // the partner must read "upper_r_arm", ignoring case.
    const int at = prefixMode ? (startsWithIgnoringCase(name, left) ? 0 : -1) : findIgnoringCase(name, left);
    if (at < 0)
        return kNoBone;
    const std::size_t position = static_cast<std::size_t>(at);
    const char* rest = name + position + std::strlen(left);
    const std::size_t rightLength = std::strlen(right);
    const int count = getBoneCount();
    for (int other = 0; other < count; ++other)
    {
        const char* candidate = other != bone ? _hierarchy->getBoneName(other) : nullptr;
        // The length check keeps the comparisons at `position` and beyond inside the candidate
        // string.
        if (candidate == nullptr || std::strlen(candidate) < position + rightLength)
            continue;
        if (strncasecmp(candidate, name, position) == 0 && strncasecmp(candidate + position, right, rightLength) == 0 &&
            strcasecmp(candidate + position + rightLength, rest) == 0)
            return other;
    }
    return kNoBone;
}

// Returns the number of left bones with a partner; with `apply` false it counts without changing
// anything. The search runs from left to right names, so a pair is swapped once, not swapped back
// when its right bone comes up.
int zeAnimationBinding::reflect(const char* left, const char* right, bool prefixMode, ReflectionType type, bool apply)
{
    if (!configured() || !usableIdentifiers(left, right) || !validType(type))
        return 0;
    int pairs = 0;
    const int count = getBoneCount();
    for (int bone = 0; bone < count; ++bone)
    {
        const int partner = matchPartner(bone, left, right, prefixMode);
        if (partner >= 0)
        {
            ++pairs;
            if (apply)
                swapAndReflectBones(bone, partner, type);
            continue;
        }
        const char* name = _hierarchy->getBoneName(bone);
        const bool marked = name != nullptr && (prefixMode ? startsWithIgnoringCase(name, left) || startsWithIgnoringCase(name, right)
                                                           : findIgnoringCase(name, left) >= 0 || findIgnoringCase(name, right) >= 0);
        // Bones with neither identifier, such as a spine, are reflected in place. A bone that
        // carries one but found no partner is left alone here: it is either the right half of a
        // pair or has no counterpart.
        if (apply && !marked)
            reflectBone(bone, type);
    }
    return pairs;
}

int zeAnimationBinding::reflect(const char* left, const char* right, bool prefixMode, ReflectionType type)
{
    return reflect(left, right, prefixMode, type, true);
}

// PlaneYZ merely satisfies the type check; no plane is set in a dry run.
int zeAnimationBinding::testIdentifiers(const char* left, const char* right, bool prefixMode)
{
    return reflect(left, right, prefixMode, PlaneYZ, false);
}

int zeAnimationBinding::reflect(ReflectionType type)
{
    static constexpr const char* kConventions[][2] = {{"l_", "r_"}, {"left", "right"}, {"_l", "_r"}};
    // Running the same pairs a second time would swap the tracks back, so an already reflected
    // binding is refused.
    if (isReflected())
        return 0;
    int best = -1;
    int bestPairs = 0;
    bool tie = false;
    for (int i = 0; i < 3; ++i)
    {
        const int pairs = testIdentifiers(kConventions[i][0], kConventions[i][1], false);
        if (pairs > bestPairs)
        {
            best = i;
            bestPairs = pairs;
            tie = false;
        }
        else if (pairs == bestPairs && pairs > 0)
        {
            // A tie for the highest count is ambiguous and nothing is mirrored. A later, higher
            // count clears it: 3, 3, 5 selects the third convention, while 4, 0, 4 returns 0.
            tie = true;
        }
    }
    if (best < 0 || tie)
        return 0;
    return reflect(kConventions[best][0], kConventions[best][1], false, type, true);
}

// ---- reflection planes --------------------------------------------------------------------------

void zeAnimationBinding::setBoneReflectionType(int bone, int type)
{
    if (bone < 0 || bone >= getBoneCount() || type < -1 || type > PlaneXY)
        return;
    // The mask is created on first use with two bits per bone; without it, bones read as
    // unreflected.
    if (!_reflectTrack)
    {
        _reflectTrack.adopt(Core::zeBitMask::_instantiateFromPool(getMemoryPool()));
        _reflectTrack->setBitCount(2 * getBoneCount());
    }
    // The type is stored plus one, so cleared bits mean -1, no reflection. Type 1 on bone 3
    // becomes code 2: bit 6 is cleared and bit 7 set.
    const int code = type + 1;
    for (int bit = 0; bit < 2; ++bit)
    {
        if ((code & (1 << bit)) != 0)
            _reflectTrack->setBit(2 * bone + bit);
        else
            _reflectTrack->clearBit(2 * bone + bit);
    }
}

int zeAnimationBinding::getBoneReflectionType(int bone) const
{
    // The upper limit keeps 2 * bone + 1 from overflowing an int.
    if (!_reflectTrack || bone < 0 || bone > INT_MAX / 2 - 1)
        return -1;
    const int code = (_reflectTrack->isBitSet(2 * bone) ? 1 : 0) | (_reflectTrack->isBitSet(2 * bone + 1) ? 2 : 0);
    return code - 1;
}

// Forgets the entries without unwinding them: the table keeps its current order, which becomes the
// starting point for later swaps. Reflection planes stay too.
void zeAnimationBinding::removeSwaps()
{
    if (_chainSwapList)
        _chainSwapList->setCount(0);
    _appliedSwapCount = 0;
}

void zeAnimationBinding::removeReflections()
{
    if (_reflectTrack)
        _reflectTrack->clearAll();
}

// Releases both objects, which are created again on demand. The table is not unwound here either.
void zeAnimationBinding::removeSwapsAndReflections()
{
    _chainSwapList = nullptr;
    _reflectTrack = nullptr;
    _appliedSwapCount = 0;
}

void zeAnimationBinding::postFileRead()
{
    zeObject::postFileRead();
    // Treats the table that was read as already containing each listed swap, so the next record
    // applies just its own entry instead of unwinding and replaying.
    _appliedSwapCount = swapEntryCount();
}

} // namespace Qel::Sg
