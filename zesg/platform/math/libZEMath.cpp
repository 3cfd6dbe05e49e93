/*
 * Registers the library's reflective classes by calling arkRegister() on each in turn, with no
 * state or result of its own.
 */
#include <zesg/platform/math/libZEMath.h>

#include <zesg/platform/math/zeAABox.h>
#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/platform/math/zeMatrix44fMetaField.h>
#include <zesg/platform/math/zeQuaternionf.h>
#include <zesg/platform/math/zeRay.h>
#include <zesg/platform/math/zeSphere.h>
#include <zesg/platform/math/zeVec3f.h>
#include <zesg/platform/math/zeVec3fMetaField.h>
#include <zesg/platform/math/zeVec4fMetaField.h>
#include <zesg/platform/math/zeVolume.h>

namespace Qel {

void libZEMath_arkRegister()
{
    using namespace Qel::Math;
    // The value fields go first, as zeAABox declares its min and max as zeVec3f fields. A class
    // added to the library needs its own line here, so that scene files naming it can be read.
    zeVec3fMetaField::arkRegister();
    zeVec4fMetaField::arkRegister();
    zeMatrix44fMetaField::arkRegister();
    zeVec3fList::arkRegister();
    zeVec3fListList::arkRegister();
    zeQuaternionfList::arkRegister();
    zeMatrix44fList::arkRegister();
    zeVolume::arkRegister();
    zeAABox::arkRegister();
    zeSphere::arkRegister();
    zeVolumeList::arkRegister();
    zeRay::arkRegister();
    zeRayList::arkRegister();
}

} // namespace Qel
