#pragma once

// Node classes and helpers shared by the scene-graph tests.

#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/sg/nodes/zeNode.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Qel::Test {

/// A group whose class carries HAS_TRANSFORM, as transforms do.
class zeTestTransform : public Sg::zeGroup
{
    ZE_OBJECT(zeTestTransform, Sg::zeGroup)

public:
    std::uint32_t getInherantFlags() const override { return HAS_TRANSFORM; }
};

/// A leaf whose class carries HAS_LIGHT, as light sets do.
class zeTestLight : public Sg::zeNode
{
    ZE_OBJECT(zeTestLight, Sg::zeNode)

public:
    std::uint32_t getInherantFlags() const override { return HAS_LIGHT; }
};

/// A new node of class T named `name`.
template <class T>
zeSmartPointer<T> makeNode(const char* name)
{
    zeSmartPointer<T> node = T::_instantiateRef();
    node->setName(name);
    return node;
}

/// The names of the children of `group`, in order.
std::vector<std::string> childNames(const Sg::zeGroup* group);
/// The names of the parents of `node`, in parent-list order.
std::vector<std::string> parentNames(const Sg::zeNode* node);

} // namespace Qel::Test
