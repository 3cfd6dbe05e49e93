#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/attrs/zeCullFaceAttr.h>
#include <zesg/platform/attrs/zeDepthWriteStateAttr.h>
#include <zesg/platform/attrs/zeDisplayListAttr.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeMemoryRef.h>
#include <zesg/platform/core/zeTDataList.h>
#include <zesg/platform/math/zeVec3f.h>
#include <zesg/sg/frame/zeSgDefs.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/nodes/zeLightSet.h>
#include <zesg/sg/render/zeRenderPackage.h>

#include <cstdint>

namespace Qel::Sg {

class zeAttrStackManager;

/// Receives every drawable geometry of a frame with the render state it is drawn with, and
/// produces the frame's display list.
///
/// By its mode the sorter draws a geometry at once (the state changes since the last flush, then
/// the geometry, in traversal order) or records it in a render package drawn after everything
/// drawn at once: opaque packages by texture and/or front to back, transparent ones back to front
/// or by texture, optionally without depth writes and twice (back faces, then front faces).
/// Packages are emitted with the fewest state changes: an attribute only when it differs from the
/// one last emitted for its stack, and a reset to the default for each stack the previous package
/// set and the next one does not.
///
/// The display list after getOutput: the lights of the frame; the first packages; what was drawn
/// at once; the opaque packages; the transparent packages; the resets of what the last package
/// left set; the default clear attribute. In steady state (the same graph frame after frame) a
/// frame allocates nothing: packages, lists and sort scratch keep their room across reset().
class zeSorter : public Core::zeObject
{
    ZE_OBJECT(zeSorter, Core::zeObject)

public:
    /// Bits of the mode: what is packaged and how packages are sorted.
    ZE_ENUM(SORTER_MODE, START_BIT = 0, PACKAGE_TRANSPARENT = 1, PACKAGE_OPAQUE = 2, SORT_TRANSPARENT = 1,
            SORT_TRANSPARENT_DISTANCE = 4, SORT_TRANSPARENT_TEXTURE = 8, SORT_OPAQUE_DISTANCE_FTB = 16,
            SORT_OPAQUE_TEXTURE = 32, SORT_OPAQUE_TEXTURE_DISTANCE_FTB = 64, SORT_OPAQUE = 112,
            REQUIRE_OPAQUE_RENDER_PACKAGE = 114, REQUIRE_TRANSPARENT_RENDER_PACKAGE = 13,
            REQUIRE_RENDER_PACKAGE = 127, REQUIRE_OPAQUE_DISTANCE = 80, REQUIRE_TRANSPARENT_DISTANCE = 4,
            REQUIRE_DISTANCE = 84, FORCE_TEXTURE_PAGING = 128, END_BIT = 128)
    /// How transparent packages are drawn: as they are, without depth writes, twice (back faces
    /// then front faces), or both.
    ZE_ENUM(TRANSPARENCY_DRAW_MODE, TRANSPARENCY_DRAW_DEFAULT = 0, TRANSPARENCY_DRAW_NO_DEPTH_WRITE = 1,
            TRANSPARENCY_DRAW_SEPARATE_FRONT_AND_BACK = 2, TRANSPARENCY_DRAW_SEPARATE_FRONT_AND_BACK_NO_DEPTH_WRITE = 3)

    /// Completes and returns the frame's display list: the pending state of `manager`, the
    /// sorted packages, the resets and the default clear attribute. A second call in the same
    /// frame returns the list unchanged.
    virtual Attrs::zeDisplayListAttr* getOutput(zeAttrStackManager* manager);
    /// Prepares the next frame: no packages, an empty display list (but for the light and first
    /// lists), nothing cached. The opaque order is kept as the start of the next frame's sort.
    virtual void reset();

    /// Draws `geometry` at once or packages it, as the mode says; `eye` is its eye-space position
    /// (null: the centre of its bound under the current model-view matrix, when a distance is
    /// needed). Without a geometry, only the pending state is flushed; without a manager, nothing.
    void addGeometry(zeGeometry* geometry, zeAttrStackManager* manager, const Math::zeVec3f* eye);
    void addGeometry(zeGeometry* geometry, zeAttrStackManager* manager) { addGeometry(geometry, manager, nullptr); }
    /// Puts the lights of `lights` at the front of the display list, after the model-view matrix
    /// on top of its stack (overrides ignored): the matrix they are defined in.
    void addLightSet(const zeLightSet* lights, zeAttrStackManager* manager);
    /// Appends directly to the display list, in traversal order.
    void appendAttr(const Attrs::zeAttr* attribute);
    void appendAttrs(const Attrs::zeAttrList* attributes);
    void appendAttrs(Attrs::zeAttr* const* attributes, std::int32_t count);
    /// Flushes the pending state of `manager` into the display list.
    void closeDisplayList(zeAttrStackManager* manager);

