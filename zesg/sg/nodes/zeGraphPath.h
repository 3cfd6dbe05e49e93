#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeResult.h>
#include <zesg/platform/core/zeTObjectList.h>
#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/platform/math/zeVec3fMetaField.h>
#include <zesg/sg/nodes/zeGroup.h>

#include <cstdint>

namespace Qel::Sg {

/// One instance of a node in a graph with shared sub-graphs: the nodes from a root (element 0)
/// down to the node meant, the top. The path holds a reference on each of its nodes.
class zeGraphPath : public Core::zeObject
{
    ZE_OBJECT(zeGraphPath, Core::zeObject)

public:
    /// Appends `node` to the path (which is not emptied first).
    void configure(zeNode* node) { _path->append(node); }
    /// Empties the path, then appends the nodes of `nodes` in order.
    void configure(zeNodeList* nodes);
    /// Makes this path hold the nodes of `other`, in the same order.
    void configure(zeGraphPath* other);
    /// Empties the path and fills it from `from` to the (n+1)-th instance of `to`, counting
    /// instances depth-first in pre-order (a shared sub-graph once for each path reaching it).
    /// kFailure, with an empty path, when there is no such instance.
    zeResult configure(const zeNode* from, const zeNode* to, std::int32_t n);

    std::int32_t getDepth() const { return _path->getCount(); }
    /// The i-th node, 0 being the root; `i` must be below getDepth().
    zeNode* getNode(std::int32_t i) const { return _path->get(i); }
    /// The node the path designates; null for an empty path.
    zeNode* getTop() const { return _path->getLast(); }
    bool isTop() const { return getDepth() == 1; }
    /// The node before the top; null when the path holds fewer than two nodes.
    zeGroup* getParent() const;
    /// The first position of the top among the children of getParent(); -1 without a parent or
    /// when the top is not one of its children.
    std::int32_t getTopIndex() const;
    /// Appends child `i` of the top; does nothing unless the top is a group with more than `i`
    /// children.
    void pushNode(std::int32_t i);
    /// Removes the top and returns it (alive only through its other references); null, removing
    /// nothing, when the path holds fewer than two nodes.
    zeNode* popNode();
    /// The model matrix of the path at `time`: the product of the matrices of its model-view
    /// transforms, the deepest first, each transform updated at the time that the time
    /// transforms above it give. Transforms are updated as a side effect.
    void getTransformMatrixInclusive(Math::zeMatrix44f* out, long long time) const;
    /// The same without the top.
    void getTransformMatrixExclusive(Math::zeMatrix44f* out, long long time) const;

    zeNodeList* getNodeList() const { return _path.get(); }

#define zeGraphPath_FIELDS(FIELD)                                                                       \
    FIELD(zeSmartPointer<zeNodeList>, path, .construct().linkCode(3))                                   \
    FIELD(Math::zeVec3f, center)                                                                        \
    FIELD(float, length, .def(1.0f))
    ZE_FIELDS(zeGraphPath)

private:
    void accumulate(Math::zeMatrix44f* out, long long time, std::int32_t count) const;
};

/// A counted list of graph paths.
class zeGraphPathList : public Core::zeTObjectList<zeGraphPath, Core::zeObjectList>
{
    ZE_OBJECT(zeGraphPathList, Core::zeObjectList)
};

} // namespace Qel::Sg
