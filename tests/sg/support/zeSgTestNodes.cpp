/*
 * Turns a node's children or parents into a list of names, so that tests can check graph structure
 * with one comparison.
 */
#include "tests/sg/support/zeSgTestNodes.h"

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Test {

ZE_DEFINE_OBJECT(zeTestTransform)
ZE_DEFINE_OBJECT(zeTestLight)

namespace {

std::string nameOf(const Sg::zeNode* node)
{
    // Building a std::string from a null pointer is undefined, so a node without a name gives an
    // empty string.
    return node->getName() != nullptr ? node->getName() : "";
}

} // namespace

std::vector<std::string> childNames(const Sg::zeGroup* group)
{
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < group->getChildCount(); ++i)
        names.push_back(nameOf(group->getChild(i)));
    return names;
}

std::vector<std::string> parentNames(const Sg::zeNode* node)
{
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < node->getParentCount(); ++i)
        names.push_back(nameOf(node->getParent(i)));
    return names;
}

} // namespace Qel::Test
