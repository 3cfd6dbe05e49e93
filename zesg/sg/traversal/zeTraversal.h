#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeTDataList.h>
#include <zesg/sg/frame/zeSgDefs.h>
#include <zesg/sg/nodes/zeNode.h>

#include <cstdint>
#include <span>

namespace Qel::Sg {

class zeTraversal;

/// A traversal handler: does the work of one traversal for one node and tells how to go on.
using zeTraversalFunction = ZE_TRAVERSAL_RETURN (*)(zeTraversal* traversal, Core::zeObject* node);
/// Decides, before its handler runs, whether and how a node is visited (see zeTraversal::dispatch).
using zeNodeSelectFunction = ZE_TRAVERSAL_SELECT_NODE_RETURN (*)(zeTraversal* traversal, zeNode* node);

/// A handler table: entry h is the handler for the node class whose handle is h. Handlers exist
/// only in the running process, so the entries are never stored in files.
class zeTraversalFunctionList : public Core::zeTDataList<zeTraversalFunction>
{
    ZE_OBJECT(zeTraversalFunctionList, Core::zeDataList)

public:
    static void arkRegisterUser();
};

/// One row of a traversal class's handler rules: `handler` serves `nodeClass` (given by its
/// getClassTypeLazy, so the row names no class before it is needed) and its subclasses.
struct zeTraversalRule
{
    Core::zeMetaGetter nodeClass;
    zeTraversalFunction handler;
};

/// A walk over a scene graph that hands every node to the handler its class has in the
/// traversal's table.
///
/// Handles and tables: every node class gets a small dense handle when the first table stores a
/// handler for it; every node carries its class's handle in `_handle`, and a table is a plain
/// array indexed by it, so a dispatch is one indexed load and an indirect call. A traversal class
/// has one class table, filled by a class-registration callback: the object system replays every
/// class registered before the callback and calls it for every class registered later, so each
/// node class has an entry in every table from its own registration on.
///
/// Rules: a class's entry is the handler of the first matching row of the traversal class's rules
/// (most derived classes first). This class's rules give zeTraverseGroup to groups and
/// zeTraverseNode to every other node. A derived traversal class with handlers of its own keeps
/// a table of its own; its callback applies its parent's rules, then its own rows, so a class
/// that matches none of its rows keeps the inherited rule:
///
///     static void arkRegisterUser()               // the user hook
///     {
///         installClassTable(travProcs, &registerClass);
///         _Meta->registerClassDestructor(&userUnregister);   // releaseClassTable(travProcs, ...)
///     }
///     static void registerClass(Core::zeMetaObject* nodeClass)
///     {
///         zeTraversal::_registerClass(travProcs, nodeClass);  // the parent's rules
///         _applyRules(travProcs, nodeClass, kRows);           // {zeGeometry, ...}, {zeGroup, ...}
///     }
///     void cacheTravProcs() override { _travProcs = travProcs; }
///
/// Instances use their class's table unless given another one with setTraversalFunctions; a
/// change of a shared table changes every instance that uses it.
///
/// Depth: handlers recurse once a level (a group's handler dispatches its children), which is
/// safe because no graph is deeper than zeGroup::kMaxDepth (groups and the reader refuse deeper
/// ones; see zeGroup).
class zeTraversal : public Core::zeObject
{
    ZE_OBJECT(zeTraversal, Core::zeObject)

public:
    /// Called by apply before the root is dispatched; does nothing here.
    virtual void begin(zeNode* root);
    /// Called by apply after the root is dispatched; does nothing here.
    virtual void end(zeNode* root);
    /// begin(root), dispatch(root), end(root).
    virtual void apply(zeNode* root);
    /// The traversal's time in nanoseconds: the one set with setTimeAsLong while the user time
    /// state is on, the global clock otherwise.
    virtual std::int64_t getTimeAsLong() const;
    /// Stores the user time; what getTimeAsLong returns changes only while the user time state is on.
    virtual void setTimeAsLong(std::int64_t time) { _timeLong = time; }

    /// Visits `node`: consults the node-selection function when it is enabled, then calls the
    /// handler of the node's class (see setTraversalFunctions for the tables it can use).
    ZE_TRAVERSAL_RETURN dispatch(zeNode* node)
    {
        if (_nodeSelectProcEnabled)
            return dispatchSelected(node);
        return _travProcs->getArray()[node->_handle](this, node);
    }

    /// The handler this traversal's table has for `nodeClass` or for `handle`; null when none.
    zeTraversalFunction getFunction(const Core::zeMetaObject* nodeClass) const { return _getFunction(_travProcs, nodeClass); }
    zeTraversalFunction getFunctionByHandle(std::int32_t handle) const { return _getFunctionByHandle(_travProcs, handle); }
    /// Stores `handler` for `nodeClass` (that class only, not its subclasses) in this
    /// traversal's table, which may be shared with other instances.
    void setFunction(Core::zeMetaObject* nodeClass, zeTraversalFunction handler) { _setFunction(_travProcs, nodeClass, handler); }
    zeTraversalFunctionList* getTraversalFunctions() const { return _travProcs.get(); }
    /// Makes this traversal use `table` (taking a reference, releasing the old one). The table
    /// must have an entry for every node class the traversal meets: class tables grow with every
    /// class registered, a copy of one (the usual private table) only up to when it was made.
    void setTraversalFunctions(zeTraversalFunctionList* table) { _travProcs = table; }

