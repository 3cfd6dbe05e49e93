#pragma once

#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/platform/utils/zeTDataStack.h>

namespace Qel::Utils {

/// A stack of matrices, such as the local-to-world matrices of a descent through a graph.
class zeMatrixStack : public zeTDataStack<Math::zeMatrix44f>
{
    ZE_OBJECT(zeMatrixStack, Core::zeDataList)

public:
    /// Pushes m × top, so that m applies before the matrices already on the stack (a child's
    /// matrix onto its parent's world matrix); on an empty stack pushes m. `m` may be an element
    /// of this stack. False when out of memory.
    bool pushPreMultiply(const Math::zeMatrix44f& m)
    {
        const Math::zeMatrix44f first = m;
        Math::zeMatrix44f* slot = pushSlot();
        if (slot == nullptr)
            return false;
        if (getCount() == 1)
            *slot = first;
        else
            slot->multiply(first, slot[-1]);
        return true;
    }
};

} // namespace Qel::Utils
