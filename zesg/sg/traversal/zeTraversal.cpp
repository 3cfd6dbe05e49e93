#include <zesg/sg/traversal/zeTraversal.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeTimer.h>
#include <zesg/sg/nodes/zeAttrSet.h>
#include <zesg/sg/nodes/zeGroup.h>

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
    Core::zeMetaObject::registerClassRegistrationCallback(registerClass);
}

void zeTraversal::releaseClassTable(zeTraversalFunctionList*& table, Core::zeClassRegistrationCallback registerClass)
{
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

zeTraversalFunction zeTraversal::_getFunctionByHandle(const zeTraversalFunctionList* table, std::int32_t handle)
{
    return table != nullptr && handle >= 0 && handle < table->getCount() ? table->get(handle) : nullptr;
}

void zeTraversal::_setFunction(zeTraversalFunctionList* table, Core::zeMetaObject* nodeClass, zeTraversalFunction handler)
{
    if (table == nullptr || nodeClass == nullptr || !nodeClass->isOfType(zeNode::getClassTypeLazy()))
        return;
    if (nodeClass->nodeHandle < 0)
        nodeClass->nodeHandle = nextNodeHandle++;
    const std::int32_t handle = nodeClass->nodeHandle;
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
    return _travProcs->getArray()[node->_handle](this, node);
}

namespace {

void fetch(const void* address)
{
    if (address != nullptr)
        __builtin_prefetch(address);
}

/// Fetches the children ahead of a wide group's traversal (the cells of a grid, say), which
/// otherwise spends most of its time waiting for memory: each child and its first child are
/// chains of separately allocated objects (node, then its bound, child list and attribute list,
/// which hold short element arrays inside). Each child passes through stages, one every few
/// children, and each stage follows only pointers an earlier stage brought in, so the chains of
/// many children are in flight at once. It reads nothing the traversal would not and changes
/// nothing; what it keeps between stages is only about the group's own children, which the
/// traversal holds anyway.
class zeChildPrefetcher
{
public:
    zeChildPrefetcher(const zeSmartPointer<Core::zeObject>* children, std::int32_t count)
        : _children(children), _count(count)
    {
        for (std::int32_t index = -kAhead; index < 0; ++index)
            advance(index);
    }

    /// Called before the child at `index` is traversed.
    void advance(std::int32_t index)
    {
        std::int32_t ahead = index + kAhead;
        if (isChild(ahead))
            fetchLines(childAt(ahead));
        if (isChild(ahead -= kStageStep))
            fetchParts(slot(ahead) = kindsOf(childAt(ahead), _childClass));
        if (isChild(ahead -= kStageStep))
            fetchLines(firstChildOf(slot(ahead)));
        if (isChild(ahead -= kStageStep))
            fetchParts(kindsOf(firstChildOf(slot(ahead)), _firstChildClass));
    }

    /// Groups with fewer children are traversed without.
    static constexpr std::int32_t kMinimumCount = 32;

private:
    /// A node with the classes it is seen as.
    struct zeKinds
    {
        const zeNode* node = nullptr;
        const zeGroup* group = nullptr;
        const zeAttrSet* attributeSet = nullptr;
    };

    /// The last class seen at one place of the chains, and what it is: siblings are mostly alike.
    struct zeClassMemo
    {
        const Core::zeMetaObject* meta = nullptr;
        bool isGroup = false;
        bool isAttributeSet = false;
    };

    static constexpr std::int32_t kStageStep = 2;
    static constexpr std::int32_t kAhead = 4 * kStageStep;
    static constexpr std::int32_t kRing = 16;
    static_assert(kRing > kAhead && (kRing & (kRing - 1)) == 0);

    bool isChild(std::int32_t index) const { return index >= 0 && index < _count; }
    const zeNode* childAt(std::int32_t index) const { return static_cast<const zeNode*>(_children[index].get()); }
    zeKinds& slot(std::int32_t index) { return _ring[index & (kRing - 1)]; }

    static zeKinds kindsOf(const zeNode* node, zeClassMemo& memo)
    {
        zeKinds kinds;
        kinds.node = node;
        if (node == nullptr)
            return kinds;
        if (Core::zeMetaObject* meta = node->getMeta(); meta != memo.meta)
            memo = {meta, meta->isOfType(zeGroup::getClassMeta()), meta->isOfType(zeAttrSet::getClassMeta())};
        if (memo.isGroup)
            kinds.group = static_cast<const zeGroup*>(node);
        if (memo.isAttributeSet)
            kinds.attributeSet = static_cast<const zeAttrSet*>(node);
        return kinds;
    }

    static const zeNode* firstChildOf(const zeKinds& kinds)
    {
        return kinds.group != nullptr && kinds.group->getChildCount() > 0 ? kinds.group->getChild(0) : nullptr;
    }

    // The first three cache lines of the node, which hold the fields of the common node classes.
    static void fetchLines(const zeNode* node)
    {
        const auto* bytes = reinterpret_cast<const char*>(node);
        if (bytes == nullptr)
            return;
        fetch(bytes);
        fetch(bytes + 64);
        fetch(bytes + 128);
    }

    static void fetchParts(const zeKinds& kinds)
    {
        if (kinds.node != nullptr)
            fetch(kinds.node->getBound());
        if (kinds.group != nullptr)
            fetch(kinds.group->getChildList());
        if (kinds.attributeSet != nullptr)
            fetch(kinds.attributeSet->getAttrs());
    }

    const zeSmartPointer<Core::zeObject>* _children;
    std::int32_t _count;
    zeKinds _ring[kRing];
    zeClassMemo _childClass;
    zeClassMemo _firstChildClass;
};

ZE_TRAVERSAL_RETURN dispatchChildren(zeTraversal* traversal, const zeSmartPointer<Core::zeObject>* child,
                                     std::int32_t count, zeChildPrefetcher* prefetcher)
{
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (prefetcher != nullptr)
            prefetcher->advance(i);
        const ZE_TRAVERSAL_RETURN result = traversal->dispatch(static_cast<zeNode*>(child[i].get()));
        if (result == ZE_TRAVERSAL_PRUNE)
            return ZE_TRAVERSAL_CONTINUE;
        if (result == ZE_TRAVERSAL_STOP)
            return ZE_TRAVERSAL_STOP;
    }
    return ZE_TRAVERSAL_CONTINUE;
}

} // namespace

ZE_TRAVERSAL_RETURN zeTraverseGroup(zeTraversal* traversal, Core::zeObject* object)
{
    const zeNodeList* children = static_cast<zeGroup*>(object)->getChildList();
    if (children == nullptr)
        return ZE_TRAVERSAL_CONTINUE;
    const std::int32_t count = children->getCount();
    const zeSmartPointer<Core::zeObject>* child = children->getArray();
    if (count < zeChildPrefetcher::kMinimumCount)
        return dispatchChildren(traversal, child, count, nullptr);
    zeChildPrefetcher prefetcher(child, count);
    return dispatchChildren(traversal, child, count, &prefetcher);
}

ZE_TRAVERSAL_RETURN zeTraverseNode(zeTraversal*, Core::zeObject*)
{
    return ZE_TRAVERSAL_CONTINUE;
}

} // namespace Qel::Sg