    /// The node-selection function; setting it does not enable it.
    void setNodeSelectFunction(zeNodeSelectFunction function) { _nodeSelectProc = reinterpret_cast<void*>(function); }
    zeNodeSelectFunction getNodeSelectFunction() const { return reinterpret_cast<zeNodeSelectFunction>(_nodeSelectProc); }
    void setNodeSelectFunctionState(bool enabled) { _nodeSelectProcEnabled = enabled; }
    bool getNodeSelectFunctionState() const { return _nodeSelectProcEnabled; }

    std::int64_t getTime() const { return getTimeAsLong(); }
    void setTime(std::int64_t time) { setTimeAsLong(time); }
    void setUserTimeState(bool on) { _userTimeState = on; }
    bool getUserTimeState() const { return _userTimeState; }

    /// The class table of zeTraversal; replacing it takes a reference and releases the old one.
    static zeTraversalFunctionList* _getTraversalFunctions() { return travProcs; }
    static void _setTraversalFunctions(zeTraversalFunctionList* table);
    static zeTraversalFunction _getFunction(const zeTraversalFunctionList* table, const Core::zeMetaObject* nodeClass);
    static zeTraversalFunction _getFunctionByHandle(const zeTraversalFunctionList* table, std::int32_t handle);
    /// Stores `handler` as the entry of `nodeClass`, giving the class its handle first if it has
    /// none and growing the table as needed. Does nothing for a class that is not a node class or
    /// a null table.
    static void _setFunction(zeTraversalFunctionList* table, Core::zeMetaObject* nodeClass, zeTraversalFunction handler);
    /// Calls the handler of `node`'s class in `table`, without node selection.
    static ZE_TRAVERSAL_RETURN _dispatch(const zeTraversalFunctionList* table, zeTraversal* traversal, zeNode* node)
    {
        return table->getArray()[node->_handle](traversal, node);
    }
    /// A node class's handle: the index of its entry in every table; negative before it has one.
    static std::int32_t getNodeHandle(const Core::zeMetaObject* nodeClass)
    {
        return nodeClass != nullptr ? nodeClass->nodeHandle : -1;
    }
    static std::int32_t getNodeHandle(const zeNode* node) { return getNodeHandle(node->getMeta()); }

    static void arkRegisterUser();
    void userInstantiate(bool fromFileOrCopy) override;

#define zeTraversal_FIELDS(FIELD)                                                                       \
    FIELD(bool, nodeSelectProcEnabled)                                                                  \
    FIELD(void*, nodeSelectProc)                                                                        \
    FIELD(std::int64_t, timeLong, .def(-1))                                                             \
    FIELD(bool, userTimeState)                                                                          \
    FIELD(zeSmartPointer<zeTraversalFunctionList>, travProcs, .notPersistent().copyCodes(1, 1))
    ZE_FIELDS(zeTraversal)

protected:
    /// Points this instance at its class's table; each traversal class with a table of its own
    /// overrides it.
    virtual void cacheTravProcs() { _travProcs = travProcs; }
    /// This class's rules applied to `nodeClass` in `table`.
    static void _registerClass(zeTraversalFunctionList* table, Core::zeMetaObject* nodeClass);
    /// Stores in `table` the handler of the first row whose class is `nodeClass` or one of its
    /// bases; false when no row matches.
    static bool _applyRules(zeTraversalFunctionList* table, Core::zeMetaObject* nodeClass,
                            std::span<const zeTraversalRule> rules);
    /// For a traversal class's user hook: creates its class table in `table` from the static
    /// pool and has `registerClass` called for every class registered before and after.
    static void installClassTable(zeTraversalFunctionList*& table, Core::zeClassRegistrationCallback registerClass);
    /// For a traversal class's class destructor: undoes installClassTable.
    static void releaseClassTable(zeTraversalFunctionList*& table, Core::zeClassRegistrationCallback registerClass);

private:
    ZE_TRAVERSAL_RETURN dispatchSelected(zeNode* node);
    static void registerClass(Core::zeMetaObject* nodeClass);
    static void userUnregister();

    static inline zeTraversalFunctionList* travProcs = nullptr;
    // Handles are handed out in order, so they are dense and the same in every table.
    static inline std::int32_t nextNodeHandle = 0;
};

/// Visits the children of a group in order: a child's PRUNE ends the visit (the group then
/// reports CONTINUE), a child's STOP ends it and is passed on.
ZE_TRAVERSAL_RETURN zeTraverseGroup(zeTraversal* traversal, Core::zeObject* group);
/// Does nothing and continues.
ZE_TRAVERSAL_RETURN zeTraverseNode(zeTraversal* traversal, Core::zeObject* node);

} // namespace Qel::Sg
