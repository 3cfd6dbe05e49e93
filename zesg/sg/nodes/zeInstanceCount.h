#pragma once

#include <zesg/sg/nodes/zeNode.h>

#include <cstdint>

namespace Qel::Sg {

/// The number of instances in the graph below `root`: its paths from `root` to a node, `root`
/// itself included, which is the number of visits a traversal that enters every child makes. A
/// node shared by two parents, or held twice in one child list, counts once for every path that
/// reaches it, so a few hundred bytes of shared groups can stand for billions of instances.
///
/// Linear in the nodes and child entries below `root` (each node once), without recursion;
/// saturates at UINT64_MAX. 0 for a null root.
std::uint64_t zeGetInstanceCount(const zeNode* root);

} // namespace Qel::Sg
