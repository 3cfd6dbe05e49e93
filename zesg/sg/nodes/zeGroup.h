#pragma once

#include <zesg/sg/nodes/zeNode.h>

#include <cstdint>

namespace Qel::Sg {

/// A node with an ordered list of children, which it owns and whose parent lists it keeps in
/// step with its child list. A child may occur more than once; traversals visit the children in
/// list order. The child list holds no null entries: the group's operations never add one and
/// reading a file drops them; code that edits the list directly must keep it so. The list is made
/// with the first child: leaves of a class derived from the group (geometry) carry none.
///
/// Depth. The traversals recurse once a level, so a graph is at most kMaxDepth nodes deep: a
/// group refuses a child that would make a longer path from a root to a leaf, and the reader
/// refuses files whose counted references nest deeper than kMaxReferenceDepth (two references a
/// level: the group's child list, then the child). At that depth the deepest traversal needs
/// about 2.5 MB of stack under AddressSanitizer and a quarter of a megabyte in a release build.
/// Copying, writing, reading and releasing do not recurse.
class zeGroup : public zeNode
{
    ZE_OBJECT(zeGroup, zeNode)

public:
    /// The most nodes on a path from a root to a leaf.
    static constexpr std::int32_t kMaxDepth = 2048;

    /// True when the child list holds at least one child.
    bool hasChildren() const override { return getChildCount() > 0; }
    /// False with more than one parent; otherwise true when every child is transformable.
    bool isTransformable() const override;
    /// Transforms every child, in order.
    void transform(const Math::zeMatrix44f& m) override;
    /// Inserts `child` before the child at `index` (0 to getChildCount()), makes this group one
    /// of its parents and gives this group and its ancestors the child's propagating flags.
    /// False, changing nothing, for a null child, an index out of range, a child that is this
    /// group or one of its ancestors (a cycle), a child that would make the graph deeper than
    /// kMaxDepth (with a warning), or a child whose addParent fails.
    virtual bool insertChild(std::int32_t index, zeNode* child);
    /// True when the meaning of the children depends on their order (not for a plain group).
    virtual bool isChildrenOrdered() const { return false; }

    /// The child list; null until the group has had a child.
    zeNodeList* getChildList() const { return _childList.get(); }
    std::int32_t getChildCount() const { return _childList != nullptr ? _childList->getCount() : 0; }
    /// The child at `index`, which must be below getChildCount().
    zeNode* getChild(std::int32_t index) const { return _childList->get(index); }
    /// The index of the first occurrence of `node` among the children, or -1.
    std::int32_t getChild(const zeNode* node) const { return _childList != nullptr ? _childList->find(node) : -1; }
    /// Appends `child` (see insertChild); the new number of children, or -1 when refused.
    std::int32_t appendChild(zeNode* child);
    /// Removes the child at `index`, withdrawing the flags no other child supplies from this group
    /// and its ancestors; returns the child (null, changing nothing, for an index out of range).
    zeSmartPointer<zeNode> removeChild(std::int32_t index);
    /// Removes the first occurrence of `child`; its former index, or -1 when it is not a child.
    std::int32_t removeChild(zeNode* child);
    /// Clears the flags of `flags` that are not inherent to this group and that no remaining child
    /// supplies, here and on every ancestor that thereby loses them.
    void removeFlagsUp(std::uint32_t flags);

    void userRelease() override;
    void userCopyShallow(const Core::zeObject* source) override;
    void userCopyDeep(const Core::zeObject* source) override;
    void postFileRead() override;

#define zeGroup_FIELDS(FIELD) FIELD(zeSmartPointer<zeNodeList>, childList, .linkCode(3).copyCodes(2, 2))
    ZE_FIELDS(zeGroup)

private:
    std::uint32_t flagsToClear(std::uint32_t lost) const;
    /// Whether the longest path through this group and `child` has at most kMaxDepth nodes.
    bool keepsDepthWith(const zeNode* child) const;
    std::uint32_t getChildFlags() const;
    void dropNullChildren();
    void linkChildren();
};

} // namespace Qel::Sg
