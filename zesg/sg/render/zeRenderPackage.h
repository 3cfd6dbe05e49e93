#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeNonRefCountedObjectList.h>
#include <zesg/platform/core/zeTObjectList.h>
#include <zesg/platform/core/zeTObjectPool.h>
#include <zesg/sg/frame/zeSgDefs.h>
#include <zesg/sg/nodes/zeGeometry.h>

#include <cstdint>

namespace Qel::Sg {

class zeAttrStackManager;
class zeRenderPackageList;

/// Calls `append` with each attribute that draws `geometry`: its geometry set when the geometry
/// draws through a render list (the set takes the geometry's attributes first if it has none),
/// its own attributes in order otherwise (empty entries left out).
template <class Append>
void zeForEachDrawableAttr(zeGeometry* geometry, Append append)
{
    Attrs::zeGeometrySetAttr* set = geometry->getGeoSet();
    if (set != nullptr && (geometry->getFlags() & (zeNode::USE_RENDER_LIST | zeNode::USE_RENDER_LIST_DELETE_ORIGINAL)) != 0)
    {
        if (set->getGeometryAttrList() == nullptr)
            set->setGeometryAttrList(geometry->getAttrs());
        append(set);
        return;
    }
    const Attrs::zeAttrList* attributes = geometry->getAttrs();
    for (std::int32_t i = 0; attributes != nullptr && i < attributes->getCount(); ++i)
        if (Attrs::zeAttr* attribute = attributes->get(i))
            append(attribute);
}

/// A geometry with a snapshot of the render state it is drawn with, so that it can be drawn later
/// and in any order: the sorter's unit of deferred drawing.
///
/// The state is a range of a state table the sorter fills in the order packages are built and
/// empties every frame: one array for all packages of a frame, read in order, and packages that
/// share a state share the range (a package built outside a sorter keeps a table of its own).
/// A compound package stands for the packages it collected (a
/// multi-pass effect kept together); its own state and geometry are empty. The member list exists
/// only in packages that have served as a compound, so the others stay one block smaller and are
/// not touched to ask. Packages come from a pool and are reused every frame with whatever they
/// held: whoever takes one sets all it relies on. The table and the lists hold no references: the
/// attributes are kept alive by their nodes, stacks' pushers and pools for the frame.
class zeRenderPackage : public Core::zeObject
{
    ZE_OBJECT(zeRenderPackage, Core::zeObject)

public:
    /// Takes the state of `manager` (every attribute not at its default, appended to the state
    /// table; the texture bound on unit 0 as the texture key) and the attributes that draw
    /// `geometry`.
    void build(zeGeometry* geometry, zeAttrStackManager* manager);
    /// The attributes of the package's state, getStateCount() of them; none in a package that was
    /// neither built nor handed out by a sorter.
    Core::zeObject* const* getState() const { return _stateTable->getArray() + _stateBegin; }
    std::int32_t getStateCount() const { return _stateTable != nullptr ? _stateCount : 0; }
    /// True when both packages have the same state range (the same state, for packages of one
    /// frame).
    bool sharesState(const zeRenderPackage* other) const
    {
        return _stateBegin == other->_stateBegin && _stateCount == other->_stateCount;
    }
    /// Applies the state the package is drawn with, then its geometry.
    void draw(Gfx::zeVisualContext* context) const;
    /// The vertices of the geometry attributes.
    std::int32_t getVertexCount() const;
    float getDistance() const { return _distance; }
    /// True when the package stands for the packages it collected.
    bool isCompound() const;

#define zeRenderPackage_FIELDS(FIELD)                                                                   \
    FIELD(Attrs::zeNonRefCountedAttrList*, stateTable, .notPersistent())                                \
    FIELD(std::int32_t, stateBegin, .notPersistent())                                                   \
    FIELD(std::int32_t, stateCount, .notPersistent())                                                   \
    FIELD(zeSmartPointer<Attrs::zeNonRefCountedAttrList>, ownStateTable, .notPersistent())              \
    FIELD(zeSmartPointer<Attrs::zeNonRefCountedAttrList>, geomAttrs, .construct())                      \
    FIELD(void*, sortingCache)                                                                          \
    FIELD(float, distance)                                                                              \
    FIELD(zeSmartPointer<zeRenderPackageList>, theMass)
    ZE_FIELDS(zeRenderPackage)
};

/// Packages referred to without a reference: the packages of a frame, the members of a compound.
class zeRenderPackageList : public Core::zeTObjectList<zeRenderPackage, Core::zeNonRefCountedObjectList>
{
    ZE_OBJECT(zeRenderPackageList, Core::zeNonRefCountedObjectList)
};

/// The packages of a sorter, reused every frame.
class zeRenderPackagePool : public Core::zeTObjectPool<zeRenderPackage>
{
    ZE_OBJECT(zeRenderPackagePool, Core::zeObjectPool)
};

} // namespace Qel::Sg
