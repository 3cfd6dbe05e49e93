#include <zesg/sg/nodes/zeGroup.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeReportWarning.h>
#include <zesg/platform/core/zeZEBFormat.h>

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeGroup, zeNodeList)
ZE_DEFINE_FIELDS(zeGroup)

// A chain of kMaxDepth groups, with room for what its leaf holds, is a file the reader accepts.
static_assert(2 * zeGroup::kMaxDepth + 64 <= Core::zeZEB::kMaxReferenceDepth);

namespace {

struct Children
{
    static std::int32_t count(const zeNode* node)
    {
        const zeGroup* group = zeGroup::dynamicCast(node);
        return group != nullptr ? group->getChildCount() : 0;
    }
    static const zeNode* get(const zeNode* node, std::int32_t i) { return static_cast<const zeGroup*>(node)->getChild(i); }
};

struct Parents
{
    static std::int32_t count(const zeNode* node) { return node->getParentCount(); }
    static const zeNode* get(const zeNode* node, std::int32_t i) { return node->getParent(i); }
};

// The most nodes on a path from `start` along Next (children or parents) in an acyclic graph;
// each node is measured once, without recursion.
template <class Next>
std::int32_t longestPath(const zeNode* start)
{
    // A plain chain (a tree's path to its root, most often) needs no bookkeeping.
    std::int32_t chain = 1;
    for (; Next::count(start) == 1; ++chain)
        start = Next::get(start, 0);
    if (Next::count(start) == 0)
        return chain;
    std::unordered_map<const zeNode*, std::int32_t> length;
    // A node, and whether its neighbours are measured already.
    std::vector<std::pair<const zeNode*, bool>> pending{{start, false}};
    while (!pending.empty())
    {
        const auto [node, measured] = pending.back();
        pending.pop_back();
        const std::int32_t count = Next::count(node);
        if (measured)
        {
            std::int32_t longest = 0;
            for (std::int32_t i = 0; i < count; ++i)
                longest = std::max(longest, length[Next::get(node, i)]);
            length[node] = longest + 1;
            continue;
        }
        if (length.count(node) != 0)
            continue;
        pending.emplace_back(node, true);
        for (std::int32_t i = 0; i < count; ++i)
            if (length.count(Next::get(node, i)) == 0)
                pending.emplace_back(Next::get(node, i), false);
    }
    return chain - 1 + length[start];
}

} // namespace

bool zeGroup::isTransformable() const
{
    if (getParentCount() > 1)
        return false;
    for (std::int32_t i = 0; i < getChildCount(); ++i)
        if (!getChild(i)->isTransformable())
            return false;
    return true;
}

void zeGroup::transform(const Math::zeMatrix44f& m)
{
    for (std::int32_t i = 0; i < getChildCount(); ++i)
        getChild(i)->transform(m);
}

bool zeGroup::insertChild(std::int32_t index, zeNode* child)
{
    if (child == nullptr || index < 0 || index > getChildCount())
        return false;
    // Only a child with children of its own can close a cycle.
    if (child == this || (child->hasChildren() && hasAncestor(child)))
        return false;
    if (!keepsDepthWith(child))
    {
        Core::zeReportWarning("a scene graph is at most %d nodes deep: a child that would make it deeper is refused",
                              kMaxDepth);
        return false;
    }
    if (_childList == nullptr)
        _childList.adopt(zeNodeList::_instantiateFromPool(getMemoryPool()));
    if (_childList == nullptr || !child->addParent(this))
        return false;
    if (_childList->insert(index, child) != kSuccess)
    {
        child->removeParent(this);
        return false;
    }
    propagateFlagsUp(static_cast<std::uint32_t>(child->getFlags()));
    return true;
}

bool zeGroup::keepsDepthWith(const zeNode* child) const
{
    return longestPath<Parents>(this) + longestPath<Children>(child) <= kMaxDepth;
}

std::int32_t zeGroup::appendChild(zeNode* child)
{
    return insertChild(getChildCount(), child) ? getChildCount() : -1;
}

zeSmartPointer<zeNode> zeGroup::removeChild(std::int32_t index)
{
    if (index < 0 || index >= getChildCount())
        return nullptr;
    zeSmartPointer<zeNode> child(getChild(index));
    child->removeParent(this);
    _childList->remove(index);
    removeFlagsUp(static_cast<std::uint32_t>(child->getFlags()));
    return child;
}

std::int32_t zeGroup::removeChild(zeNode* child)
{
    const std::int32_t index = getChild(child);
    if (index >= 0)
        removeChild(index);
    return index;
}

std::uint32_t zeGroup::getChildFlags() const
{
    std::uint32_t flags = 0;
    for (std::int32_t i = 0; i < getChildCount(); ++i)
        flags |= static_cast<std::uint32_t>(getChild(i)->getFlags());
    return flags;
}

// The flags among `lost` that this group no longer has a reason to carry.
std::uint32_t zeGroup::flagsToClear(std::uint32_t lost) const
{
    const std::uint32_t candidates = lost & ~getInherantFlags() & getPropagationMask();
    return candidates != 0 ? candidates & ~getChildFlags() : 0;
}

void zeGroup::removeFlagsUp(std::uint32_t flags)
{
    if (flagsToClear(flags) == 0)
        return;
    // Deep graphs withdraw flags without recursion.
    std::vector<std::pair<zeGroup*, std::uint32_t>> pending{{this, flags}};
    while (!pending.empty())
    {
        auto [group, lost] = pending.back();
        pending.pop_back();
        const std::uint32_t clear = group->flagsToClear(lost);
        if (clear == 0)
            continue;
        group->setFlags(static_cast<std::int32_t>(clear), false);
        for (std::int32_t i = 0; i < group->getParentCount(); ++i)
            if (zeGroup* parent = zeGroup::dynamicCast(group->getParent(i)))
                pending.emplace_back(parent, clear);
    }
}

// Release must cope with whatever code that edited the list directly left in it.
void zeGroup::userRelease()
{
    for (std::int32_t i = 0; i < getChildCount(); ++i)
        if (zeNode* child = getChild(i))
            child->removeParent(this);
    zeNode::userRelease();
}

void zeGroup::userCopyShallow(const Core::zeObject* source)
{
    zeNode::userCopyShallow(source);
    linkChildren();
}

void zeGroup::userCopyDeep(const Core::zeObject* source)
{
    zeNode::userCopyDeep(source);
    linkChildren();
}

void zeGroup::postFileRead()
{
    zeNode::postFileRead();
    dropNullChildren();
    linkChildren();
}

// A file may hold empty child entries; a child list holds nodes only.
void zeGroup::dropNullChildren()
{
    if (_childList == nullptr)
        return;
    zeSmartPointer<Core::zeObject>* children = _childList->getArray();
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < _childList->getCount(); ++i)
        if (children[i].get() != nullptr)
            std::swap(children[kept++], children[i]);
    _childList->setCount(kept);
}

// Makes every child's parent list hold this group once per occurrence in the child list,
// whatever it held before.
void zeGroup::linkChildren()
{
    for (std::int32_t i = 0; i < getChildCount(); ++i)
        while (getChild(i)->removeParent(this))
        {
        }
    for (std::int32_t i = 0; i < getChildCount(); ++i)
        getChild(i)->addParent(this);
}

} // namespace Qel::Sg
