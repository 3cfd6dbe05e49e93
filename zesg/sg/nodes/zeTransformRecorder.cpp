/*
 * Recovers the world matrix by undoing the view: with row vectors model-view is world × view, so
 * multiplying by the inverse view on the right leaves the world matrix.
 */
#include <zesg/sg/nodes/zeTransformRecorder.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeTransformRecorder)
ZE_DEFINE_FIELDS(zeTransformRecorder)

void zeTransformRecorder::traverse(zeCommonTraversal* traversal)
{
    const Math::zeMatrix44f& modelView = traversal->getTopMatrix();
    Math::zeMatrix44f world;
    world.multiply(modelView, *traversal->getInverseViewMatrix());
    setMatrix(&world);
    setMvmMatrix(&modelView);
}

} // namespace Qel::Sg
