/*
 * Collects the geometry of a frame and turns it into one display list with few state changes.
 * addGeometry() appends plain opaque geometry straight to the stream, while blended, sorted or
 * compound geometry becomes packages that record state and drawables in the shared _attrTable.
 * getOutput() orders the packages through index lists, and the state reduction appends just the
 * attributes that differ from what a stack last received. The stacks' last flushed attributes,
 * _prevList and the lists nested in _dlist carry state between these steps, so reset() must run
 * before another frame is collected.
 */
#include <zesg/sg/render/zeSorter.h>

#include <zesg/platform/attrs/zeBlendStateAttr.h>
#include <zesg/platform/attrs/zeClearAttr.h>
#include <zesg/platform/attrs/zeGeometrySetAttr.h>
#include <zesg/platform/attrs/zeModelViewMatrixAttr.h>
#include <zesg/platform/attrs/zePrimitiveAttr.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/sg/render/zeAttrStackManager.h>

#include <algorithm>
#include <bit>
#include <utility>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeSorter, Attrs::zeDisplayListAttr, zeRenderPackagePool, Attrs::zeNonRefCountedAttrList,
                 zeRenderPackageList, Core::zeIntList, Attrs::zeDepthWriteStateAttr, Attrs::zeCullFaceAttr,
                 zeRenderPackage, zeGeometry)
ZE_DEFINE_FIELDS(zeSorter)

namespace {

// Sort keys are unsigned 64-bit integers, smaller first; equal keys keep their order.
//
//   front to back              [63..32] 0              [31..0] distance
//   back to front              [63..32] 0              [31..0] ~distance
//   by texture                 [63..0]  texture key
//   by texture, then distance  [63..32] texture rank   [31..0] distance
//
// distance: the bits of the squared distance, remapped so that unsigned order is numeric order.
// texture key: the address of the texture-binding attribute (only equality means anything).
// texture rank: the frame's texture keys numbered 0, 1 ... by descending address.
constexpr std::uint64_t kDistanceMask = 0xFFFFFFFFull;
constexpr int kTextureRankShift = 32;

std::uint64_t distanceBits(float distance)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(distance);
    // The bits of negative floats grow as the value falls, so they are all flipped; other values
    // get the top bit set and land above them. For example -1.0f (0xBF800000) becomes 0x407FFFFF,
    // 0.0f becomes 0x80000000 and 1.0f (0x3F800000) becomes 0xBF800000.
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

std::uint64_t frontToBackKey(const zeRenderPackage* package)
{
    return distanceBits(package->_distance);
}

std::uint64_t backToFrontKey(const zeRenderPackage* package)
{
    // Subtracting from the 32-bit maximum mirrors the order and leaves the upper half 0: distance
    // 1.0f gives 0x407FFFFF and 4.0f gives 0x3F7FFFFF, so the farther package sorts first.
    return kDistanceMask - distanceBits(package->_distance);
}

std::uint64_t textureKey(const zeRenderPackage* package)
{
    // A null texture pointer gives key 0 and sorts ahead of the textured packages.
    return reinterpret_cast<std::uintptr_t>(package->_sortingCache);
}

std::uint64_t descendingTextureKey(const zeRenderPackage* package)
{
    // Inverting the bits reverses the order, so the highest address comes first and a null texture
    // last.
    return ~textureKey(package);
}

// Sort scratch has room for every package of the pool, so it grows only in the frames in which
// the pool grows.
template <class T>
void resizeScratch(Core::zeMemoryRef<T>& scratch, std::int32_t count, std::int32_t room, Core::zeMemoryPool* pool)
{
    // With 10 entries to sort and 64 packages in the pool, room is asked for 64, so a longer list
    // in a later frame needs no new block.
    const std::int32_t needed = std::max(count, room);
    if (needed > scratch.capacity() && !scratch.reserve(needed, pool))
        return;
    scratch.resize(count, pool);
}

// A display list keeps room for a quarter more than the frame just ended put in it, growing
// geometrically: the next frames, which differ little, then fill it without allocating.
template <class List>
void keepRoom(List* attributes)
{
    // Must run before the list is emptied, since its count is the measure. With 100 entries and a
    // capacity of 110, 125 are wanted and doubling gives 220; with 3 entries the integer quarter
    // is 0 and 3 are enough.
    const std::int32_t room = attributes->getCount() + attributes->getCount() / 4;
    if (room > attributes->getCapacity())
        attributes->setCapacity(std::max(room, 2 * attributes->getCapacity()));
}

void keepRoom(Attrs::zeDisplayListAttr* list)
{
    keepRoom(list->getAttrs());
}

void fillIdentityOrder(Core::zeIntList* order, std::int32_t count, std::int32_t room)
{
    // Capacity is set ahead of the count, with room for the whole pool if that is larger. Entry i
    // then names package i, which is the order of filing.
    order->setCapacity(std::max(count, room));
    order->setCount(count);
    for (std::int32_t i = 0; i < count; ++i)
        order->get(i) = i;
}

bool isGeometryAttr(const Attrs::zeAttr* attribute)
{
    // These are the attributes that separateFrontAndBack() draws twice; it passes everything else
    // through as state.
    return attribute->isOfType(Attrs::zePrimitiveAttr::getClassMetaSafe()) ||
           attribute->isOfType(Attrs::zeGeometrySetAttr::getClassMetaSafe());
}

} // namespace

