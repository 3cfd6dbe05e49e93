/*
 * Copies the texture matrix of unit 0 into the attribute, or else into the application's matrix.
 * When the traversal has none, both targets keep what was recorded before.
 */
#include <zesg/sg/nodes/zeTextureTransformRecorder.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeTextureTransformRecorder, Attrs::zeTextureMatrixAttr)
ZE_DEFINE_FIELDS(zeTextureTransformRecorder)

void zeTextureTransformRecorder::traverse(zeCommonTraversal* traversal)
{
    const Math::zeMatrix44f* top = traversal->getTopTextureMatrix(0);
    if (top == nullptr)
        return;
    if (_attr != nullptr)
        _attr->setMatrix(*top);
    else if (Math::zeMatrix44f* matrix = getMatrix())
        *matrix = *top;
}

} // namespace Qel::Sg
