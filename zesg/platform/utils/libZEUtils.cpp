/*
 * Registers the utility classes one after another, so that one call makes them all known to
 * reflection. Where a class here names another of these classes in its ZE_DEFINE_OBJECT, that
 * class is registered earlier: the pump interface, the pump, the pump list and the manager follow
 * each other, and the matrix object comes before its list.
 */
#include <zesg/platform/utils/libZEUtils.h>

#include <zesg/platform/utils/zeBoolObject.h>
#include <zesg/platform/utils/zeDataPump.h>
#include <zesg/platform/utils/zeDataPumpInterface.h>
#include <zesg/platform/utils/zeDataPumpManager.h>
#include <zesg/platform/utils/zeFloatObject.h>
#include <zesg/platform/utils/zeIntObject.h>
#include <zesg/platform/utils/zeMatrixObject.h>
#include <zesg/platform/utils/zeMatrixStack.h>
#include <zesg/platform/utils/zeNonRefCountedObjectStack.h>
#include <zesg/platform/utils/zeObjectRefResolver.h>
#include <zesg/platform/utils/zeTDataStack.h>

namespace Qel {

void libZEUtils_arkRegister()
{
    using namespace Qel::Utils;
    zeLongStack::arkRegister();
    zeMatrixStack::arkRegister();
    zeNonRefCountedObjectStack::arkRegister();
    zeMatrixObject::arkRegister();
    zeNonRefCountedMatrixObjectList::arkRegister();
    zeObjectRefResolver::arkRegister();
    zeDataPumpInterface::arkRegister();
    zeDataPump::arkRegister();
    zeDataPumpInfo::arkRegister();
    zeDataPumpManager::arkRegister();
    zeIntObject::arkRegister();
    zeFloatObject::arkRegister();
    zeBoolObject::arkRegister();
}

} // namespace Qel
