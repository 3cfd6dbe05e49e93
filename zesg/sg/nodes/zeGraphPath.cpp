/*
 * Builds and edits a root-to-node path through a graph whose sub-graphs may be shared, and works
 * out the transform along it. The node list is the only state used here: the configure overloads
 * fill it, pushNode and popNode move its end, and the queries read it by depth. Both matrix
 * methods go through accumulate and differ only in how many nodes they pass.
 */
#include <zesg/sg/nodes/zeGraphPath.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/nodes/zeTimeTransform.h>
#include <zesg/sg/nodes/zeTransform.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeGraphPath, zeNodeList)
ZE_DEFINE_FIELDS(zeGraphPath)
ZE_DEFINE_OBJECT(zeGraphPathList, zeGraphPath)

namespace {

// Depth-first in pre-order; `remaining` counts down the instances of `to` still to skip. The
// recursion is bounded by the depth of graphs (zeGroup::kMaxDepth).
bool searchInstance(zeNodeList* path, zeNode* node, const zeNode* to, std::int32_t& remaining)
{
    path->append(node);
    // The countdown runs only on a match. With n = 1, the first meeting with `to` tests 1, lowers
    // it to 0 and searches on below; the second tests 0 and stops with the path in place.
    if (node == to && remaining-- == 0)
        return true;
    if (const zeGroup* group = zeGroup::dynamicCast(node))
        for (std::int32_t i = 0; i < group->getChildCount(); ++i)
            if (searchInstance(path, group->getChild(i), to, remaining))
                return true;
    // Each failed call takes off the node it added, so siblings start from the same prefix and a
    // search that fails everywhere leaves the path empty.
    path->remove(path->getCount() - 1);
    return false;
}

} // namespace

void zeGraphPath::configure(zeNodeList* nodes)
{
    _path->removeAll();
    _path->concatenate(nodes);
}

void zeGraphPath::configure(zeGraphPath* other)
{
    other->_path->clean();
    _path->copy(other->_path.get(), Core::kZECopyShallow);
}

zeResult zeGraphPath::configure(const zeNode* from, const zeNode* to, std::int32_t n)
{
    _path->removeAll();
    if (from == nullptr || n < 0)
        return kFailure;
    std::int32_t remaining = n;
    return searchInstance(_path.get(), const_cast<zeNode*>(from), to, remaining) ? kSuccess : kFailure;
}

zeGroup* zeGraphPath::getParent() const
{
    const std::int32_t depth = getDepth();
    return depth >= 2 ? zeGroup::dynamicCast(getNode(depth - 2)) : nullptr;
}

std::int32_t zeGraphPath::getTopIndex() const
{
    const zeGroup* parent = getParent();
    return parent != nullptr ? parent->getChild(getTop()) : -1;
}

void zeGraphPath::pushNode(std::int32_t i)
{
    const zeGroup* top = zeGroup::dynamicCast(getTop());
    if (top != nullptr && i >= 0 && i < top->getChildCount())
        _path->append(top->getChild(i));
}

zeNode* zeGraphPath::popNode()
{
    if (getDepth() < 2)
        return nullptr;
    zeNode* top = getTop();
    _path->remove(getDepth() - 1);
    return top;
}

void zeGraphPath::getTransformMatrixInclusive(Math::zeMatrix44f* out, long long time) const
{
    accumulate(out, time, getDepth());
}

void zeGraphPath::getTransformMatrixExclusive(Math::zeMatrix44f* out, long long time) const
{
    // An empty path gives a count of -1, so the loop does not run and the result is identity.
    accumulate(out, time, getDepth() - 1);
}

void zeGraphPath::accumulate(Math::zeMatrix44f* out, long long time, std::int32_t count) const
{
    out->makeIdentity();
    std::int64_t t = time;
    for (std::int32_t i = 0; i < count; ++i)
    {
        zeNode* node = getNode(i);
        if (auto* transform = zeTransform::dynamicCast(node))
        {
            if (transform->getTarget() != zeTransform::MODEL_VIEW_MATRIX)
                continue;
            transform->update(t);
            out->multiply(*transform->getMatrix());
        }
        else if (const auto* timeTransform = zeTimeTransform::dynamicCast(node))
            t = timeTransform->getTransformedTime(t);
    }
}

} // namespace Qel::Sg
