#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/gfx/zeGfxTypes.h>
#include <zesg/platform/math/zeMatrix44f.h>

namespace Qel::Attrs {

/// An ordered list of attributes applied as one: the output of a frame and the body of compiled
/// graphs. The list holds a reference on each entry; entries may be display lists themselves,
/// which are applied in place (a list reached again while it is being applied is skipped).
/// Filling a list within the room it had allocates nothing.
class zeDisplayListAttr : public zeAttr
{
    ZE_OBJECT(zeDisplayListAttr, zeAttr)

public:
    /// Appends `attribute`; returns its position, or -1 for the list itself or when out of
    /// memory.
    std::int32_t append(zeAttr* attribute) { return attribute != this ? _attrs->append(attribute) : -1; }
    /// Appends `count` attributes in order; fails when one is the list itself or out of memory.
    zeResult append(zeAttr* const* attributes, std::int32_t count);
    /// Entry `index`, or null outside the list.
    zeAttr* get(std::int32_t index) const;
    /// Replaces entry `index`; fails outside the list or for the list itself.
    zeResult set(std::int32_t index, zeAttr* attribute);
    std::int32_t getCount() const { return _attrs->getCount(); }
    /// Shortens the list or lengthens it with null entries.
    zeResult setCount(std::int32_t count) { return _attrs->setCount(count); }
    /// Empties the list, keeping its room.
    void removeAll() { _attrs->removeAll(); }
    /// Appends the entries of `list` (which may be this list) in order.
    zeResult concatenate(const zeDisplayListAttr* list);
    zeAttrList* getAttrs() const { return _attrs.get(); }
    /// The matrix of the `index`-th entry (from 0) that is a matrix attribute of `stack`, or
    /// null when the list has no such entry. Nested lists are not searched.
    Math::zeMatrix44f* getMatrixAddress(Gfx::ZE_GFX_MATRIX_STACK stack, std::int32_t index) const;
    /// Whether a recorder bound to one of the list's matrices drops its own attribute, so that
    /// it records into the list alone (see zeStaticGraph).
    bool getReleasesBoundAttrs() const { return _releaseBoundAttrs; }
    void setReleasesBoundAttrs(bool release) { _releaseBoundAttrs = release; }

    /// Hands `context` to every entry, nested lists included (a list met again inside itself is
    /// skipped).
    void setVisualContext(Gfx::zeVisualContext* context) override;
    /// Applies every entry in order.
    void apply(Gfx::zeVisualContext* context) override;

#define zeDisplayListAttr_FIELDS(FIELD)                                                                 \
    FIELD(zeSmartPointer<zeAttrList>, attrs, .construct())                                              \
    FIELD(bool, releaseBoundAttrs)
    ZE_FIELDS(zeDisplayListAttr)

private:
    bool _applying = false;
};

} // namespace Qel::Attrs
