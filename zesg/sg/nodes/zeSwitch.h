#pragma once

#include <zesg/platform/core/zeBitMask.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/sg/nodes/zeGroup.h>

#include <cstdint>

namespace Qel::Sg {

/// A group that shows only the children selected by a bit mask: bit i set makes child i active.
///
/// The mask follows the child list in length: every insertion or removal through the switch
/// resizes it to the child count. Bits keep their positions, so inserting before existing
/// children does not move their bits, and the bits a resize adds are clear (new children start
/// inactive).
class zeSwitch : public zeGroup
{
    ZE_OBJECT(zeSwitch, zeGroup)

public:
    Core::zeBitMask* getChildMask() const { return _childMask.get(); }
    /// Replaces the mask (taking a reference, releasing the old one); a null mask selects nothing.
    void setChildMask(Core::zeBitMask* mask) { _childMask = mask; }
    void activateChild(std::int32_t index);
    void deactivateChild(std::int32_t index);
    void activateAllChildren();
    void deactivateAllChildren();
    /// True when bit `index` of the mask is set.
    bool isChildActive(std::int32_t index) const { return _childMask != nullptr && _childMask->isBitSet(index); }

    /// The group's insertion, then the mask resized to the child count (also when refused).
    bool insertChild(std::int32_t index, zeNode* child) override;
    /// The group's removal of the child at `index`, then the mask resized to the new count.
    zeSmartPointer<zeNode> removeChild(std::int32_t index);
    /// Removes the first occurrence of `child`; its former index, or -1 when it is not a child.
    std::int32_t removeChild(zeNode* child);
    bool isChildrenOrdered() const override { return true; }

#define zeSwitch_FIELDS(FIELD) FIELD(zeSmartPointer<Core::zeBitMask>, childMask, .construct())
    ZE_FIELDS(zeSwitch)

private:
    void fitMask();
};

} // namespace Qel::Sg
