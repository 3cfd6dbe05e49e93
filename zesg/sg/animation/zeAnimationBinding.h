#pragma once

#include <zesg/platform/core/zeBitMask.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/core/zeTDataList.h>
#include <zesg/platform/core/zeTObjectList.h>
#include <zesg/sg/animation/zeAnimationHierarchy.h>

namespace Qel::Sg {

/// Maps every bone of one hierarchy to the index of the animation track that drives it (-1 for
/// none), and mirrors the animation left to right when the binding is reflected.
///
/// Mirroring swaps the tracks of paired bones (a left arm plays the right arm's track) and gives
/// the swapped bones, and bones reflected in place, a reflection plane across which the combiner
/// mirrors their sampled rotations. Swaps are recorded in `_chainSwapList` as triples
/// (a, b, type): a < 0 names one pair of bones −a and −b (−a = −b for a bone reflected in place;
/// a pair with bone 0 is recorded with bone 0 second); a ≥ 0 names two chains starting at bones a
/// and b, paired bone by bone down each side's first children until either side ends. Every
/// recorded swap is in effect in the table exactly once, however many are recorded and however
/// often the list is applied; a table read from a file holds the swaps of its stored list.
/// Entries naming bones outside the hierarchy or an unknown type are skipped.
class zeAnimationBinding : public Core::zeObject
{
    ZE_OBJECT(zeAnimationBinding, Core::zeObject)

public:
    /// The plane a reflected bone's rotation is mirrored across.
    ZE_ENUM(ReflectionType, PlaneYZ = 0, PlaneXZ = 1, PlaneXY = 2)

    /// Binds to `hierarchy` with every bone unmapped (-1). False for a null hierarchy, one
    /// without bones, or when already configured (nothing changes then).
    bool configure(zeAnimationHierarchy* hierarchy);
    /// The same, then copies one track index per bone from `table`.
    bool configure(zeAnimationHierarchy* hierarchy, const int* table);
    bool configured() const { return _hierarchy != nullptr; }

    /// The track of `bone`; -1 when unmapped or outside the table.
    int getBoneTrackIndex(int bone) const
    {
        return bone >= 0 && bone < _boneTrackIdxArray.count() ? _boneTrackIdxArray[bone] : -1;
    }
    /// Ignored outside the table.
    void setBoneTrackIndex(int bone, int track);
    /// The table itself, getBoneTrackCount() entries: the combiner's fast path.
    const int* getBoneTrackIndexArray() const { return _boneTrackIdxArray.data(); }
    int getBoneTrackCount() const { return _boneTrackIdxArray.count(); }
    /// The first bone mapped to `track`, or -1.
    int getBoneIndexOfTrack(int track) const;
    /// The hierarchy's bone count (0 unconfigured).
    int getBoneCount() const { return _hierarchy ? _hierarchy->getBoneCount() : 0; }
    zeAnimationHierarchy* getSkeleton() const { return _hierarchy.get(); }
    int getBindCount() const { return _bindCount; }
    void setBindCount(int count) { _bindCount = count; }

    // ---- swaps and reflections ----
    /// Records (a, b, type) without applying it; applySwapListToBinding puts it in effect.
    void addSwap(int a, int b, ReflectionType type);
    /// Puts every recorded swap in effect exactly once: swaps already in effect are first taken
    /// back, all reflection types cleared, then every entry applied in order.
    void applySwapListToBinding();
    /// Swaps the tracks of bones `a` and `b` and reflects both; recorded. Out-of-range bones
    /// are ignored.
    void swapAndReflectBones(int a, int b, ReflectionType type);
    /// The same by names (found ignoring case); false when a name names no bone.
    bool swapAndReflectBones(const char* a, const char* b, ReflectionType type);
    /// Swaps and reflects the chains starting at bones `a` and `b`, pair by pair; recorded.
    void swapAndReflectChains(int a, int b, ReflectionType type);
    bool swapAndReflectChains(const char* a, const char* b, ReflectionType type);
    /// Reflects bone `bone` in place (its own track, mirrored); recorded.
    void reflectBone(int bone, ReflectionType type);
    bool reflectBone(const char* bone, ReflectionType type);
    /// Reflects the chain starting at `bone` in place; recorded.
    void reflectChain(int bone, ReflectionType type);
    bool reflectChain(const char* bone, ReflectionType type);

