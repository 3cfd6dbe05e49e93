/*
 * Keeps the passes as three parallel lists that share one index. The push list count is the pass
 * count, so the pop and child getters check the length of their own list and answer null where it
 * is shorter. After a file read, missing lists are rebuilt first and the child lists are then
 * matched to the pass count.
 */
#include <zesg/sg/shader/zeShaderData.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeShaderData, Attrs::zeAttrListList, Utils::zeDataPumpInfo, zeNodeListList)
ZE_DEFINE_FIELDS(zeShaderData)

zeResult zeShaderData::setPassCount(std::int32_t count)
{
    if (count < 0)
        return kFailure;
    const bool done = _attrPushLists->setCount(count) == kSuccess && _attrPopLists->setCount(count) == kSuccess &&
                      _childLists->setCount(count) == kSuccess;
    return done ? kSuccess : kFailure;
}

bool zeShaderData::appendPass(Attrs::zeAttrList* push, Attrs::zeAttrList* pop, zeNodeList* children)
{
    const std::int32_t count = getPassCount();
    if (_attrPushLists->append(push) >= 0 && _attrPopLists->append(pop) >= 0 && _childLists->append(children) >= 0)
        return true;
    // Any of the three appends may be the one that failed, so every list is set back to the old
    // count. With 2 passes and a failed child append, the push and pop lists go from 3 entries
    // back to 2.
    _attrPushLists->setCount(count);
    _attrPopLists->setCount(count);
    _childLists->setCount(count);
    return false;
}

void zeShaderData::removeAll()
{
    _attrPushLists->removeAll();
    _attrPopLists->removeAll();
    _childLists->removeAll();
    _dataPumps = nullptr;
}

Attrs::zeAttrList* zeShaderData::getPopList(std::int32_t pass) const
{
    return _attrPopLists != nullptr && pass < _attrPopLists->getCount() ? _attrPopLists->get(pass) : nullptr;
}

zeNodeList* zeShaderData::getChildList(std::int32_t pass) const
{
    return _childLists != nullptr && pass < _childLists->getCount() ? _childLists->get(pass) : nullptr;
}

void zeShaderData::postFileRead()
{
    zeObject::postFileRead();
    // A file may drop any of the lists; the passes need all three.
    if (_attrPushLists == nullptr)
        _attrPushLists.adopt(Attrs::zeAttrListList::_instantiateFromPool(getMemoryPool()));
    if (_attrPopLists == nullptr)
        _attrPopLists.adopt(Attrs::zeAttrListList::_instantiateFromPool(getMemoryPool()));
    if (_childLists == nullptr)
        _childLists.adopt(zeNodeListList::_instantiateFromPool(getMemoryPool()));
    // Child lists belong to passes by index alone, so with differing counts the pairing cannot be
    // relied on. For 3 passes and 2 child lists, all 3 entries become null and each pass draws the
    // shader's own children.
    if (_childLists->getCount() != getPassCount())
    {
        _childLists->removeAll();
        _childLists->setCount(getPassCount());
    }
}

} // namespace Qel::Sg
