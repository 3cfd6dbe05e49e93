/*
 * Copies the traversal's top matrix into the attribute when one is set; only without one does the
 * base class write to the application's matrix.
 */
#include <zesg/sg/nodes/zeModelViewTransformRecorder.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeModelViewTransformRecorder, Attrs::zeModelViewMatrixAttr)
ZE_DEFINE_FIELDS(zeModelViewTransformRecorder)

void zeModelViewTransformRecorder::traverse(zeCommonTraversal* traversal)
{
    if (_attr != nullptr)
        _attr->setMatrix(traversal->getTopMatrix());
    else
        zeStoreTransform::traverse(traversal);
}

} // namespace Qel::Sg