void zeSorter::userInstantiate(bool fromFileOrCopy)
{
    zeObject::userInstantiate(fromFileOrCopy);
    // The table is made before the early return, so a loaded or copied sorter gets one too.
    _attrTable.adopt(Attrs::zeNonRefCountedAttrList::_instantiateFromPool(getMemoryPool()));
    if (fromFileOrCopy)
        return;
    initDisplayList();
    _depthWriteDisable->setEnable(false);
    _cullFaceFront->setMode(Attrs::zeCullFaceAttr::kCullFront);
    _cullFaceFront->setEnable(true);
    _cullFaceBack->setMode(Attrs::zeCullFaceAttr::kCullBack);
    _cullFaceBack->setEnable(true);
    // The empty package goes through the same reduction as the others, which takes a list and an
    // order: hence a list of one package and the single index 0.
    _emptyRenderPackage->_attrTable = _attrTable.get();
    _emptyRenderPackageList->append(_emptyRenderPackage.get());
    _emptyRenderPackageIndices->append(0);
}

void zeSorter::initDisplayList()
{
    // These lists are nested at the head of _dlist while still empty. What addLightSet() and
    // outputFirst() put into them later is therefore drawn before the stream, lights first.
    _dlist->append(_lightAttrs.get());
    _dlist->append(_firstAttrs.get());
}

zeRenderPackage* zeSorter::allocateRenderPackage()
{
    // A pooled package arrives with the values of its last use, so both ranges start out empty at
    // the end of the table. The texture key and the member list are not touched here:
    // packageGeometry() or the compound calls set them.
    zeRenderPackage* package = _renderPackagePool->allocateScaled();
    package->_attrTable = _attrTable.get();
    package->_stateBegin = _attrTable->getCount();
    package->_stateCount = 0;
    package->_geomBegin = _attrTable->getCount();
    package->_geomCount = 0;
    package->_distance = 0.0f;
    return package;
}

std::int32_t zeSorter::appendGeometry(zeGeometry* geometry)
{
    // The difference is returned because the number varies: a geometry set counts as one entry,
    // and null attributes are left out.
    const std::int32_t before = _attrTable->getCount();
    zeForEachDrawableAttr(geometry, [this](Attrs::zeAttr* attribute) { _attrTable->append(attribute); });
    return _attrTable->getCount() - before;
}

void zeSorter::reset()
{
    _isCompoundPackageOpen = false;
    _compoundPackage = nullptr;
    _outputCreated = false;
    for (zeRenderPackageList* list : {_firstPackages.get(), _transpPackages.get(), _opaquePackages.get()})
    {
        // Making room for the whole pool up front means that filing packages allocates only in
        // frames in which the pool itself grows.
        list->setCapacity(_renderPackagePool->getItemCount());
        list->removeAll();
    }
    // Only compounds collect packages; a frame without one leaves every member list empty and
    // the packages untouched. Items beyond the next free index were emptied when they were last
    // handed back.
    if (_compoundOpened)
        for (std::int32_t i = 0; i < _renderPackagePool->getNextFreeIndex(); ++i)
            if (zeRenderPackageList* members = _renderPackagePool->getItem(i)->_theMass.get())
                members->removeAll();
    _compoundOpened = false;
    // The pool restarts only after the member lists are emptied, because the loop above needs the
    // free index that bounds the packages used in this frame.
    _renderPackagePool->reset();
    for (Attrs::zeDisplayListAttr* list : {_firstAttrs.get(), _transpAttrs.get(), _opaqueAttrs.get(),
                                           _lastEmptyRenderPackageAttrs.get(), _firstEmptyRenderPackageAttrs.get(),
                                           _lightAttrs.get(), _dlist.get()})
    {
        keepRoom(list);
        list->removeAll();
    }
    // Emptying _dlist also took out the nested light and first lists, so they go back in before
    // anything is appended to the stream.
    initDisplayList();
    keepRoom(_attrTable.get());
    _attrTable->removeAll();
    _curList->removeAll();
    _prevList->removeAll();
    // This package's ranges refer to the table just emptied, and the pool can hand the package out
    // again, so geometry of the next frame must not join it.
    _cachedPackage = nullptr;
}

// ---- the immediate stream -----------------------------------------------------------------------

void zeSorter::appendAttr(const Attrs::zeAttr* attribute)
{
    _dlist->append(const_cast<Attrs::zeAttr*>(attribute));
}

void zeSorter::appendAttrs(const Attrs::zeAttrList* attributes)
{
    for (std::int32_t i = 0; i < attributes->getCount(); ++i)
        _dlist->append(attributes->get(i));
}

void zeSorter::appendAttrs(Attrs::zeAttr* const* attributes, std::int32_t count)
{
    _dlist->append(attributes, count);
}

void zeSorter::closeDisplayList(zeAttrStackManager* manager)
{
    // State reaches the stream by way of _tmpAttrs. drawAtOnce() calls this before it appends the
    // geometry, so that the state precedes what is drawn with it.
    manager->flushUpdateAttrs(_tmpAttrs.get());
    for (std::int32_t i = 0; i < _tmpAttrs->getCount(); ++i)
        _dlist->append(_tmpAttrs->get(i));
}

