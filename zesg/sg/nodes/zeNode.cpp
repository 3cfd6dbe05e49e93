#include <zesg/sg/nodes/zeNode.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/sg/traversal/zeTraversal.h>

#include <cstring>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeNode, Math::zeVolume, zeNonRefCountedNodeList)
ZE_DEFINE_FIELDS(zeNode)
ZE_DEFINE_OBJECT(zeNodeList, zeNode)
ZE_DEFINE_OBJECT(zeNodeListList, zeNodeList)
ZE_DEFINE_OBJECT(zeIntersectPathList, zeNodeList)
ZE_DEFINE_OBJECT(zeNonRefCountedNodeList)

// Nodes copy their class's handle when they are made, so the traversal engine must be there to
// hand out handles before the first node class completes its registration.
void zeNode::arkRegisterUser()
{
    zeTraversal::arkRegister();
}

std::int32_t zeNode::getParentCount() const
{
    if (_firstParent == nullptr)
        return 0;
    return 1 + (_parentList != nullptr ? _parentList->getCount() : 0);
}

zeNode* zeNode::getParent(std::int32_t index) const
{
    return index == 0 ? _firstParent : _parentList->get(index - 1);
}

void zeNode::transform(const Math::zeMatrix44f&) {}

void zeNode::reset() {}

bool zeNode::addParent(zeNode* parent)
{
    if (_firstParent == nullptr)
    {
        _firstParent = parent;
        return true;
    }
    if (_parentList == nullptr)
        _parentList.adopt(zeNonRefCountedNodeList::_instantiateFromPool(getMemoryPool()));
    return _parentList != nullptr && _parentList->append(parent) >= 0;
}

bool zeNode::removeParent(zeNode* parent)
{
    if (_firstParent == nullptr || parent == nullptr)
        return false;
    if (_firstParent != parent)
        return _parentList != nullptr && _parentList->removeByValue(parent) == kSuccess;
    // The second parent becomes the first, so the order of the others is kept.
    const bool hasOthers = _parentList != nullptr && _parentList->getCount() > 0;
    _firstParent = hasOthers ? _parentList->get(0) : nullptr;
    if (hasOthers)
        _parentList->remove(0);
    return true;
}

void zeNode::insertGroupAbove(zeGroup* group)
{
    if (group == nullptr || group == this || group->hasAncestor(this))
        return;
    const zeSmartPointer<zeNode> keep(this);
    // Each pass puts the group in place of one occurrence of this node and so drops one entry of
    // the parent list: one pass per entry, from the last, does them all.
    for (std::int32_t i = getParentCount() - 1; i >= 0; --i)
    {
        zeGroup* parent = zeGroup::dynamicCast(getParent(i));
        if (parent != nullptr && parent->insertChild(parent->getChild(this), group))
            parent->removeChild(parent->getChild(this));
    }
    group->appendChild(this);
}

void zeNode::propagateFlagsUp(std::uint32_t flags)
{
    if ((flags & flagMask & ~static_cast<std::uint32_t>(_flags)) == 0)
        return;
    // Deep graphs propagate without recursion.
    std::vector<std::pair<zeNode*, std::uint32_t>> pending{{this, flags}};
    while (!pending.empty())
    {
        auto [node, incoming] = pending.back();
        pending.pop_back();
        const std::uint32_t gained = incoming & flagMask;
        if ((static_cast<std::uint32_t>(node->_flags) & gained) == gained)
            continue;
        node->_flags |= static_cast<std::int32_t>(gained);
        for (std::int32_t i = 0; i < node->getParentCount(); ++i)
            pending.emplace_back(node->getParent(i), static_cast<std::uint32_t>(node->_flags));
    }
}

bool zeNode::hasAncestor(const zeNode* node) const
{
    if (getParentCount() == 0)
        return false;
    std::vector<const zeNode*> pending{this};
    std::unordered_set<const zeNode*> seen{this};
    while (!pending.empty())
    {
        const zeNode* current = pending.back();
        pending.pop_back();
        for (std::int32_t i = 0; i < current->getParentCount(); ++i)
        {
            const zeNode* parent = current->getParent(i);
            if (parent == node)
                return true;
            if (seen.insert(parent).second)
                pending.push_back(parent);
        }
    }
    return false;
}

namespace {

bool isNamedNodeOfType(const zeNode* node, const char* name, const Core::zeMetaObject* type)
{
    return node != nullptr && node->isOfType(type) && node->getName() != nullptr && std::strcmp(node->getName(), name) == 0;
}

} // namespace

zeNode* zeNode::findNamedNodeOfType(zeNode* root, const char* name, const Core::zeMetaObject* type)
{
    if (root == nullptr || name == nullptr)
        return nullptr;
    if (isNamedNodeOfType(root, name, type))
        return root;
    // Depth-first without recursion: each entry is a group and the index of its next child.
    std::vector<std::pair<const zeGroup*, std::int32_t>> path;
    if (const zeGroup* group = zeGroup::dynamicCast(root))
        path.emplace_back(group, 0);
    while (!path.empty())
    {
        const zeGroup* group = path.back().first;
        const std::int32_t next = path.back().second++;
        if (next >= group->getChildCount())
        {
            path.pop_back();
            continue;
        }
        zeNode* child = group->getChild(next);
        if (isNamedNodeOfType(child, name, type))
            return child;
        if (const zeGroup* below = zeGroup::dynamicCast(child))
            path.emplace_back(below, 0);
    }
    return nullptr;
}

void zeNode::refreshHandle()
{
    _handle = getMeta()->nodeHandle;
}

void zeNode::userInstantiate(bool fromFileOrCopy)
{
    zeNamedObject::userInstantiate(fromFileOrCopy);
    refreshHandle();
    if (!fromFileOrCopy)
        setFlags(static_cast<std::int32_t>(getInherantFlags()), true);
}

void zeNode::userResetFields(bool fromFile)
{
    zeNamedObject::userResetFields(fromFile);
    refreshHandle();
}

// A copy made from an object of a base class took that class's handle with the other fields.
void zeNode::userCopyShallow(const Core::zeObject* source)
{
    zeNamedObject::userCopyShallow(source);
    refreshHandle();
}

void zeNode::userCopyDeep(const Core::zeObject* source)
{
    zeNamedObject::userCopyDeep(source);
    refreshHandle();
}

void zeNode::postFileRead()
{
    zeNamedObject::postFileRead();
    refreshHandle();
}

} // namespace Qel::Sg
