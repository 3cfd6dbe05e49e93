#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeNamedObject.h>
#include <zesg/platform/core/zeTObjectList.h>
#include <zesg/platform/math/zeVolume.h>
#include <zesg/sg/frame/zeSgDefs.h>

#include <cstdint>

namespace Qel::Math {
class zeMatrix44f;
}

namespace Qel::Sg {

class zeGroup;
class zeNonRefCountedNodeList;

/// The base of every node of a scene graph: a name, a bound, the list of its parents, a word of
/// flags and the handle that selects its handler in every traversal.
///
/// A node may have several parents (shared sub-graphs); a parent occurs in the parent list once
/// for every time the node occurs in that parent's child list. Parents own their children; the
/// parent list holds no references.
class zeNode : public Core::zeNamedObject
{
    ZE_OBJECT(zeNode, Core::zeNamedObject)

public:
    ZE_ENUM(NODE_FLAGS, START_BIT = 1, HAS_LIGHT = 1, HAS_TRANSFORM = 2, USE_RENDER_LIST = 4,
            USE_RENDER_LIST_DELETE_ORIGINAL = 8, IS_COLLIDABLE = 16, IS_INVISIBLE = 32, IS_DYNAMIC = 64,
            ENDBIT = 64)

    /// Number of entries in the parent list.
    virtual std::int32_t getParentCount() const;
    /// Entry `index` of the parent list, which must be below getParentCount().
    virtual zeNode* getParent(std::int32_t index) const;
    virtual bool hasChildren() const { return false; }
    /// True when transform() can change this node without changing another part of the graph:
    /// the node has fewer than two parents.
    virtual bool isTransformable() const { return getParentCount() < 2; }
    /// Applies `m` to the geometry below the node once and for all; a plain node has none.
    virtual void transform(const Math::zeMatrix44f& m);
    /// Replaces the flag word; changes this node alone.
    virtual void setFlags(std::int32_t flags) { _flags = flags; }
    /// Sets the `bits` when `on`, clears them otherwise; changes this node alone.
    virtual void setFlags(std::int32_t bits, bool on) { _flags = on ? (_flags | bits) : (_flags & ~bits); }
    /// The flags every node of the class carries from creation on (0 here).
    virtual std::uint32_t getInherantFlags() const { return 0; }
    /// Returns the node's run-time state to its start; a plain node has none.
    virtual void reset();
    /// Puts `group` in this node's place under every parent and makes this node the group's last
    /// child. Does nothing for a null group or one that lies below this node (a cycle).
    virtual void insertGroupAbove(zeGroup* group);
    /// Appends `parent` to the parents (the first is kept in the node, the others in a list made
    /// with the second); false only when that needs memory there is none of.
    virtual bool addParent(zeNode* parent);
    /// Removes the first occurrence of `parent`; false when it is not a parent.
    virtual bool removeParent(zeNode* parent);

    std::int32_t getFlags() const { return _flags; }
    std::int32_t getHandle() const { return _handle; }
    Math::zeVolume* getBound() const { return _bound.get(); }
    /// Replaces the bound (taking a reference, releasing the old one).
    void setBound(Math::zeVolume* bound) { _bound = bound; }

    /// Gives the flags of `flags` selected by the propagation mask to this node and to all its
    /// ancestors, stopping on every path where they are all set already.
    void propagateFlagsUp(std::uint32_t flags);
    /// True when `node` is a parent of this node, or a parent of a parent ...
    bool hasAncestor(const zeNode* node) const;

    /// The flags that propagate from children to all their ancestors (HAS_LIGHT | HAS_TRANSFORM
    /// unless changed).
    static void setPropagationMask(std::uint32_t mask) { flagMask = mask; }
    static std::uint32_t getPropagationMask() { return flagMask; }

    /// The first node of the sub-graph of `root`, depth-first and in child order, that is of class
    /// `type` (or a subclass) and named exactly `name`; null when there is none.
    static zeNode* findNamedNodeOfType(zeNode* root, const char* name, const Core::zeMetaObject* type);

    static void arkRegisterUser();
    void userInstantiate(bool fromFileOrCopy) override;
    void userResetFields(bool fromFile) override;
    void userCopyShallow(const Core::zeObject* source) override;
    void userCopyDeep(const Core::zeObject* source) override;
    void postFileRead() override;

#define zeNode_FIELDS(FIELD)                                                                            \
    FIELD(zeSmartPointer<Math::zeVolume>, bound)                                                        \
    FIELD(zeSmartPointer<zeNonRefCountedNodeList>, parentList,                                          \
          .notPersistent().linkCode(3).copyCodes(4, 4))                                      \
    FIELD(std::int32_t, flags)                                                                          \
    FIELD(std::int32_t, handle, .def(-1).notPersistent())
    ZE_FIELDS(zeNode)

private:
    void refreshHandle();

    // The first parent, kept in the node: most nodes have one and need no list for it.
    // Neither copied nor stored, like the list of the others.
    zeNode* _firstParent = nullptr;

    static inline std::uint32_t flagMask = HAS_LIGHT | HAS_TRANSFORM;
};

/// A counted list of nodes: children, paths.
class zeNodeList : public Core::zeTObjectList<zeNode, Core::zeObjectList>
{
    ZE_OBJECT(zeNodeList, Core::zeObjectList)
};

/// A counted list of node lists.
class zeNodeListList : public Core::zeTObjectList<zeNodeList, Core::zeObjectList>
{
    ZE_OBJECT(zeNodeListList, Core::zeObjectList)
};

/// A counted list of paths (node lists), such as the paths of an intersection's hits.
class zeIntersectPathList : public Core::zeTObjectList<zeNodeList, Core::zeObjectList>
{
    ZE_OBJECT(zeIntersectPathList, Core::zeObjectList)
};

/// An uncounted list of nodes: parent lists.
class zeNonRefCountedNodeList : public Core::zeTObjectList<zeNode, Core::zeNonRefCountedObjectList>
{
    ZE_OBJECT(zeNonRefCountedNodeList, Core::zeNonRefCountedObjectList)
};

} // namespace Qel::Sg
