/*
 * Draws a skinned graph under the bone palette found on the traversal, and checks or edits that
 * graph between frames. Checking, weight scaling and bone renumbering share one walk that lists
 * each reachable node a single time, so a node with several parents is handled once. Bone edits
 * collect the bone-select nodes before changing them, because taking a node out rewires the graph
 * and can replace its root. Without a graph the edits return false or 0, and drawing simply
 * continues.
 */
#include <zesg/sg/character/zeSkin.h>

#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeReportWarning.h>
#include <zesg/platform/gfx/zeVertexArray.h>
#include <zesg/sg/character/zeBlendMatrixSelect.h>
#include <zesg/sg/character/zeModelViewMatrixBoneSelect.h>
#include <zesg/sg/character/zeSkeleton.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>

#include <cmath>
#include <unordered_set>
#include <vector>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeSkin, zeNode, Math::zeAABox)
ZE_DEFINE_FIELDS(zeSkin)
ZE_DEFINE_OBJECT(zeSkinList, zeSkin)

namespace {

// Every node of the graph once, parents before children, children in order (edits between
// frames, so the walk may allocate).
std::vector<zeNode*> nodesOf(zeNode* root)
{
    std::vector<zeNode*> nodes;
    std::unordered_set<zeNode*> seen;
    // Children are pushed from last to first so that the first is popped next: for a root holding
    // A and B, A's whole subtree is listed before B. Nulls and nodes already seen are dropped on
    // popping, which also ends the walk if the graph loops back on itself.
    std::vector<zeNode*> pending{root};
    while (!pending.empty())
    {
        zeNode* node = pending.back();
        pending.pop_back();
        if (node == nullptr || !seen.insert(node).second)
            continue;
        nodes.push_back(node);
        if (const zeGroup* group = zeGroup::dynamicCast(node))
            for (std::int32_t i = group->getChildCount() - 1; i >= 0; --i)
                pending.push_back(group->getChild(i));
    }
    return nodes;
}

std::vector<zeModelViewMatrixBoneSelect*> boneSelectsOf(zeNode* root)
{
    std::vector<zeModelViewMatrixBoneSelect*> selects;
    for (zeNode* node : nodesOf(root))
        if (auto* select = zeModelViewMatrixBoneSelect::dynamicCast(node))
            selects.push_back(select);
    return selects;
}

// How far from one a weight sum may lie and still count as right, so that rounding causes no
// rescaling: 1.00005 passes, 1.001 is scaled.
constexpr float kWeightTolerance = 1e-4f;

// True when it changed the vertex's weights.
bool normalizeVertex(Gfx::zeVertexArray* vertices, std::int32_t vertex, std::int32_t weights, bool implied)
{
    float sum = 0;
    for (std::int32_t w = 0; w < weights; ++w)
        sum += vertices->getBlendWeight(vertex, w);
    // An implied last weight makes up the difference to one, so 0.6 + 0.2 fits and leaves 0.2.
    // With explicit weights the same pair is scaled to 0.75 and 0.25.
    const bool fits = implied ? sum <= 1 + kWeightTolerance : std::fabs(sum - 1) <= kWeightTolerance;
    // A zero, negative, NaN or infinite sum is no usable divisor, so such a vertex keeps its
    // weights. The negated comparison also catches NaN.
    if (fits || !(sum > 0) || !std::isfinite(sum))
        return false;
    for (std::int32_t w = 0; w < weights; ++w)
        vertices->setBlendWeight(vertex, w, vertices->getBlendWeight(vertex, w) / sum);
    return true;
}

std::int32_t normalizeArray(Gfx::zeVertexArray* vertices)
{
    const Gfx::zeVertexFormat format = vertices->getFormat();
    const std::int32_t weights = format.getBlendWeightCount();
    if (weights == 0)
        return 0;
    // One index more than weights, such as four indices and three weights, means the last matrix
    // has no stored weight.
    const bool implied = format.getBlendIndexCount() == weights + 1;
    std::int32_t changed = 0;
    for (std::int32_t vertex = 0; vertex < vertices->getVertexCount(); ++vertex)
        if (normalizeVertex(vertices, vertex, weights, implied))
            ++changed;
    if (changed > 0)
    {
        // The revision tells a device its copy is stale.
        Gfx::zeComponentEditInfo edit;
        // The new weights are already in the array here; this lock and unlock pair only marks the
        // component as edited, and is skipped when nothing changed.
        edit.component = Gfx::ZE_GFX_COMPONENT_BLEND_WEIGHT;
        if (vertices->lock(edit))
            vertices->unlock(edit, false);
    }
    return changed;
}

} // namespace

ZE_TRAVERSAL_RETURN zeSkin::traverse(zeCommonTraversal* traversal)
{
    if (_skinnedGraph == nullptr)
        return ZE_TRAVERSAL_CONTINUE;
    if (traversal->getCurrentBoneMatrixPalette() == nullptr)
    {
        if (!_reportedNoSkeleton)
            Core::zeReportWarning("skin \"%s\" has no skeleton to draw with (it is drawn by an actor): not drawn",
                                  getName());
        _reportedNoSkeleton = true;
        return ZE_TRAVERSAL_CONTINUE;
    }
    return traversal->dispatch(_skinnedGraph.get());
}

