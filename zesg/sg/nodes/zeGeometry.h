#pragma once

#include <zesg/platform/attrs/zeGeometrySetAttr.h>
#include <zesg/platform/attrs/zeRenderListAttr.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/sg/nodes/zeAttrSet.h>

#include <cstdint>

namespace Qel::Sg {

/// An attribute set whose attributes are drawable geometry (zeGeometryAttr and the like). The
/// rendering traversal hands it to the sorter with the state in force at its place; a geometry
/// with the trigger off (new geometry has it on) is not drawn.
///
/// Its geometry set (`_geoSet`, a run-time field) draws the geometry either attribute by
/// attribute or through a render list the visual context recorded from them. Which one follows
/// the node's flags: USE_RENDER_LIST_DELETE_ORIGINAL gives mode 2, USE_RENDER_LIST mode 1,
/// neither mode 0, and skinned geometry always mode 0 (its vertices change every frame).
class zeGeometry : public zeAttrSet
{
    ZE_OBJECT(zeGeometry, zeAttrSet)

public:
    /// The triangles the attributes draw: a triangle list counts its primitives, a strip its
    /// vertices less two per strip, other geometry attributes none, every other attribute one.
    virtual std::uint32_t getTotalTriangles() const;

    // The attributes are the geometry: these name the same list as the attribute-set accessors.
    Attrs::zeAttrList* getGeometryAttrs() const { return getAttrs(); }
    std::int32_t getGeometryAttrCount() const { return getAttrCount(); }
    Attrs::zeAttr* getGeometryAttr(std::int32_t index) const { return getAttr(index); }
    zeResult setGeometryAttr(std::int32_t index, Attrs::zeAttr* attribute) { return setAttr(index, attribute); }
    std::int32_t addGeometryAttr(Attrs::zeAttr* attribute) { return appendAttr(attribute); }
    zeResult removeGeometryAttr(std::int32_t index) { return removeAttr(index); }
    zeResult setGeometryAttrCount(std::int32_t count) { return setAttrCount(count); }

    Attrs::zeGeometrySetAttr* getGeoSet() const { return _geoSet.get(); }
    /// The handle of the geometry set's render list; -1 when there is none.
    std::int32_t getRenderListHandle() const { return _geoSet != nullptr ? _geoSet->getRenderListHandle() : -1; }
    /// The render-list attribute; nothing in the library sets one, so it is null.
    Attrs::zeRenderListAttr* getRenderList() const { return _renderList.get(); }

    /// True when an attribute is a zeGeometryAttr with blend weights, or exactly a
    /// zeGeometryAttr2 with a stream of blend weights 0: vertices the skinning matrices move.
    bool hasSkinnedAttr() const;
    /// Records the attributes into a render list of `context` and keeps its handle in the
    /// geometry set. True when the set has a list already or one was recorded; false for skinned
    /// geometry or when the context cannot make or finish the list (a list it made is deleted).
    bool createRenderList(Gfx::zeVisualContext* context);
    /// Deletes the render list from `context`; the handle kept in the geometry set stays.
    void deleteRenderList(Gfx::zeVisualContext* context);
    /// Adds (on) or removes (off) the usage bits `flags` on the vertex array of every attribute
    /// that has one.
    void updateUsageFlags(std::uint32_t flags, bool on);

    bool isChildrenOrdered() const override { return true; }
    void setFlags(std::int32_t flags) override;
    void setFlags(std::int32_t bits, bool on) override;
    /// Transforms the vertices of every geometry attribute without blend weights by `m`;
    /// skinned and other attributes are left alone.
    void transform(const Math::zeMatrix44f& m) override;
    /// Resets the attributes, then the geometry set (which deletes its render list).
    void reset() override;
    void postFileRead() override;

    /// Changes the default of the inherited trigger and appends the run-time field `_geoSet`.
    static void arkRegisterUser();

    /// The inherited trigger field as this class has it (default true).
    static inline Core::zeBoolMetaField* k_trigger = nullptr;
    static inline Core::zeObjectRefMetaField* k_geoSet = nullptr;
    zeSmartPointer<Attrs::zeGeometrySetAttr> _geoSet;

#define zeGeometry_FIELDS(FIELD) FIELD(zeSmartPointer<Attrs::zeRenderListAttr>, renderList, .notPersistent())
    ZE_FIELDS(zeGeometry)

private:
    Attrs::zeGeometrySetAttr::RENDER_LIST_MODE chooseRenderListMode() const;
    void updateRenderListMode();
    bool recordRenderList(Gfx::zeVisualContext* context, std::int32_t handle) const;
};

/// A counted list of geometry nodes.
class zeGeometryList : public Core::zeTObjectList<zeGeometry, Core::zeObjectList>
{
    ZE_OBJECT(zeGeometryList, Core::zeObjectList)
};

} // namespace Qel::Sg