// ---- adding geometry ----------------------------------------------------------------------------

void zeSorter::addGeometry(zeGeometry* geometry, zeAttrStackManager* manager, const Math::zeVec3f* eye)
{
    if (manager == nullptr)
        return;
    // A null geometry asks only that the stream be brought up to the current state.
    if (geometry == nullptr)
    {
        closeDisplayList(manager);
        return;
    }
    const bool transparent = isTransparent(manager);
    // The immediate stream can be neither sorted nor kept together, so it takes only opaque
    // geometry, and only while the mode needs no opaque packages and no compound is open.
    if ((_mode & REQUIRE_OPAQUE_RENDER_PACKAGE) == 0 && !_isCompoundPackageOpen && !transparent)
    {
        drawAtOnce(geometry, manager);
        return;
    }
    // Asking for a distance has a price: packageGeometry() then gives the geometry a package of
    // its own, so it is done only for the kind the mode sorts by distance.
    const bool needsDistance =
        (_mode & REQUIRE_OPAQUE_DISTANCE) != 0 || (transparent && (_mode & REQUIRE_TRANSPARENT_DISTANCE) != 0);
    zeRenderPackage* package = packageGeometry(geometry, manager, needsDistance);
    // Null means that the geometry joined the previous package, which is filed already.
    if (package == nullptr)
        return;
    if (needsDistance)
        package->_distance = getEyeDistance(geometry, manager, eye);
    filePackage(package, transparent);
}

void zeSorter::addLightSet(const zeLightSet* lights, zeAttrStackManager* manager)
{
    // The model-view matrix on top at this call goes in ahead of the lights, so it is applied
    // before them when the list is drawn.
    if (Attrs::zeAttr* modelView = manager->getTop(Attrs::zeModelViewMatrixAttr::getClassMetaSafe()))
        _lightAttrs->append(modelView);
    for (std::int32_t i = 0; i < lights->getLightCount(); ++i)
        if (Attrs::zeLightAttr* light = lights->getLight(i))
            _lightAttrs->append(light);
}

bool zeSorter::isTransparent(zeAttrStackManager* manager) const
{
    // Tested first, so forcing wins even when the mode asks for no transparent packages.
    if (_forceNoSeparate)
        return true;
    // In this case blending makes no difference, and blended geometry takes the opaque path.
    if ((_mode & REQUIRE_TRANSPARENT_RENDER_PACKAGE) == 0)
        return false;
    // The default attribute is consulted as well, so blending enabled there counts without a push.
    const auto* blend = static_cast<const Attrs::zeBlendStateAttr*>(
        manager->getTopOrDefault(Attrs::zeBlendStateAttr::getClassMeta()));
    return blend != nullptr && blend->isEnabled();
}

void zeSorter::drawAtOnce(zeGeometry* geometry, zeAttrStackManager* manager)
{
    closeDisplayList(manager);
    zeForEachDrawableAttr(geometry, [this](Attrs::zeAttr* attribute) { _dlist->append(attribute); });
}

zeRenderPackage* zeSorter::packageGeometry(zeGeometry* geometry, zeAttrStackManager* manager, bool needsDistance)
{
    // No push or pop since the last package was built: the state is that package's. Its geometry
    // ends the table, where the geometry joining it goes.
    zeRenderPackage* sameState = manager->_stackChanged ? nullptr : _cachedPackage;
    // With geometry beginning at 12 and 3 entries long, a table of 15 entries can take 2 more and
    // the length becomes 5. Had anything been appended since, the range would no longer be
    // contiguous. Geometry that needs a distance stays apart, because a package holds only one.
    if (sameState != nullptr && !needsDistance && sameState->_geomBegin + sameState->_geomCount == _attrTable->getCount())
    {
        sameState->_geomCount += appendGeometry(geometry);
        return nullptr;
    }
    zeRenderPackage* package = allocateRenderPackage();
    // Copying the range instead of the attributes saves table entries and makes sharesState() true
    // for the two packages, so emitPackage() skips the state when one follows the other.
    if (sameState != nullptr)
    {
        package->_geomCount = appendGeometry(geometry);
        package->_stateBegin = sameState->_stateBegin;
        package->_stateCount = sameState->_stateCount;
        package->_sortingCache = sameState->_sortingCache;
    }
    else
    {
        package->build(geometry, manager);
    }
    // Also set when the state was shared, since it is now this package whose geometry ends the
    // table and can take more.
    _cachedPackage = package;
    return package;
}

float zeSorter::getEyeDistance(zeGeometry* geometry, zeAttrStackManager* manager, const Math::zeVec3f* eye) const
{
    Math::zeVec3f position;
    if (eye != nullptr)
    {
        // A given position is used as it is, whereas the centre of the bound below is first taken
        // through the model-view matrix.
        position = *eye;
    }
    else
    {
        const Math::zeVolume* bound = geometry->getBound();
        if (bound != nullptr && !bound->isEmpty())
            position = bound->getCenter();
        const auto* modelView = static_cast<const Attrs::zeModelViewMatrixAttr*>(
            manager->getTop(Attrs::zeModelViewMatrixAttr::getClassMetaSafe()));
        if (modelView != nullptr)
            position.transformPoint(modelView->getMatrix());
    }
    // Squares sort like the distances themselves and need no root. For the position (3, 0, -4) the
    // depth sort gives 16 and the full distance 25.
    return _useZSort ? position.z * position.z : position.length2();
}

