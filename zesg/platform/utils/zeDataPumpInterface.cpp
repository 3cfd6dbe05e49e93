/*
 * Finds a value source's output by looking up the field `_value` in its class.
 */
#include <zesg/platform/utils/zeDataPumpInterface.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Utils {

ZE_DEFINE_OBJECT(zeDataPumpInterface)

Core::zeMetaField* zeDataPumpInterface::getOutputField() const
{
    return getMeta()->getMetaField("_value");
}

} // namespace Qel::Utils