zeSkin::CHECK_RESULT zeSkin::checkSkeleton(const zeSkeleton* skeleton) const
{
    // The graph is tested before the skeleton, so with both missing the answer is kSkinNoGraph.
    if (_skinnedGraph == nullptr)
        return kSkinNoGraph;
    if (skeleton == nullptr)
        return kSkinNoSkeleton;
    // Blend entries are held against the joint count and bone entries against the bone count,
    // since they index different palettes. With 20 bones, matrix index 19 fits and 20 does not.
    for (zeNode* node : nodesOf(_skinnedGraph.get()))
    {
        if (const auto* blend = zeBlendMatrixSelect::dynamicCast(node))
        {
            if (blend->getBlendMatrixIndexCount() > zeBlendMatrixSelect::kMaxBlendMatrices)
                return kSkinTooManyBlendMatrices;
            if (!blend->fitsPalette(skeleton->getJointCount()))
                return kSkinBlendIndexOutOfRange;
        }
        const auto* bone = zeModelViewMatrixBoneSelect::dynamicCast(node);
        if (bone != nullptr && bone->getMatrixIndex() >= skeleton->getBoneCount())
            return kSkinBoneIndexOutOfRange;
    }
    return kSkinFits;
}

std::int32_t zeSkin::normalizeWeights()
{
    if (_skinnedGraph == nullptr)
        return 0;
    std::int32_t changed = 0;
    // A vertex array shared by several geometries is scaled on the first visit and fits on the
    // next, so its vertices are counted once.
    for (zeNode* node : nodesOf(_skinnedGraph.get()))
        if (const zeGeometry* geometry = zeGeometry::dynamicCast(node))
            for (std::int32_t i = 0; i < geometry->getGeometryAttrCount(); ++i)
            {
                const auto* attribute = Attrs::zeGeometryAttr::dynamicCast(geometry->getGeometryAttr(i));
                if (attribute != nullptr && attribute->getVertexArray() != nullptr)
                    changed += normalizeArray(attribute->getVertexArray());
            }
    if (changed > 0)
        Core::zeReportWarning("skin \"%s\": the blend weights of %d vertices did not sum to one and were scaled",
                              getName(), changed);
    return changed;
}

bool zeSkin::incrementBoneIndices(int bone)
{
    if (_skinnedGraph == nullptr)
        return false;
    // For a bone inserted at 3, indices 3 and 4 become 4 and 5, while 2 stays.
    for (zeModelViewMatrixBoneSelect* select : boneSelectsOf(_skinnedGraph.get()))
        if (select->getMatrixIndex() >= bone)
            select->setMatrixIndex(select->getMatrixIndex() + 1);
    return true;
}

// Every node is adjusted once, however many paths reach it: a walk that revisited the children
// spliced into a parent would renumber them twice.
bool zeSkin::removeBone(int bone)
{
    if (_skinnedGraph == nullptr)
        return false;
    for (zeModelViewMatrixBoneSelect* select : boneSelectsOf(_skinnedGraph.get()))
    {
        // When bone 2 is removed, index 3 becomes 2 and nodes of index 2 are spliced out. The else
        // keeps a node just lowered to 2 from being mistaken for the removed bone.
        if (select->getMatrixIndex() > bone)
            select->setMatrixIndex(select->getMatrixIndex() - 1);
        else if (select->getMatrixIndex() == bone)
            spliceOut(select);
    }
    return true;
}

// The node's children take its place in each parent, in order. The graph's own root has no
// parent in it: a plain group holding its children becomes the root.
void zeSkin::spliceOut(zeNode* node)
{
    // The cast is unchecked, so the node passed in must be a group; removeBone passes bone-select
    // nodes.
    auto* select = static_cast<zeGroup*>(node);
    // Leaving its parents or the root pointer may drop the last other reference to the node, which
    // is still used until the end.
    const zeSmartPointer<zeNode> keep = node;
    std::vector<zeNode*> children;
    for (std::int32_t i = 0; i < select->getChildCount(); ++i)
        children.push_back(select->getChild(i));
    // Holds the children while they belong to neither the node nor a new parent.
    const std::vector<zeSmartPointer<zeNode>> held(children.begin(), children.end());
    // Each pass must shorten the parent list, so index 0 is always the next parent to treat. An
    // entry that is no group, or does not list the node, is dropped directly; otherwise the loop
    // would not end.
    while (select->getParentCount() > 0)
    {
        auto* parent = zeGroup::dynamicCast(select->getParent(0));
        const std::int32_t position = parent != nullptr ? parent->getChild(select) : -1;
        if (position < 0)
        {
            select->removeParent(select->getParent(0));
            continue;
        }
        parent->removeChild(position);
        // Counting up from the freed position keeps the order: with S holding x and y, the
        // parent's A, S, B becomes A, x, y, B.
        for (std::size_t k = 0; k < children.size(); ++k)
            parent->insertChild(position + static_cast<std::int32_t>(k), children[k]);
    }
    while (select->getChildCount() > 0)
        select->removeChild(select->getChildCount() - 1);
    if (_skinnedGraph.get() == node)
    {
        // With no children the new root is an empty group rather than null, so the skin still has
        // a graph and later edits still return true.
        zeSmartPointer<zeGroup> root = zeGroup::_instantiateRefFromPool(getMemoryPool());
        for (zeNode* child : children)
            root->appendChild(child);
        _skinnedGraph = root.get();
    }
}

} // namespace Qel::Sg