    /// Mirrors by the naming convention that pairs the most bones among ("l_", "r_"),
    /// ("left", "right") and ("_l", "_r"), found anywhere in the names ignoring case; on a tie or
    /// no pair nothing is applied. Returns the pairs applied; 0 when already reflected.
    int reflect(ReflectionType type);
    /// Mirrors by one convention, applied: see the five-argument form.
    int reflect(const char* left, const char* right, bool prefixMode, ReflectionType type);
    /// Counts (and with `apply` swaps and reflects) the pairs of bones whose names differ only
    /// by `left` and `right` at the same place (`prefixMode`: at the start), ignoring case;
    /// with `apply` bones whose names hold neither identifier are reflected in place.
    int reflect(const char* left, const char* right, bool prefixMode, ReflectionType type, bool apply);
    /// The pairs reflect would find, applying nothing.
    int testIdentifiers(const char* left, const char* right, bool prefixMode);

    /// Sets the reflection plane of `bone` (-1: not reflected); ignored outside the hierarchy or
    /// for another value. Creates the reflection mask: the binding becomes reflected.
    void setBoneReflectionType(int bone, int type);
    /// The reflection plane of `bone`; -1 when not reflected or without the mask.
    int getBoneReflectionType(int bone) const;
    /// Forgets the recorded swaps; the table keeps them.
    void removeSwaps();
    /// Clears every bone's reflection plane; the binding stays reflected.
    void removeReflections();
    /// Releases the swap list and the reflection mask: the binding is no longer reflected.
    void removeSwapsAndReflections();
    bool isReflected() const { return _reflectTrack != nullptr; }
    Core::zeIntList* getChainSwapList() const { return _chainSwapList.get(); }

    /// A stored table holds the swaps of its stored list.
    void postFileRead() override;

#define zeAnimationBinding_FIELDS(FIELD)                                                                \
    FIELD(zeSmartPointer<zeAnimationHierarchy>, hierarchy)                                              \
    FIELD(Core::zeMemoryRef<std::int32_t>, boneTrackIdxArray)                                           \
    FIELD(std::int32_t, bindCount)                                                                      \
    FIELD(zeSmartPointer<Core::zeIntList>, chainSwapList)                                               \
    FIELD(zeSmartPointer<Core::zeBitMask>, reflectTrack)                                                \
    FIELD(std::int32_t, appliedSwapCount, .notPersistent())
    ZE_FIELDS(zeAnimationBinding)

private:
    int swapEntryCount() const;
    bool validBone(int bone) const { return bone >= 0 && bone < getBoneCount() && bone < getBoneTrackCount(); }
    void record(int a, int b, ReflectionType type);
    /// Appends the bone pairs of entry `entry` to `pairs` in the order they are processed.
    void collectPairs(int entry, Core::zeMemoryRef<std::int32_t>& pairs) const;
    void swapTableEntries(int a, int b);
    void applyEntry(int entry);
    int matchPartner(int bone, const char* left, const char* right, bool prefixMode) const;

    /// Pairs of the swaps being taken back: kept to reuse its room.
    Core::zeMemoryRef<std::int32_t> _undoPairs;
};

/// A counted list of bindings.
class zeAnimationBindingList : public Core::zeTObjectList<zeAnimationBinding, Core::zeObjectList>
{
    ZE_OBJECT(zeAnimationBindingList, Core::zeObjectList)
};

} // namespace Qel::Sg
