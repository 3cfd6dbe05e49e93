#pragma once

#include <zesg/platform/core/zeSmartPointer.h>
#include <zesg/platform/math/zeAABox.h>
#include <zesg/sg/nodes/zeNode.h>

namespace Qel::View {

/// Box bounds for a graph, worked out from the vertices up. The walk keeps its own stack (model
/// hierarchies can be deeper than a call stack should go) and visits each shared sub-graph once;
/// a node met again while its own children are being bounded (a cycle) adds nothing.
/// - a geometry's box holds the vertices its primitives draw;
/// - a group's box holds its children's boxes, moved by the matrix of a model-view transform;
/// - a sub-graph holding a light set keeps no bound at any level: a light must be visited to
///   light what is in view even when the light itself is not;
/// - so does a sub-graph holding a transform driven by a transform source, whose box moves with
///   time (below the transform the boxes are kept: they move with it);
/// - boxes are taken with the transforms' matrices as they are (the rest pose);
/// - a node that draws nothing (a camera, an empty group) keeps no bound.
class zeGraphBounds
{
public:
    /// Stores in every node from `root` down its bound as above (replacing what was there) and
    /// returns the box of everything `root` draws, lights or not (an empty box when nothing).
    static zeSmartPointer<Math::zeAABox> store(Sg::zeNode* root);
    /// The box of everything `root` draws; no node changes.
    static zeSmartPointer<Math::zeAABox> measure(Sg::zeNode* root);

private:
    static zeSmartPointer<Math::zeAABox> walk(Sg::zeNode* root, bool storing);
};

} // namespace Qel::View
