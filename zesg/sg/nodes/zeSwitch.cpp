/*
 * Keeps a bit mask as long as the group's child list. Insertions and removals run in the group
 * first, because fitMask() reads the resulting child count. Without a mask, the activation calls
 * do nothing.
 */
#include <zesg/sg/nodes/zeSwitch.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeSwitch, Core::zeBitMask)
ZE_DEFINE_FIELDS(zeSwitch)

void zeSwitch::activateChild(std::int32_t index)
{
    if (_childMask != nullptr)
        _childMask->setBit(index);
}

void zeSwitch::deactivateChild(std::int32_t index)
{
    if (_childMask != nullptr)
        _childMask->clearBit(index);
}

void zeSwitch::activateAllChildren()
{
    if (_childMask != nullptr)
        _childMask->setAll();
}

void zeSwitch::deactivateAllChildren()
{
    if (_childMask != nullptr)
        _childMask->clearAll();
}

bool zeSwitch::insertChild(std::int32_t index, zeNode* child)
{
    const bool inserted = zeGroup::insertChild(index, child);
    fitMask();
    return inserted;
}

zeSmartPointer<zeNode> zeSwitch::removeChild(std::int32_t index)
{
    zeSmartPointer<zeNode> child = zeGroup::removeChild(index);
    // Later children move down one place but their bits do not: with bits 0 and 2 set, removing
    // child 0 leaves bit 0 to the former child 1.
    fitMask();
    return child;
}

std::int32_t zeSwitch::removeChild(zeNode* child)
{
    const std::int32_t index = getChild(child);
    if (index >= 0)
        removeChild(index);
    return index;
}

void zeSwitch::fitMask()
{
    if (_childMask != nullptr)
        _childMask->setBitCount(getChildCount());
}

} // namespace Qel::Sg
