#pragma once

// What every unit of the scene-graph library shares: its namespace-level enumerations, its
// memory-tracking identity, and the hook that marks the library initialised when any of its
// classes registers. Every header of the library includes this one (directly or through zeNode.h
// or zeTraversal.h), so ZE_DEFINE_OBJECT in a library source picks the hook below.

#include <zesg/platform/core/zeReflection.h>

#include <cstdint>

namespace Qel::Core {
class zeObject;
}

namespace Qel::Sg {

/// The name under which the library's allocations are grouped by memory tracking.
inline constexpr const char* zeMemoryTrackingGroup = "Sg";
/// The library's memory-tracking target bit.
inline constexpr std::uint32_t zeMemoryTrackingTargetFlags = 1u << 8;

ZE_NAMESPACE_ENUM(FIELD_MODE, PUSH = 0, PULL = 1)

/// What a traversal handler asks of the traversal (see zeTraversal).
ZE_NAMESPACE_ENUM(ZE_TRAVERSAL_RETURN, ZE_TRAVERSAL_CONTINUE = 0, ZE_TRAVERSAL_PRUNE = 1, ZE_TRAVERSAL_STOP = 2)

/// What a node-selection function decides for a node (see zeTraversal::dispatch).
ZE_NAMESPACE_ENUM(ZE_TRAVERSAL_SELECT_NODE_RETURN, ZE_SELECT_NODE_TRAVERSE = 0, ZE_SELECT_NODE_IGNORE = 1,
                  ZE_SELECT_NODE_PASS_THROUGH = 2)

/// The names of the statistics an application may keep about its traversals.
ZE_NAMESPACE_ENUM(ZE_SG_STATISTIC, ZE_SG_STATISTIC_TRAVERSAL_COUNT = 0, ZE_SG_STATISTIC_TRAVERSAL_TIME = 1,
                  ZE_SG_STATISTIC_NODE_CULL_COUNT = 2, ZE_SG_STATISTIC_NODE_PASSED_CULL_COUNT = 3,
                  ZE_SG_STATISTIC_NODE_ALL_IN_CULL_COUNT = 4, ZE_SG_STATISTIC_NODE_COUNT = 5,
                  ZE_SG_STATISTIC_NODE_GEOMETRY_COUNT = 6, ZE_SG_STATISTIC_NODE_ACTOR_COUNT = 7,
                  ZE_SG_STATISTIC_NODE_TRANSFORM_COUNT = 8, ZE_SG_STATISTIC_NODE_COMPILED_GRAPH_COUNT = 9,
                  ZE_SG_STATISTIC_ACTOR_SKIN_TIME = 10, ZE_SG_STATISTIC_ACTOR_UPDATE_TIME = 11,
                  ZE_SG_STATISTIC_ACTOR_BONE_COUNT = 12, ZE_SG_STATISTIC_ACTOR_BONE_TRANSLATION_COUNT = 13,
                  ZE_SG_STATISTIC_ANIMATION_COUNT = 14, ZE_SG_STATISTIC_SORTER_TIME = 15,
                  ZE_SG_STATISTIC_JOINT_TIME = 16, ZE_SG_STATISTIC_MAX_COUNT = 17)

/// Called by the registration of every class of the library: marks the library initialised.
void zeOnClassRegistration(const Core::zeObject*);

} // namespace Qel::Sg