void zeSorter::filePackage(zeRenderPackage* package, bool transparent)
{
    // A member goes only into its compound, which endCompoundRenderPackage() files as a whole;
    // filing it in another list too would draw it twice.
    if (_isCompoundPackageOpen)
        _compoundPackage->_theMass->append(package);
    else if (transparent)
        _transpPackages->append(package);
    else
        _opaquePackages->append(package);
}

// ---- compound and state-only packages -----------------------------------------------------------

void zeSorter::beginCompoundRenderPackage(bool transparent, bool first)
{
    // Counted for nested calls too, so that ends pair with begins: begin, begin, end, end opens
    // one compound and closes it at the last end. The flags of the inner begin are ignored.
    ++_compoundPackageNestCount;
    if (_isCompoundPackageOpen)
        return;
    _isCompoundPackageOpen = true;
    _isCompoundPackageTransparent = transparent;
    _isCompoundPackageFirst = first;
    _compoundPackage = allocateRenderPackage();
    // The pooled package keeps its member list from frame to frame once it has one.
    if (_compoundPackage->_theMass == nullptr)
        _compoundPackage->_theMass.adopt(zeRenderPackageList::_instantiateFromPool(getMemoryPool()));
    _compoundPackage->_theMass->removeAll();
    // Tells reset() that there are member lists to empty, so it stays set after the compound is
    // closed.
    _compoundOpened = true;
}

void zeSorter::endCompoundRenderPackage()
{
    // An end without a begin is ignored, which keeps the count from going below zero.
    if (_compoundPackageNestCount == 0)
        return;
    if (--_compoundPackageNestCount > 0 || !_isCompoundPackageOpen)
        return;
    _isCompoundPackageOpen = false;
    // The local pointer keeps the compound referenced while the member is cleared for the next
    // one.
    zeSmartPointer<zeRenderPackage> compound = std::exchange(_compoundPackage, nullptr);
    const zeRenderPackage* first = compound->_theMass->getFirst();
    // A compound without members is not filed: it has nothing to draw and no first member to
    // supply the sort values.
    if (first == nullptr)
        return;
    // The sorts see the compound as one package, placed by the texture and distance of its first
    // member wherever the others lie. Empty ranges leave the drawing to the members.
    compound->_geomCount = 0;
    compound->_stateCount = 0;
    compound->_sortingCache = first->_sortingCache;
    compound->_distance = first->_distance;
    // Transparency outranks the first flag: a compound with both goes to the transparent packages.
    if (_isCompoundPackageTransparent)
        _transpPackages->append(compound.get());
    else if (_isCompoundPackageFirst)
        _firstPackages->append(compound.get());
    else
        _opaquePackages->append(compound.get());
}

void zeSorter::flushRenderPackage(zeAttrStackManager* manager)
{
    // The empty geometry contributes no drawables of its own, so this passes on the state of the
    // manager, as a package or directly to the stream.
    addGeometry(_emptyGeometry.get(), manager);
}

void zeSorter::flushAttr(Attrs::zeAttr* attribute, zeAttrStackManager* manager)
{
    Attrs::zeAttrList* attributes = _emptyGeometry->getAttrs();
    // The attribute is only lent to the empty geometry. addGeometry() has put the pointer into the
    // table or the stream by the time the list is emptied; left in, it would be drawn again with
    // each later use of the empty geometry.
    attributes->append(attribute);
    addGeometry(_emptyGeometry.get(), manager);
    attributes->removeAll();
}

void zeSorter::resetAttrForRenderPackage(zeAttrStackManager* manager, Core::zeMetaObject* attrClass)
{
    // One handle serves both push and pop, so they act on the same stack. The state is taken
    // between the two, with the default on top, and the manager is then as before.
    const std::int32_t handle = manager->getAttrHandle(attrClass);
    manager->fastPushAttr(manager->getDefaultAttr(attrClass), handle);
    addGeometry(_emptyGeometry.get(), manager);
    manager->fastPopAttr(handle);
}

// ---- output -------------------------------------------------------------------------------------

Attrs::zeDisplayListAttr* zeSorter::getOutput(zeAttrStackManager* manager)
{
    // The list is built once per frame, and later calls return it unchanged until reset() clears
    // the flag. Building again would append the same packages twice.
    if (_outputCreated)
        return _dlist.get();
    _outputCreated = true;
    // Pending state belongs to the immediate stream, so it goes in before the package lists are
    // appended behind it.
    closeDisplayList(manager);
    // A sorting mode runs this step even without packages, so that the index list kept between
    // frames follows the count down to 0.
    if (_opaquePackages->getCount() > 0 || (_mode & SORT_OPAQUE) != 0)
        outputOpaque(manager);
    if (_transpPackages->getCount() > 0 || (_mode & (PACKAGE_TRANSPARENT | SORT_TRANSPARENT_DISTANCE)) != 0)
        outputTransparent(manager);
    // The empty package resets whatever the last package left set.
    sequentialStateReduce(_emptyRenderPackageList.get(), _emptyRenderPackageIndices.get(),
                          _lastEmptyRenderPackageAttrs.get(), manager);
    _dlist->append(_lastEmptyRenderPackageAttrs.get());
    _dlist->append(manager->getDefaultAttr(Attrs::zeClearAttr::getClassMetaSafe()));
    // Done last although the list is drawn near the head of _dlist: the empty package has by now
    // sent the stacks of the last package back to their defaults, so the first packages do not
    // rely on state left by packages drawn after them.
    outputFirst(manager);
    return _dlist.get();
}

