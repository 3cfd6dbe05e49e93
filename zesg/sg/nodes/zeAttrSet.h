#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/sg/nodes/zeGroup.h>

#include <cstdint>

namespace Qel::Sg {

/// A group whose render attributes apply to its sub-graph: the rendering traversal pushes them,
/// in list order, before it visits the children and pops them afterwards. With the trigger on,
/// the traversal also emits the accumulated state at once when it reaches the set.
///
/// The accessors below that take an index or change the list need the attribute list, which
/// every new set has; indices are not checked.
class zeAttrSet : public zeGroup
{
    ZE_OBJECT(zeAttrSet, zeGroup)

public:
    /// Replaces the attribute list (taking a reference, releasing the old one).
    virtual void setAttrs(Attrs::zeAttrList* attributes) { _attributes = attributes; }
    virtual void setTriggerState(bool on) { _trigger = on; }

    Attrs::zeAttrList* getAttrs() const { return _attributes.get(); }
    /// The number of attributes; 0 without a list.
    std::int32_t getAttrCount() const { return _attributes != nullptr ? _attributes->getCount() : 0; }
    Attrs::zeAttr* getAttr(std::int32_t index) const { return _attributes->get(index); }
    zeResult setAttr(std::int32_t index, Attrs::zeAttr* attribute) { return _attributes->set(index, attribute); }
    /// Appends `attribute`; its index, or -1 when out of memory.
    std::int32_t appendAttr(Attrs::zeAttr* attribute) { return _attributes->append(attribute); }
    zeResult removeAttr(std::int32_t index) { return _attributes->remove(index); }
    /// Removes the first occurrence of `attribute`; fails when it is not in the list.
    zeResult removeAttr(const Attrs::zeAttr* attribute) { return _attributes->removeByValue(attribute); }
    /// Shortens the list, or lengthens it with empty entries.
    zeResult setAttrCount(std::int32_t count) { return _attributes->setCount(count); }
    bool getTriggerState() const { return _trigger; }

    /// Resets every attribute, in list order.
    void reset() override;

#define zeAttrSet_FIELDS(FIELD)                                                                         \
    FIELD(zeSmartPointer<Attrs::zeAttrList>, attributes, .construct().copyCodes(2, 0))                  \
    FIELD(bool, trigger)
    ZE_FIELDS(zeAttrSet)
};

/// An uncounted list of attribute sets.
class zeNonRefCountedAttrSetList : public Core::zeTObjectList<zeAttrSet, Core::zeNonRefCountedObjectList>
{
    ZE_OBJECT(zeNonRefCountedAttrSetList, Core::zeNonRefCountedObjectList)
};

} // namespace Qel::Sg
