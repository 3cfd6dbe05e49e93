/*
 * Copies the traversal's top matrix by value through the application's pointer on each call, and
 * does nothing while that pointer is null.
 */
#include <zesg/sg/nodes/zeStoreTransform.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeStoreTransform)
ZE_DEFINE_FIELDS(zeStoreTransform)

void zeStoreTransform::traverse(zeCommonTraversal* traversal)
{
    if (Math::zeMatrix44f* matrix = getMatrix())
        *matrix = traversal->getTopMatrix();
}

} // namespace Qel::Sg
