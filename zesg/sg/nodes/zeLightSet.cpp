/*
 * Applies resets and transforms to the lights held by the set, skipping the empty entries that
 * lengthening the list can leave.
 */
#include <zesg/sg/nodes/zeLightSet.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/math/zeMatrix44f.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeLightSet, Attrs::zeLightList)
ZE_DEFINE_FIELDS(zeLightSet)

void zeLightSet::reset()
{
    for (std::int32_t i = 0; i < getLightCount(); ++i)
        if (Attrs::zeLightAttr* light = getLight(i))
            light->reset();
}

void zeLightSet::transform(const Math::zeMatrix44f& m)
{
    for (std::int32_t i = 0; i < getLightCount(); ++i)
        if (Attrs::zeLightAttr* light = getLight(i))
        {
            Math::zeVec3f position = light->getPosition();
            Math::zeVec3f direction = light->getDirection();
            light->setPosition(position.transformPoint(m));
            // Transformed as a vector, so that a translation in `m` moves the position but leaves
            // the direction alone.
            light->setDirection(direction.transformVector(m));
        }
}

} // namespace Qel::Sg
