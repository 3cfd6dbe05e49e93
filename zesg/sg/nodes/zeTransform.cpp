/*
 * Keeps a node's local matrix in step with its optional source: update pulls the source's value,
 * while transform and reset pass the work on to the source.
 */
#include <zesg/sg/nodes/zeTransform.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeTransform, Gfx::zeVisualAttribute, zeTransformSource)
ZE_DEFINE_FIELDS(zeTransform)
ZE_DEFINE_OBJECT(zeTransformList, zeTransform)
ZE_DEFINE_OBJECT(zeTransformListList, zeTransformList)
ZE_DEFINE_OBJECT(zeNonRefCountedTransformList, zeTransform)

void zeTransform::update(std::int64_t time)
{
    if (_transformInput != nullptr)
        _transformInput->getMatrix(_m, time);
}

bool zeTransform::isTransformable() const
{
    // A shared node cannot absorb a matrix meant for one parent, since it would move under the
    // others too.
    if (getParentCount() > 1)
        return false;
    return _transformInput == nullptr || _transformInput->isTransformable();
}

void zeTransform::transform(const Math::zeMatrix44f& m)
{
    // With a source, `_m` keeps its old value until the next update.
    if (_transformInput != nullptr)
        _transformInput->transform(m);
    else
        _m.multiply(_m, m);
}

void zeTransform::reset()
{
    if (_transformInput == nullptr)
        return;
    _transformInput->reset();
    _m.makeIdentity();
}

} // namespace Qel::Sg
