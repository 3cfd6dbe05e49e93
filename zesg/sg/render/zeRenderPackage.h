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
/// The state and the geometry are two ranges of an attribute table the sorter fills in the order
/// packages are built and empties every frame: one array for all packages of a frame, a package's
/// state and geometry side by side, and packages that share a state share its range (a package
/// built outside a sorter keeps a table of its own).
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
    /// Takes the state of `manager` (every attribute not at its default; the texture bound on
    /// unit 0 as the texture key) and the attributes that draw `geometry`, appending both to the
    /// attribute table.
    void build(zeGeometry* geometry, zeAttrStackManager* manager);
    /// The attributes of the package's state, getStateCount() of them; none in a package that was
    /// neither built nor handed out by a sorter.
    Core::zeObject* const* getState() const { return _attrTable->getArray() + _stateBegin; }
    std::int32_t getStateCount() const { return _attrTable != nullptr ? _stateCount : 0; }
    /// The attributes that draw the geometry, getGeometryCount() of them (as getState()).
    Core::zeObject* const* getGeometry() const { return _attrTable->getArray() + _geomBegin; }
    std::int32_t getGeometryCount() const { return _attrTable != nullptr ? _geomCount : 0; }
    /// True when both packages have the same state range of the same table (the same state).
    bool sharesState(const zeRenderPackage* other) const
    {
        return _attrTable == other->_attrTable && _stateBegin == other->_stateBegin && _stateCount == other->_stateCount;
    }
    /// Applies the state the package is drawn with, then its geometry.
    void draw(Gfx::zeVisualContext* context) const;
    /// The vertices of the geometry attributes.
    std::int32_t getVertexCount() const;
    float getDistance() const { return _distance; }
    /// True when the package stands for the packages it collected.
    bool isCompound() const;

#define zeRenderPackage_FIELDS(FIELD)                                                                   \
    FIELD(Attrs::zeNonRefCountedAttrList*, attrTable, .notPersistent())                                \
    FIELD(std::int32_t, stateBegin, .notPersistent())                                                   \
    FIELD(std::int32_t, stateCount, .notPersistent())                                                   \
    FIELD(zeSmartPointer<Attrs::zeNonRefCountedAttrList>, ownAttrTable, .notPersistent())              \
    FIELD(std::int32_t, geomBegin, .notPersistent())                                                    \
    FIELD(std::int32_t, geomCount, .notPersistent())                                                    \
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