    /// Opens a compound package (unless one is open: nested calls only count) that collects every
    /// package made until the matching end, so that sorting keeps them together and in order.
    /// The compound goes to the transparent list, else (`first`) before everything, else to the
    /// opaque list. An end without a begin is ignored; an empty compound is dropped.
    void beginCompoundRenderPackage(bool transparent, bool first);
    void endCompoundRenderPackage();
    void appendOpaqueRenderPackage(zeRenderPackage* package) { _opaquePackages->append(package); }
    void appendTransparentPackages(zeRenderPackage* package) { _transpPackages->append(package); }

    /// State-only packages, for effects that change state between packaged passes: the current
    /// state alone; `attribute` drawn under the current state; the class's default (unit 0)
    /// restored.
    void flushRenderPackage(zeAttrStackManager* manager);
    void flushAttr(Attrs::zeAttr* attribute, zeAttrStackManager* manager);
    void resetAttrForRenderPackage(zeAttrStackManager* manager, Core::zeMetaObject* attrClass);

    /// Emits the packages of `packages` in the order of `order` into `out`, with the fewest
    /// state changes against what the calls before in this frame emitted.
    void sequentialStateReduce(const zeRenderPackageList* packages, const Core::zeIntList* order,
                               Attrs::zeDisplayListAttr* out, zeAttrStackManager* manager);
    /// Sorts the opaque order by texture key: a stable sort that costs one pass for an order
    /// that is still sorted (equal keys keep their order), a median-of-three quicksort for any
    /// order.
    void bubbleSortCompareCachedValue();
    void quickSortCompareCachedValue();
    void internalQuickSortCompareCachedValue(std::int32_t first, std::int32_t last);

    void setMode(std::int32_t bits, bool on) { _mode = on ? (_mode | bits) : (_mode & ~bits); }
    void setMode(std::int32_t bits) { _mode |= bits; }
    void clearMode(std::int32_t bits) { _mode &= ~bits; }
    /// The mode's bits among `bits`.
    std::int32_t getMode(std::int32_t bits) const { return _mode & bits; }
    std::int32_t getMode() const { return _mode; }
    void setTransparencyDrawMode(std::int32_t mode) { _transparencyDrawMode = mode; }
    std::int32_t getTransparencyDrawMode() const { return _transparencyDrawMode; }
    bool getOutputCreated() const { return _outputCreated; }
    /// Distances are the squared depth alone instead of the squared eye distance.
    void setUseZSort(bool on) { _useZSort = on; }
    bool getUseZSort() const { return _useZSort; }
    /// Every geometry counts as transparent.
    void setForceNoSeparate(bool on) { _forceNoSeparate = on; }
    bool getForceNoSeparate() const { return _forceNoSeparate; }
    void setPrintOutputState(bool on) { _printOutputState = on; }
    bool getPrintOutputState() const { return _printOutputState; }
    Attrs::zeDisplayListAttr* getDisplayList() const { return _dlist.get(); }

    void userInstantiate(bool fromFileOrCopy) override;

#define zeSorter_FIELDS(FIELD)                                                                          \
    FIELD(zeSmartPointer<Attrs::zeDisplayListAttr>, dlist, .construct())                                \
    FIELD(std::int32_t, mode)                                                                           \
    FIELD(zeSmartPointer<zeRenderPackagePool>, renderPackagePool, .construct())                         \
    FIELD(zeSmartPointer<Attrs::zeNonRefCountedAttrList>, tmpAttrs, .construct())                       \
    FIELD(zeSmartPointer<zeRenderPackageList>, transpPackages, .construct())                            \
    FIELD(zeSmartPointer<zeRenderPackageList>, opaquePackages, .construct())                            \
    FIELD(zeSmartPointer<zeRenderPackageList>, firstPackages, .construct())                             \
    FIELD(zeSmartPointer<Attrs::zeDisplayListAttr>, lightAttrs, .construct())                           \
    FIELD(zeSmartPointer<Attrs::zeDisplayListAttr>, firstAttrs, .construct())                           \
    FIELD(zeSmartPointer<Attrs::zeDisplayListAttr>, transpAttrs, .construct())                          \
    FIELD(zeSmartPointer<Attrs::zeDisplayListAttr>, opaqueAttrs, .construct())                          \
    FIELD(zeSmartPointer<Core::zeIntList>, firstPackageIndices, .construct())                           \
    FIELD(zeSmartPointer<Core::zeIntList>, transpPackageIndices, .construct())                          \
    FIELD(zeSmartPointer<Core::zeIntList>, opaquePackageIndices, .construct())                          \
    FIELD(zeSmartPointer<Attrs::zeDepthWriteStateAttr>, depthWriteDisable, .construct())                \
    FIELD(zeSmartPointer<Attrs::zeCullFaceAttr>, cullFaceFront, .construct())                           \
    FIELD(zeSmartPointer<Attrs::zeCullFaceAttr>, cullFaceBack, .construct())                            \
    FIELD(std::int32_t, transparencyDrawMode)                                                           \
    FIELD(zeSmartPointer<zeRenderPackage>, emptyRenderPackage, .construct())                            \
    FIELD(zeSmartPointer<zeRenderPackageList>, emptyRenderPackageList, .construct())                    \
    FIELD(zeSmartPointer<Core::zeIntList>, emptyRenderPackageIndices, .construct())                     \
    FIELD(zeSmartPointer<Attrs::zeDisplayListAttr>, lastEmptyRenderPackageAttrs, .construct())          \
    FIELD(zeSmartPointer<Attrs::zeDisplayListAttr>, firstEmptyRenderPackageAttrs, .construct())         \
    FIELD(zeSmartPointer<zeGeometry>, emptyGeometry, .construct())                                      \
    FIELD(zeSmartPointer<Core::zeIntList>, curList, .construct())                                       \
    FIELD(zeSmartPointer<Core::zeIntList>, prevList, .construct())                                      \
    FIELD(bool, isCompoundPackageOpen)                                                                  \
    FIELD(bool, isCompoundPackageTransparent)                                                           \
    FIELD(bool, isCompoundPackageFirst)                                                                 \
    FIELD(zeSmartPointer<zeRenderPackage>, compoundPackage)                                             \
    FIELD(std::int32_t, compoundPackageNestCount)                                                       \
    FIELD(zeRenderPackage*, cachedPackage)                                                              \
    FIELD(bool, outputCreated)                                                                          \
    FIELD(bool, useZSort)                                                                               \
    FIELD(bool, forceNoSeparate)                                                                        \
    FIELD(bool, printOutputState, .notPersistent())
    ZE_FIELDS(zeSorter)

private:
    /// A package index with the key it sorts by and its place before the sort (equal keys keep
    /// that order).
    struct SortEntry
    {
        std::uint64_t key;
        std::int32_t position;
        std::int32_t package;
    };
    using SortKeyFunction = std::uint64_t (*)(const zeRenderPackage* package);

