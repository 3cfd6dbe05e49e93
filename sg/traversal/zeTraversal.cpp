/*
 * Walks a scene graph by finding each node's handler in a table indexed by a number its class
 * carries. When a class registers, registerClass() stores the handler of the first rule that fits
 * it, numbering the class if needed. apply() then brackets a dispatch of the root with begin() and
 * end(), and zeTraverseGroup() dispatches the children in turn. travProcs is shared by the class,
 * while a traversal object dispatches through its own _travProcs.
 */
#include "sg/traversal/zeTraversal.h"

#include "platform/core/zeTimer.h"
#include "sg/nodes/zeGroup.h"

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeTraversalFunctionList)
ZE_DEFINE_OBJECT(zeTraversal, zeTraversalFunctionList)
ZE_DEFINE_FIELDS(zeTraversal)

void zeTraversalFunctionList::arkRegisterUser()
{
    makeStorageNotPersistent(_Meta);
}

void zeTraversal::arkRegisterUser()
{
    installClassTable(travProcs, &registerClass);
    _Meta->registerClassDestructor(&userUnregister);
}

void zeTraversal::userUnregister()
{
    releaseClassTable(travProcs, &registerClass);
    // Unregistering clears every class's handle.
    nextNodeHandle = 0;
}

void zeTraversal::installClassTable(zeTraversalFunctionList*& table, Core::zeClassRegistrationCallback registerClass)
{
    table = zeTraversalFunctionList::_instantiateFromPool(Core::zeGetMemoryPool(Core::kZEMemoryPoolStatic));
    // Installed after the table is made, so a class that registers from now on has a place for its
    // handler.
    Core::zeMetaObject::registerClassRegistrationCallback(registerClass);
}

void zeTraversal::releaseClassTable(zeTraversalFunctionList*& table, Core::zeClassRegistrationCallback registerClass)
{
    // The callback goes first, so no class that registers later writes to the table being
    // released.
    Core::zeMetaObject::unregisterClassRegistrationCallback(registerClass);
    if (table != nullptr)
        table->decrementRefCount();
    table = nullptr;
}

void zeTraversal::registerClass(Core::zeMetaObject* nodeClass)
{
    _registerClass(travProcs, nodeClass);
}

void zeTraversal::_registerClass(zeTraversalFunctionList* table, Core::zeMetaObject* nodeClass)
{
    // The first match wins and a group is also a node, so zeGroup must stay ahead of zeNode;
    // otherwise groups would get the leaf handler and their children would be skipped.
    static const zeTraversalRule rules[] = {
        {&zeGroup::getClassTypeLazy, &zeTraverseGroup},
        {&zeNode::getClassTypeLazy, &zeTraverseNode},
    };
    _applyRules(table, nodeClass, rules);
}

bool zeTraversal::_applyRules(zeTraversalFunctionList* table, Core::zeMetaObject* nodeClass,
                              std::span<const zeTraversalRule> rules)
{
    for (const zeTraversalRule& rule : rules)
        if (nodeClass->isOfType(rule.nodeClass()))
        {
            _setFunction(table, nodeClass, rule.handler);
            return true;
        }
    return false;
}

void zeTraversal::_setTraversalFunctions(zeTraversalFunctionList* table)
{
    // The new table is referenced before the old one is released, so passing the current table
    // cannot drop its last reference on the way.
    if (table != nullptr)
        table->incrementRefCount();
    if (travProcs != nullptr)
        travProcs->decrementRefCount();
    travProcs = table;
}

zeTraversalFunction zeTraversal::_getFunction(const zeTraversalFunctionList* table, const Core::zeMetaObject* nodeClass)
{
    return _getFunctionByHandle(table, getNodeHandle(nodeClass));
}

// Gives null for a missing table, a negative handle or one past the end. Handles are shared by all
// tables, so a short table may not reach a valid one.
zeTraversalFunction zeTraversal::_getFunctionByHandle(const zeTraversalFunctionList* table, std::int32_t handle)
{
    return table != nullptr && handle >= 0 && handle < table->getCount() ? table->get(handle) : nullptr;
}