void zeSorter::outputOpaque(zeAttrStackManager* manager)
{
    const std::int32_t count = _opaquePackages->getCount();
    // reset() leaves this index list alone. When the count matches, last frame's order, say 2, 0,
    // 1 for three packages, still names every package exactly once and can serve as the start of
    // the sort, even if the packages themselves have changed.
    const bool orderKept = _opaquePackageIndices->getCount() == count;
    if (!orderKept)
        fillIdentityOrder(_opaquePackageIndices.get(), count, _renderPackagePool->getItemCount());
    sortOpaque(orderKept);
    sequentialStateReduce(_opaquePackages.get(), _opaquePackageIndices.get(), _opaqueAttrs.get(), manager);
    _dlist->append(_opaqueAttrs.get());
}

void zeSorter::sortOpaque(bool orderKept)
{
    // The modes are tested in this order, so the plain texture sort wins if several bits are set.
    // With none of them the index list is used as it stands.
    if ((_mode & SORT_OPAQUE_TEXTURE) != 0)
    {
        // Last frame's order is nearly sorted while the packages stay the same.
        if (orderKept)
            bubbleSortCompareCachedValue();
        else
            quickSortCompareCachedValue();
    }
    else if ((_mode & SORT_OPAQUE_DISTANCE_FTB) != 0)
    {
        sortByKey(_opaquePackages.get(), _opaquePackageIndices.get(), &frontToBackKey);
    }
    else if ((_mode & SORT_OPAQUE_TEXTURE_DISTANCE_FTB) != 0)
    {
        sortByTextureThenDistance(_opaquePackages.get(), _opaquePackageIndices.get());
    }
}

void zeSorter::outputTransparent(zeAttrStackManager* manager)
{
    // The order starts from filing order in each frame, so packages with equal keys are drawn in
    // the order they were filed.
    fillIdentityOrder(_transpPackageIndices.get(), _transpPackages->getCount(), _renderPackagePool->getItemCount());
    if ((_mode & SORT_TRANSPARENT_DISTANCE) != 0)
        sortByKey(_transpPackages.get(), _transpPackageIndices.get(), &backToFrontKey);
    else if ((_mode & SORT_TRANSPARENT_TEXTURE) != 0)
        sortByKey(_transpPackages.get(), _transpPackageIndices.get(), &textureKey);
    // For a draw mode outside this range _transpAttrs stays empty, and the transparent packages
    // are sorted but not drawn.
    if (_transparencyDrawMode >= TRANSPARENCY_DRAW_DEFAULT &&
        _transparencyDrawMode <= TRANSPARENCY_DRAW_SEPARATE_FRONT_AND_BACK_NO_DEPTH_WRITE)
    {
        const bool noDepthWrite = (_transparencyDrawMode & TRANSPARENCY_DRAW_NO_DEPTH_WRITE) != 0;
        // The two depth-write attributes bracket the packages: disabled ahead of the first, back
        // to the default after the last, so that what follows this list does not inherit the
        // setting.
        if (noDepthWrite)
            _transpAttrs->append(_depthWriteDisable.get());
        sequentialStateReduce(_transpPackages.get(), _transpPackageIndices.get(), _transpAttrs.get(), manager);
        if (noDepthWrite)
            _transpAttrs->append(manager->getDefaultAttr(Attrs::zeDepthWriteStateAttr::getClassMetaSafe()));
        // Works on the finished list, because it needs state and geometry in their final order.
        if ((_transparencyDrawMode & TRANSPARENCY_DRAW_SEPARATE_FRONT_AND_BACK) != 0)
            separateFrontAndBack(manager);
    }
    _dlist->append(_transpAttrs.get());
}

void zeSorter::separateFrontAndBack(zeAttrStackManager* manager)
{
    Core::zeMetaObject* cullClass = Attrs::zeCullFaceAttr::getClassMetaSafe();
    // Holds the cull attribute in force at each point of the list, beginning with the default, so
    // that it can be put back after the two passes over a geometry.
    Attrs::zeAttr* cull = manager->getDefaultAttr(cullClass);
    // The rewritten sequence goes after the original, which is then dropped: every attribute
    // stays referenced while the list is rewritten.
    const std::int32_t count = _transpAttrs->getCount();
    // The count was taken before the loop, so the entries appended here are not visited
    // themselves.
    for (std::int32_t i = 0; i < count; ++i)
    {
        Attrs::zeAttr* attribute = _transpAttrs->get(i);
        if (isGeometryAttr(attribute))
        {
            // Culling front faces first draws the back faces, and the second pass then lays the
            // front faces over them, which is the order blending needs. A matrix M and a geometry
            // G become M, cull front, G, cull back, G, restored cull.
            for (Attrs::zeAttr* pass : {static_cast<Attrs::zeAttr*>(_cullFaceFront.get()), attribute,
                                        static_cast<Attrs::zeAttr*>(_cullFaceBack.get()), attribute, cull})
                _transpAttrs->append(pass);
            continue;
        }
        if (attribute->isOfExactType(cullClass))
            cull = attribute;
        _transpAttrs->append(attribute);
    }
    // In that example the list now holds 8 entries, and removing the first 2 leaves the 6
    // rewritten ones.
    _transpAttrs->getAttrs()->remove(0, count);
}

