/*
 * Registers the abstract time-transform class and names zeTimeTransform1_5 as the concrete class
 * that takes its place.
 */
#include <zesg/sg/nodes/zeTimeTransform.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/nodes/zeTimeTransform1_5.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeTimeTransform)
ZE_DEFINE_FIELDS(zeTimeTransform)

void zeTimeTransform::arkRegisterUser()
{
    _Meta->setConcreteClass(&zeTimeTransform1_5::getClassMetaSafe);
}

} // namespace Qel::Sg