void zeTraversal::_setFunction(zeTraversalFunctionList* table, Core::zeMetaObject* nodeClass, zeTraversalFunction handler)
{
    if (table == nullptr || nodeClass == nullptr || !nodeClass->isOfType(zeNode::getClassTypeLazy()))
        return;
    // A class is numbered once and keeps that index in every table. If the next handle is 7, a
    // table of 3 entries grows to 8 below.
    if (nodeClass->nodeHandle < 0)
        nodeClass->nodeHandle = nextNodeHandle++;
    const std::int32_t handle = nodeClass->nodeHandle;
    // If growing fails, the class keeps its handle but this table gets no handler for it.
    if (handle >= table->getCount() && table->setCount(handle + 1) != kSuccess)
        return;
    table->get(handle) = handler;
}

void zeTraversal::userInstantiate(bool fromFileOrCopy)
{
    zeObject::userInstantiate(fromFileOrCopy);
    cacheTravProcs();
}

void zeTraversal::begin(zeNode*) {}

void zeTraversal::end(zeNode*) {}

// The result of dispatch() is dropped, so end() runs even after a handler returned
// ZE_TRAVERSAL_STOP.
void zeTraversal::apply(zeNode* root)
{
    begin(root);
    dispatch(root);
    end(root);
}

std::int64_t zeTraversal::getTimeAsLong() const
{
    return _userTimeState ? _timeLong : Core::zeTimer::getGlobalTimeAsLong();
}

// Lets the select function, which must be set, decide about the node. Traverse runs the node's own
// handler, pass-through visits only a group's children, and any other answer skips the subtree
// while the siblings go on.
ZE_TRAVERSAL_RETURN zeTraversal::dispatchSelected(zeNode* node)
{
    switch (getNodeSelectFunction()(this, node))
    {
    case ZE_SELECT_NODE_TRAVERSE:
        break;
    case ZE_SELECT_NODE_PASS_THROUGH:
        // A plain node has no children to pass through to: its own handler stands in.
        if (node->isOfExactType(zeNode::getClassMeta()))
            break;
        if (zeGroup* group = zeGroup::dynamicCast(node))
            return zeTraverseGroup(this, group);
        return ZE_TRAVERSAL_CONTINUE;
    default:
        return ZE_TRAVERSAL_CONTINUE;
    }
    // The handle is a bare index here, so the node's class must have an entry in _travProcs.
    return _travProcs->getArray()[node->_handle](this, node);
}

ZE_TRAVERSAL_RETURN zeTraverseGroup(zeTraversal* traversal, Core::zeObject* object)
{
    const zeNodeList* children = static_cast<zeGroup*>(object)->getChildList();
    if (children == nullptr)
        return ZE_TRAVERSAL_CONTINUE;
    // Count and array are read once, so handlers must not change this child list during the loop.
    const std::int32_t count = children->getCount();
    const zeSmartPointer<Core::zeObject>* child = children->getArray();
    for (std::int32_t i = 0; i < count; ++i)
    {
        const ZE_TRAVERSAL_RETURN result = traversal->dispatch(static_cast<zeNode*>(child[i].get()));
        // Prune ends this group's loop but not the walk: if the second of three children returns
        // it, the third is skipped and the group's own siblings still follow. Stop is passed
        // upward instead.
        if (result == ZE_TRAVERSAL_PRUNE)
            return ZE_TRAVERSAL_CONTINUE;
        if (result == ZE_TRAVERSAL_STOP)
            return ZE_TRAVERSAL_STOP;
    }
    return ZE_TRAVERSAL_CONTINUE;
}

ZE_TRAVERSAL_RETURN zeTraverseNode(zeTraversal*, Core::zeObject*)
{
    return ZE_TRAVERSAL_CONTINUE;
}

} // namespace Qel::Sg
