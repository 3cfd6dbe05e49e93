/*
 * Registers the utility classes by calling their arkRegister() functions one after another: stacks
 * first, then matrix objects, the reference resolver, the data pump classes and the boxed number
 * types.
 */
#include "platform/utils/libZEUtils.h"

#include "platform/utils/zeBoolObject.h"
#include "platform/utils/zeDataPump.h"
#include "platform/utils/zeDataPumpInterface.h"
#include "platform/utils/zeDataPumpManager.h"
#include "platform/utils/zeFloatObject.h"
#include "platform/utils/zeIntObject.h"
#include "platform/utils/zeMatrixObject.h"
#include "platform/utils/zeMatrixStack.h"
#include "platform/utils/zeNonRefCountedObjectStack.h"
#include "platform/utils/zeObjectRefResolver.h"
#include "platform/utils/zeTDataStack.h"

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
    // zeDataPumpInterface goes ahead of the pump, its info class and the manager; keep the four in
    // this order.
    zeDataPumpInterface::arkRegister();
    zeDataPump::arkRegister();
    zeDataPumpInfo::arkRegister();
    zeDataPumpManager::arkRegister();
    zeIntObject::arkRegister();
    zeFloatObject::arkRegister();
    zeBoolObject::arkRegister();
}

} // namespace Qel
