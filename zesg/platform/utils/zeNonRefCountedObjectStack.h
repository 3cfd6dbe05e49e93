#pragma once

#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/utils/zeTDataStack.h>

namespace Qel::Utils {

/// A stack of object pointers that takes no references: whoever pushes an object keeps it alive
/// until it is popped. The contents are run-time state: copies share the pointers, and files
/// store the stack empty.
class zeNonRefCountedObjectStack : public zeTDataStack<Core::zeObject*>
{
    ZE_OBJECT(zeNonRefCountedObjectStack, Core::zeDataList)

public:
    /// The top object, or null when the stack is empty.
    Core::zeObject* getTop() const
    {
        Core::zeObject* const* slot = top();
        return slot != nullptr ? *slot : nullptr;
    }

    static void arkRegisterUser();
};

} // namespace Qel::Utils