void zeSorter::outputFirst(zeAttrStackManager* manager)
{
    // These packages are not sorted; they are drawn in the order in which their compounds were
    // closed.
    fillIdentityOrder(_firstPackageIndices.get(), _firstPackages->getCount(), 0);
    sequentialStateReduce(_firstPackages.get(), _firstPackageIndices.get(), _firstAttrs.get(), manager);
    // Brings the stacks back to their defaults at the end of _firstAttrs, because the immediate
    // stream comes next in _dlist.
    sequentialStateReduce(_emptyRenderPackageList.get(), _emptyRenderPackageIndices.get(),
                          _firstEmptyRenderPackageAttrs.get(), manager);
    _firstAttrs->append(_firstEmptyRenderPackageAttrs.get());
}

// ---- state reduction ----------------------------------------------------------------------------

void zeSorter::sequentialStateReduce(const zeRenderPackageList* packages, const Core::zeIntList* order,
                                     Attrs::zeDisplayListAttr* out, zeAttrStackManager* manager)
{
    // Starts as null in each run, so the first package is handled by emitState(), which compares
    // it with _prevList. That list does carry over from the run before.
    const zeRenderPackage* previous = nullptr;
    const std::int32_t count = order->getCount();
    for (std::int32_t i = 0; i < count; ++i)
    {
        prefetchPackages(packages, order, i, count);
        zeRenderPackage* package = packages->get(order->get(i));
        if (!package->isCompound())
        {
            emitPackage(package, out, manager, previous);
            continue;
        }
        // A compound is flattened here: its members are drawn in the order they were collected,
        // with no other package in between, and the compound itself emits nothing.
        const zeRenderPackageList* members = package->_theMass.get();
        for (std::int32_t member = 0; member < members->getCount(); ++member)
            emitPackage(members->get(member), out, manager, previous);
    }
}

// A frame's packages and their attributes are far apart in memory and rarely still in the cache,
// and each is reached through the one before (package, its ranges of the attribute table, the
// attributes): the packages a few places ahead in the order are fetched in stages, one link
// further each step closer.
void zeSorter::prefetchPackages(const zeRenderPackageList* packages, const Core::zeIntList* order,
                                std::int32_t position, std::int32_t count)
{
    // At position 10 this fetches package 16 itself, the table ranges of package 14 and the state
    // attributes of package 11. Each stage checks its own index against the count, so the
    // look-ahead ends with the order.
    constexpr std::int32_t kStep = 2;
    const std::int32_t* indices = order->getArray();
    if (position + 3 * kStep < count)
        __builtin_prefetch(packages->get(indices[position + 3 * kStep]));
    if (position + 2 * kStep < count)
    {
        const zeRenderPackage* package = packages->get(indices[position + 2 * kStep]);
        if (package->getStateCount() > 0)
            __builtin_prefetch(package->getState());
        if (package->getGeometryCount() > 0)
            __builtin_prefetch(package->getGeometry());
    }
    if (position + 1 < count)
    {
        const zeRenderPackage* package = packages->get(indices[position + 1]);
        const std::int32_t stateCount = package->getStateCount();
        Core::zeObject* const* state = stateCount > 0 ? package->getState() : nullptr;
        for (std::int32_t i = 0; i < stateCount; ++i)
            __builtin_prefetch(state[i]);
    }
}

void zeSorter::emitPackage(zeRenderPackage* package, Attrs::zeDisplayListAttr* out,
                           zeAttrStackManager* manager, const zeRenderPackage*& previous)
{
    // Packages sharing a state range follow each other with nothing to change.
    if ((previous == nullptr || !package->sharesState(previous)) && !emitStateOnPreviousStacks(package, previous, out, manager))
        emitState(package, out, manager);
    // Updated even when the state was shared, as the next package is compared with its direct
    // predecessor.
    previous = package;
    const std::int32_t geometryCount = package->getGeometryCount();
    Core::zeObject* const* geometry = geometryCount > 0 ? package->getGeometry() : nullptr;
    for (std::int32_t i = 0; i < geometryCount; ++i)
        out->append(static_cast<Attrs::zeAttr*>(geometry[i]));
}

