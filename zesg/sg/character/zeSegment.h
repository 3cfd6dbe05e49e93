#pragma once

#include <zesg/sg/nodes/zeGroup.h>

namespace Qel::Sg {

/// A named group that an application can replace while an appearance is drawn: the rendering
/// traversal draws the segment override stacked under the segment's name (ignoring case) in
/// its place, or the segment's own children when there is none.
class zeSegment : public zeGroup
{
    ZE_OBJECT(zeSegment, zeGroup)
};

} // namespace Qel::Sg
