/*
 * Registers the abstract keyframe class with zeTransformSequence1_5 as its concrete substitute,
 * given as a getter function rather than a metaobject, and tests the pivot by exact comparison.
 */
#include <zesg/sg/animation/zeTransformSequence.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/animation/zeTransformSequence1_5.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeTransformSequence, Math::zeVec3fList, Math::zeQuaternionfList, Core::zeDoubleList)
ZE_DEFINE_FIELDS(zeTransformSequence)

void zeTransformSequence::arkRegisterUser()
{
    _Meta->setConcreteClass(&zeTransformSequence1_5::getClassMetaSafe);
}

bool zeTransformSequence::isTransformable() const
{
    return _centerOfRotation == Math::zeVec3f(0, 0, 0);
}

} // namespace Qel::Sg
