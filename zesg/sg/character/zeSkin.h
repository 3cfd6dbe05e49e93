#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeNamedObject.h>
#include <zesg/platform/core/zeTObjectList.h>
#include <zesg/platform/math/zeAABox.h>
#include <zesg/sg/nodes/zeNode.h>
#include <zesg/sg/traversal/zeTraversal.h>

#include <cstdint>

namespace Qel::Sg {

class zeCommonTraversal;
class zeSkeleton;

/// The graph that draws a skinned surface, and its bounding box. The graph names its matrices
/// through bone-select nodes (bone palette entries) and blend-select nodes (blend palette
/// entries), which the actor drawing the skin pushes; drawn without them it draws nothing.
class zeSkin : public Core::zeNamedObject
{
    ZE_OBJECT(zeSkin, Core::zeNamedObject)

public:
    /// How a skin fits a skeleton (checkSkeleton).
    ZE_ENUM(CHECK_RESULT, kSkinFits = 0, kSkinNoGraph = 1, kSkinNoSkeleton = 2, kSkinTooManyBlendMatrices = 3,
            kSkinBlendIndexOutOfRange = 4, kSkinBoneIndexOutOfRange = 5)

    zeNode* getSkinnedGraph() const { return _skinnedGraph.get(); }
    /// Replaces the graph (taking a reference).
    void setSkinnedGraph(zeNode* graph) { _skinnedGraph = graph; }
    Math::zeAABox* getBound() const { return _bound.get(); }
    void setBound(Math::zeAABox* box) { _bound = box; }

    /// Dispatches the graph through `traversal`; CONTINUE without a graph. Without a bone palette
    /// on the traversal (no actor, so no skeleton) nothing is drawn, with one warning per skin.
    ZE_TRAVERSAL_RETURN traverse(zeCommonTraversal* traversal);

    /// Whether the graph can be drawn with `skeleton`'s palettes: every blend-select node selects
    /// at most zeBlendMatrixSelect::kMaxBlendMatrices entries below the joint count, and every
    /// bone-select node names a bone of the skeleton. The first misfit found is the answer.
    CHECK_RESULT checkSkeleton(const zeSkeleton* skeleton) const;
    /// Scales the blend weights of every vertex of the graph's skinned geometry that do not sum
    /// to one (where a vertex has one index more than weights, the last weight is implied and
    /// only a sum above one is scaled). Warns once when it changed any; returns how many
    /// vertices it changed. Vertices whose weights are all zero are left alone.
    std::int32_t normalizeWeights();

    /// Adds 1 to every bone-select index ≥ `bone`, following a bone inserted at `bone`; false
    /// without a graph.
    bool incrementBoneIndices(int bone);
    /// Follows the removal of bone `bone`: bone-select nodes of that bone are taken out of the
    /// graph (their children take their place in each parent), higher indices go down by one.
    /// False without a graph.
    bool removeBone(int bone);

#define zeSkin_FIELDS(FIELD)                                                                            \
    FIELD(zeSmartPointer<zeNode>, skinnedGraph)                                                         \
    FIELD(zeSmartPointer<Math::zeAABox>, bound)                                                         \
    FIELD(bool, reportedNoSkeleton, .notPersistent())
    ZE_FIELDS(zeSkin)

private:
    void spliceOut(zeNode* boneSelect);
};

/// A counted list of skins.
class zeSkinList : public Core::zeTObjectList<zeSkin, Core::zeObjectList>
{
    ZE_OBJECT(zeSkinList, Core::zeObjectList)
};

} // namespace Qel::Sg
