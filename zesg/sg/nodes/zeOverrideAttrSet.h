#pragma once

#include <zesg/sg/nodes/zeAttrSet.h>

namespace Qel::Sg {

/// An attribute set whose attributes win over everything pushed below it: the rendering
/// traversal pushes them as overrides, so they stay in force on the whole sub-graph until the
/// set is left.
class zeOverrideAttrSet : public zeAttrSet
{
    ZE_OBJECT(zeOverrideAttrSet, zeAttrSet)
};

} // namespace Qel::Sg