    void initDisplayList();
    /// A package from the pool, with no state or geometry yet.
    zeRenderPackage* allocateRenderPackage();
    /// Appends the attributes that draw `geometry` to the attribute table; returns how many.
    std::int32_t appendGeometry(zeGeometry* geometry);

    bool isTransparent(zeAttrStackManager* manager) const;
    void drawAtOnce(zeGeometry* geometry, zeAttrStackManager* manager);
    /// The package for `geometry`, or null when the geometry joined the last package.
    zeRenderPackage* packageGeometry(zeGeometry* geometry, zeAttrStackManager* manager, bool needsDistance);
    float getEyeDistance(zeGeometry* geometry, zeAttrStackManager* manager, const Math::zeVec3f* eye) const;
    void filePackage(zeRenderPackage* package, bool transparent);

    void outputOpaque(zeAttrStackManager* manager);
    void outputTransparent(zeAttrStackManager* manager);
    void outputFirst(zeAttrStackManager* manager);
    void sortOpaque(bool orderKept);
    /// Draws every geometry of the transparent output twice, culling front faces then back faces.
    void separateFrontAndBack(zeAttrStackManager* manager);

    static void prefetchPackages(const zeRenderPackageList* packages, const Core::zeIntList* order,
                                 std::int32_t position, std::int32_t count);
    void emitPackage(zeRenderPackage* package, Attrs::zeDisplayListAttr* out, zeAttrStackManager* manager,
                     const zeRenderPackage*& previous);
    /// Emits the state of `package` when it sets the stacks the `previous` package set, in the
    /// same order; false, emitting nothing, otherwise.
    bool emitStateOnPreviousStacks(zeRenderPackage* package, const zeRenderPackage* previous,
                                   Attrs::zeDisplayListAttr* out, zeAttrStackManager* manager);
    void emitState(zeRenderPackage* package, Attrs::zeDisplayListAttr* out, zeAttrStackManager* manager);

    void sortByKey(const zeRenderPackageList* packages, Core::zeIntList* order, SortKeyFunction key);
    void sortByTextureThenDistance(const zeRenderPackageList* packages, Core::zeIntList* order);
    void fillSortEntries(const zeRenderPackageList* packages, const Core::zeIntList* order, SortKeyFunction key);
    void sortEntries();
    void storeSortedOrder(Core::zeIntList* order) const;
    std::uintptr_t getOpaqueTextureKey(std::int32_t position) const;

    /// Records the texture key of every opaque package, by package index, for the texture sorts.
    void fillOpaqueTextureKeys();
    /// The median-of-three quicksort of positions first to last of the opaque order, by the
    /// recorded texture keys.
    void quickSortOpaqueRange(std::int32_t first, std::int32_t last);
    /// True when the opaque order is ascending by texture key.
    bool isOpaqueOrderSorted() const;

    // Sort scratch, kept from frame to frame.
    Core::zeMemoryRef<SortEntry> _sortEntries;
    Core::zeMemoryRef<std::uintptr_t> _opaqueTextureKeys;
    // The states and geometry of the frame's packages, ranges of one table (see
    // zeRenderPackage), kept with its room from frame to frame.
    zeSmartPointer<Attrs::zeNonRefCountedAttrList> _attrTable;
    // A compound package was opened since the last reset, so member lists may need emptying.
    bool _compoundOpened = false;
};

} // namespace Qel::Sg
