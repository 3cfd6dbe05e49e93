#pragma once

#include <zesg/platform/utils/zeNonRefCountedObjectStack.h>
#include <zesg/sg/frame/zeSgDefs.h>

namespace Qel::Sg {

/// A stack of transform nodes that the rendering traversal carries for applications and other
/// components; the library's own handlers do not use it.
class zeTransformStack : public Utils::zeNonRefCountedObjectStack
{
    ZE_OBJECT(zeTransformStack, Utils::zeNonRefCountedObjectStack)
};

} // namespace Qel::Sg