// Sorted packages mostly set the same stacks as the one before, in the same order, and differ in
// a few attributes (the model-view matrix): the previous package's handles then serve again, only
// attributes that differ are looked up, and no stack goes back to its default.
bool zeSorter::emitStateOnPreviousStacks(zeRenderPackage* package, const zeRenderPackage* previous,
                                         Attrs::zeDisplayListAttr* out, zeAttrStackManager* manager)
{
    const std::int32_t count = package->getStateCount();
    // The previous package's handles line up with its state only when none was skipped.
    if (previous == nullptr || count == 0 || previous->getStateCount() != count || _prevList->getCount() != count)
        return false;
    Core::zeObject* const* state = package->getState();
    Core::zeObject* const* previousState = previous->getState();
    const std::int32_t* handles = _prevList->getArray();
    // The whole state is checked before anything is written, so a mismatch can still fall back to
    // emitState() with the output and the stacks untouched. A negative handle cannot match,
    // because emitState() puts none into _prevList.
    for (std::int32_t i = 0; i < count; ++i)
        if (state[i] != previousState[i] &&
            manager->getAttrHandleSafe(static_cast<Attrs::zeAttr*>(state[i])) != handles[i])
            return false;
    const zeSmartPointer<Core::zeObject>* stacks = manager->getStacksArray()->getArray();
    // _prevList needs no update, since this package sets the same stacks. After a state of A, B,
    // M1, a state of A, B, M2 costs one handle lookup and appends M2 alone.
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto* attribute = static_cast<Attrs::zeAttr*>(state[i]);
        auto* stack = static_cast<zeAttrStack*>(stacks[handles[i]].get());
        stack->_cachedRenderPackage = package;
        if (stack->_lastIncrementalFlushedAttr != attribute)
        {
            out->append(attribute);
            stack->_lastIncrementalFlushedAttr = attribute;
        }
    }
    return true;
}

// The loops write through pointers the compiler cannot tell apart from what they read, so the
// arrays they read on every step are taken once.
void zeSorter::emitState(zeRenderPackage* package, Attrs::zeDisplayListAttr* out, zeAttrStackManager* manager)
{
    const zeSmartPointer<Core::zeObject>* stacks = manager->getStacksArray()->getArray();
    Core::zeIntList* current = _curList.get();
    const std::int32_t stateCount = package->getStateCount();
    Core::zeObject* const* state = stateCount > 0 ? package->getState() : nullptr;
    for (std::int32_t i = 0; i < stateCount; ++i)
    {
        auto* attribute = static_cast<Attrs::zeAttr*>(state[i]);
        const std::int32_t handle = manager->getAttrHandleSafe(attribute);
        // An attribute without a handle is neither emitted nor listed, which is how _prevList can
        // end up shorter than the state of its package.
        if (handle < 0)
            continue;
        current->append(handle);
        auto* stack = static_cast<zeAttrStack*>(stacks[handle].get());
        // Marks the stack as set by this package, so the loop over the previous handles can test
        // the mark instead of searching a list.
        stack->_cachedRenderPackage = package;
        // The comparison is with what the stack last received, not with the previous package, so a
        // value still in force from an earlier run is not sent again.
        if (stack->_lastIncrementalFlushedAttr != attribute)
        {
            out->append(attribute);
            stack->_lastIncrementalFlushedAttr = attribute;
        }
    }
    // What the previous package set and this one does not goes back to its default.
    const std::int32_t* previous = _prevList->getArray();
    const std::int32_t previousCount = _prevList->getCount();
    for (std::int32_t i = 0; i < previousCount; ++i)
    {
        auto* stack = static_cast<zeAttrStack*>(stacks[previous[i]].get());
        Attrs::zeAttr* defaultAttr = stack->getDefault();
        // If the previous package set stacks A and B and this one sets only A, then A is passed
        // over by its mark and B gets its default, unless it already has it. A package without
        // state thus resets all the stacks listed.
        if (stack->_cachedRenderPackage == package || stack->_lastIncrementalFlushedAttr == defaultAttr)
            continue;
        out->append(defaultAttr);
        stack->_lastIncrementalFlushedAttr = defaultAttr;
    }
    // The handles of this package become the previous ones, and the older list is emptied for use
    // by the next call.
    std::swap(_curList, _prevList);
    _curList->removeAll();
}

// ---- sorting ------------------------------------------------------------------------------------

void zeSorter::sortByKey(const zeRenderPackageList* packages, Core::zeIntList* order, SortKeyFunction key)
{
    // The order is both input and result: packages with equal keys keep the sequence it had on
    // entry.
    fillSortEntries(packages, order, key);
    sortEntries();
    storeSortedOrder(order);
}

void zeSorter::sortByTextureThenDistance(const zeRenderPackageList* packages, Core::zeIntList* order)
{
    // This first sort only brings packages of one texture together, so that the loop below can
    // number the groups in a single pass.
    fillSortEntries(packages, order, &descendingTextureKey);
    sortEntries();
    std::uint64_t rank = 0;
    for (std::int32_t i = 0; i < _sortEntries.count(); ++i)
    {
        SortEntry& entry = _sortEntries[i];
        // The key of the entry before has already been overwritten with its rank, so its texture
        // key is taken from the package again.
        if (i > 0 && entry.key != descendingTextureKey(packages->get(_sortEntries[i - 1].package)))
            ++rank;
        // The distance fits the low 32 bits, so the rank decides first: rank 1 with distance 1.0f
        // gives 0x1BF800000, which is behind every key of rank 0.
        entry.key = rank << kTextureRankShift | frontToBackKey(packages->get(entry.package));
    }
    // The positions still date from the order on entry, so packages equal in texture and distance
    // keep that sequence.
    sortEntries();
    storeSortedOrder(order);
}

