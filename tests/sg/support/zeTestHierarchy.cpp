/*
 * Keeps bones as pairs of name and parent, with a bone's index being its position in the vector.
 * Lookups outside the range give null, an empty reference or -1.
 */
#include "tests/sg/support/zeTestHierarchy.h"

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Test {

ZE_DEFINE_OBJECT(zeTestHierarchy)

int zeTestHierarchy::addBone(const char* name, int parent)
{
    // The parent is stored unchecked, so it may name a bone that is added later.
    _bones.emplace_back(Core::zeStringRef(name), parent);
    return getBoneCount() - 1;
}

const char* zeTestHierarchy::getBoneName(int bone) const
{
    return bone >= 0 && bone < getBoneCount() ? _bones[static_cast<std::size_t>(bone)].first.c_str() : nullptr;
}

Core::zeStringRef zeTestHierarchy::getBoneNameRef(int bone)
{
    return bone >= 0 && bone < getBoneCount() ? _bones[static_cast<std::size_t>(bone)].first : Core::zeStringRef();
}

int zeTestHierarchy::getParent(int bone) const
{
    // A bone stored with parent -1 and an index out of range give the same answer.
    return bone >= 0 && bone < getBoneCount() ? _bones[static_cast<std::size_t>(bone)].second : -1;
}

zeSmartPointer<zeTestHierarchy> makeHierarchy(std::initializer_list<std::pair<const char*, int>> bones)
{
    zeSmartPointer<zeTestHierarchy> hierarchy = zeTestHierarchy::_instantiateRef();
    for (const auto& [name, parent] : bones)
        hierarchy->addBone(name, parent);
    return hierarchy;
}

} // namespace Qel::Test
