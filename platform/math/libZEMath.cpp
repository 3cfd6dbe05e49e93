/*
 * Registers the math library's classes by calling their arkRegister() functions in a fixed order:
 * meta fields, then value lists and volumes, then rays.
 */
#include "platform/math/libZEMath.h"

#include "platform/math/zeAABox.h"
#include "platform/math/zeMatrix44f.h"
#include "platform/math/zeMatrix44fMetaField.h"
#include "platform/math/zeQuaternionf.h"
#include "platform/math/zeRay.h"
#include "platform/math/zeSphere.h"
#include "platform/math/zeVec3f.h"
#include "platform/math/zeVec3fMetaField.h"
#include "platform/math/zeVec4fMetaField.h"
#include "platform/math/zeVolume.h"

namespace Qel {

void libZEMath_arkRegister()
{
    using namespace Qel::Math;
    zeVec3fMetaField::arkRegister();
    zeVec4fMetaField::arkRegister();
    zeMatrix44fMetaField::arkRegister();
    zeVec3fList::arkRegister();
    zeVec3fListList::arkRegister();
    zeQuaternionfList::arkRegister();
    zeMatrix44fList::arkRegister();
    // The volume classes are registered before zeVolumeList, just as zeRay is before zeRayList.
    zeVolume::arkRegister();
    zeAABox::arkRegister();
    zeSphere::arkRegister();
    zeVolumeList::arkRegister();
    zeRay::arkRegister();
    zeRayList::arkRegister();
}

} // namespace Qel