void zeSorter::fillSortEntries(const zeRenderPackageList* packages, const Core::zeIntList* order, SortKeyFunction key)
{
    const std::int32_t count = order->getCount();
    resizeScratch(_sortEntries, count, _renderPackagePool->getItemCount(), getMemoryPool());
    for (std::int32_t i = 0; i < count; ++i)
    {
        const std::int32_t package = order->get(i);
        // The position is the place in the incoming order and serves only to break ties; the
        // package index is what gets written back.
        _sortEntries[i] = SortEntry{key(packages->get(package)), i, package};
    }
}

void zeSorter::sortEntries()
{
    std::sort(_sortEntries.begin(), _sortEntries.end(), [](const SortEntry& a, const SortEntry& b) {
        // std::sort may reorder equal elements. Positions are unique, so comparing them leaves no
        // ties and makes the result stable.
        return a.key != b.key ? a.key < b.key : a.position < b.position;
    });
}

void zeSorter::storeSortedOrder(Core::zeIntList* order) const
{
    for (std::int32_t i = 0; i < _sortEntries.count(); ++i)
        order->get(i) = _sortEntries[i].package;
}

void zeSorter::fillOpaqueTextureKeys()
{
    const std::int32_t count = _opaquePackages->getCount();
    resizeScratch(_opaqueTextureKeys, count, _renderPackagePool->getItemCount(), getMemoryPool());
    // Keys are stored by package index and not by place in the order, so a sort moves only indices
    // and the packages are read just once.
    for (std::int32_t i = 0; i < count; ++i)
        _opaqueTextureKeys[i] = textureKey(_opaquePackages->get(i));
}

std::uintptr_t zeSorter::getOpaqueTextureKey(std::int32_t position) const
{
    return _opaqueTextureKeys[_opaquePackageIndices->get(position)];
}

bool zeSorter::isOpaqueOrderSorted() const
{
    // Equal neighbours count as sorted, and an order of no or one entry passes without a
    // comparison.
    for (std::int32_t i = 0; i + 1 < _opaquePackageIndices->getCount(); ++i)
        if (getOpaqueTextureKey(i) > getOpaqueTextureKey(i + 1))
            return false;
    return true;
}

// Exchanging neighbours is stable, so the bubble sort's result is last frame's order stably
// sorted by key. A kept order is usually sorted already and costs one pass; when culling changed
// which packages there are, last frame's order is no longer nearly sorted and exchanges would
// take quadratic time, so the same result comes from a stable sort instead.
void zeSorter::bubbleSortCompareCachedValue()
{
    fillOpaqueTextureKeys();
    if (isOpaqueOrderSorted())
        return;
    sortByKey(_opaquePackages.get(), _opaquePackageIndices.get(), &textureKey);
}

void zeSorter::quickSortCompareCachedValue()
{
    // Without packages the last position is -1, and the sort loop ends before its first step.
    internalQuickSortCompareCachedValue(0, _opaquePackageIndices->getCount() - 1);
}

void zeSorter::internalQuickSortCompareCachedValue(std::int32_t first, std::int32_t last)
{
    // Filled once ahead of the recursion, as partitioning changes the order but not the keys.
    fillOpaqueTextureKeys();
    quickSortOpaqueRange(first, last);
}

void zeSorter::quickSortOpaqueRange(std::int32_t first, std::int32_t last)
{
    // The swaps go through this pointer into the array that getOpaqueTextureKey() reads, so later
    // comparisons see them.
    std::int32_t* order = _opaquePackageIndices->getArray();
    while (first < last)
    {
        const std::uintptr_t a = getOpaqueTextureKey(first);
        const std::uintptr_t b = getOpaqueTextureKey(first + (last - first) / 2);
        const std::uintptr_t c = getOpaqueTextureKey(last);
        // This is the median of the three keys: 7, 2 and 5 give max(2, min(7, 5)) = 5. As a key of
        // the range itself, it stops both scans below before they run out of the range.
        const std::uintptr_t pivot = std::max(std::min(a, b), std::min(std::max(a, b), c));
        std::int32_t low = first;
        std::int32_t high = last;
        // Keys 5, 1, 4 have the pivot 4. The scans stop at 5 and 4 and swap them to 4, 1, 5; then
        // low moves on to 2 while high stays at 1, leaving 4, 1 and 5 as the two parts.
        while (low <= high)
        {
            // The scans also stop at keys equal to the pivot, so a long run of one texture is
            // shared between both parts instead of falling to one side.
            while (getOpaqueTextureKey(low) < pivot)
                ++low;
            while (getOpaqueTextureKey(high) > pivot)
                --high;
            if (low <= high)
                std::swap(order[low++], order[high--]);
        }
        // Recursing into the smaller part keeps the depth logarithmic.
        if (high - first < last - low)
        {
            // After the recursion the loop goes on with the larger part by moving one bound. Any
            // entry between high and low equals the pivot and is already in place.
            quickSortOpaqueRange(first, high);
            first = low;
        }
        else
        {
            quickSortOpaqueRange(low, last);
            last = high;
        }
    }
}

} // namespace Qel::Sg
